#pragma once

// A black overlay of the screen's size drawn over everything with an alpha
// that the game sets (it darkens the scene behind a blocking dialog).

#include <SDL.h>

#include "engine/gfx/surface_ptr.h"

class Canvas;

class ScreenFader {
public:
    // Created on first use; the screen must exist by then.
    static ScreenFader* instance();
    static void destroyInstance();

    void setAlpha(int value);
    void update(float seconds);
    void draw(Canvas& canvas);

    int alpha() const { return alpha_; }
    int rate() const { return rate_; }
    void setRate(int value) { rate_ = value; }
    SDL_Surface* overlay() const { return overlay_.get(); }

private:
    ScreenFader();
    ~ScreenFader();

    SurfacePtr overlay_;
    Uint8 alpha_ = 0;
    int rate_ = 0;
};
