/*
 * Keeps one black surface made in the screen's format and blits it over the canvas with a changing
 * alpha. setAlpha sets that alpha at once, update moves it by the rate, and draw shows the result
 * through a temporary sprite.
 */
#include "engine/gfx/screen_fader.h"

#include <cmath>

#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"

namespace {
ScreenFader* fader = nullptr;
}

ScreenFader* ScreenFader::instance() {
    if (!fader)
        fader = new ScreenFader;
    return fader;
}

void ScreenFader::destroyInstance() {
    delete fader;
    fader = nullptr;
}

ScreenFader::ScreenFader() {
    SDL_Surface* screen = displaySurface();
    overlay_.reset(screen ? SDL_DisplayFormat(screen) : nullptr);
    if (overlay_) {
        SDL_FillRect(overlay_.get(), nullptr, SDL_MapRGB(overlay_->format, 0, 0, 0));
        SDL_SetAlpha(overlay_.get(), SDL_SRCALPHA, 0);
    }
}

ScreenFader::~ScreenFader() = default;

void ScreenFader::setAlpha(int value) {
    alpha_ = static_cast<Uint8>(value);
    if (overlay_)
        SDL_SetAlpha(overlay_.get(), SDL_SRCALPHA, alpha_);
}

void ScreenFader::update(float seconds) {
    // The step loses its fraction: rate 100 over 0.016 seconds gives 1.6 and adds 1.
    int next = alpha_ + static_cast<int>(std::trunc(static_cast<float>(rate_) * seconds));
    next = next < 0 ? 0 : next > 255 ? 255 : next;
    alpha_ = static_cast<Uint8>(next);
    // At 0 the surface keeps its old alpha, which draw hides by returning early.
    if (alpha_ != 0 && overlay_)
        SDL_SetAlpha(overlay_.get(), SDL_SRCALPHA, alpha_);
}

void ScreenFader::draw(Canvas& canvas) {
    if (alpha_ == 0 || !overlay_)
        return;
    AlphaSurfaceSprite sprite;
    sprite.setSurface(overlay_.get());
    sprite.centred = false;
    sprite.x = 0;
    sprite.y = 0;
    sprite.blend = 0;
    sprite.opacity = 255;
    sprite.draw(canvas);
}
