/*
 * Hands each sprite the wrapped surface to blit itself onto, and does colour mapping, pixel writes
 * and the whole-canvas copy on that same surface.
 */
#include "engine/gfx/canvas.h"

#include "engine/gfx/blit.h"
#include "engine/gfx/sprite.h"

void Canvas::drawSurfaceSprite(SurfaceSprite& sprite) {
    sprite.drawOnto(surface_);
}

void Canvas::drawAlphaSurfaceSprite(AlphaSurfaceSprite& sprite) {
    sprite.drawOnto(surface_);
}

Uint32 Canvas::mapRGB(Uint8 red, Uint8 green, Uint8 blue) {
    return SDL_MapRGB(surface_->format, red, green, blue);
}

void Canvas::putPixel(int x, int y, Uint32 value) {
    ::putPixel(surface_, x, y, value);
}

void Canvas::copyInto(SurfaceSprite& sprite) {
    // Without an image there is no target, and a self-copy changes nothing.
    if (!sprite.surface || sprite.surface == surface_)
        return;
    SDL_Rect at = {0, 0, 0, 0};
    SDL_UpperBlit(surface_, nullptr, sprite.surface, &at);
}
