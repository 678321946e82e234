#pragma once

// A short-lived draw target over one SDL surface (not owned). Sprites and
// fonts call its slots and it calls back into them with its surface, so that
// neither side needs to know how the other one draws.

#include <SDL.h>

class AlphaSurfaceSprite;
class BitmapFont;
class SurfaceSprite;

class Canvas {
public:
    explicit Canvas(SDL_Surface* surface) : surface_(surface) {}
    virtual ~Canvas() = default;

    virtual void drawSurfaceSprite(SurfaceSprite& sprite);
    virtual void drawAlphaSurfaceSprite(AlphaSurfaceSprite& sprite);
    // Defined with the fonts (engine/text), the layer above.
    virtual void drawText(const char* text, BitmapFont& font, int x, int y);
    virtual Uint32 mapRGB(Uint8 red, Uint8 green, Uint8 blue);
    virtual void putPixel(int x, int y, Uint32 value);
    // Copies the whole canvas onto the sprite's image at (0, 0).
    virtual void copyInto(SurfaceSprite& sprite);

    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_;
};
