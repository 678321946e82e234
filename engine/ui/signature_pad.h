#pragma once
// SignaturePad: a drawing field in a menu on which the player signs a
// high-score entry with ink brushes; the picture is kept in `canvas`.

#include "engine/core/vec2.h"
#include "engine/gfx/surface_ptr.h"
#include "engine/ui/widget.h"

class SignaturePad : public Widget {
public:
    SignaturePad(Menu* menu, int cx, int cy, int w, int h);

    void draw(Canvas& target) override;
    bool handleEvent(const InputEvent& event) override;

    // Back to transparent white.
    void clear();
    // One random brush centred on p (pad coordinates), with a sparkle on screen.
    void stamp(int px, int py);
    // Brushes about every 3 pixels from the last point to p, the last one on p.
    void stroke(int px, int py);

    SurfacePtr canvas;   // 32 bits with per-pixel alpha
    IntPoint lastPoint;  // pad coordinates
    int lastBrush = 0;
};
