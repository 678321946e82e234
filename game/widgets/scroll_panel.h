#pragma once
// ScrollPanel: one parchment of the scroll wipe, an unrolled band between two
// shaded rollers; its texture stays put on the screen while the panel moves.

#include <memory>

#include "engine/gfx/surface_ptr.h"
#include "engine/ui/widget.h"

class AlphaSurfaceSprite;
class SurfaceSprite;

class ScrollPanel : public Widget {
public:
    // With drivesClip the panel keeps the Game's wipe clip on its band.
    ScrollPanel(Menu* menu, int x, int y, bool drivesClip);
    ~ScrollPanel() override;

    void draw(Canvas& canvas) override;
    void moveBy(int dx, int dy) override;
    // Moves the parchment's and the roller's source rectangles, wrapping
    // them around their images.
    void scrollTexture(int dx, int dy);

    std::unique_ptr<SurfaceSprite> parchment;
    std::unique_ptr<AlphaSurfaceSprite> edge;
    std::unique_ptr<AlphaSurfaceSprite> lightmap;
    SurfacePtr rollers[2];
    bool drivesClip;

private:
    void drawRoller(Canvas& canvas, int index);
};
