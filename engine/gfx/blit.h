#pragma once

// Pixel-level work on SDL surfaces in their own formats: single pixels, the
// load-time preparations (scale, grey, tint), PNG saving, the global draw
// offset, and the composite, additive and subtractive blend blitters.

#include <SDL.h>

// Raw pixel value of (x, y) for 1 to 4 bytes per pixel (0 for other widths).
// The coordinates are not checked.
Uint32 getPixel(SDL_Surface* surface, int x, int y);
// Writes the raw value; nothing outside the surface.
void putPixel(SDL_Surface* surface, int x, int y, Uint32 value);

// Multiplies each channel in place, saturating at 255; pixels whose raw value
// equals the key are left alone.
void tintSurface(SDL_Surface* surface, float red, float green, float blue, float alpha, Uint32 key);
// A new surface of trunc(width * x) by trunc(height * y) in the source's
// format; null when either size comes to 0 or less (nothing to stretch onto).
SDL_Surface* scaleSurface(SDL_Surface* surface, float xFactor, float yFactor);
// A grey copy in the display format; pixels equal to the key keep their value.
SDL_Surface* grayscaleSurface(SDL_Surface* surface, Uint32 key);
// Writes a PNG; false when it could not be written (also told to the
// application's log).
bool savePNG(SDL_Surface* surface, const char* path);

// Added to every sprite's position while it draws; nested drawables add
// their own position and take it off again afterwards.
struct DrawOffset {
    int x = 0;
    int y = 0;
};
extern DrawOffset drawOffset;
void addDrawOffset(int dx, int dy);

enum BlendMode {
    BlendDefault = 0,
    BlendComposite = 1,
    BlendNoComposite = 2,
    BlendAdditive = 3,
    BlendSubtractive = 4,
};

// One clipped blend prepared for the inner loops: they only walk addresses.
struct BlendBlit {
    Uint8* src = nullptr;
    int width = 0;
    int height = 0;
    int srcSkip = 0;
    SDL_PixelFormat* srcFormat = nullptr;
    Uint8* dst = nullptr;
    int dstWidth = 0;
    int dstHeight = 0;
    int dstSkip = 0;
    SDL_PixelFormat* dstFormat = nullptr;
};

// Clips the source rectangle (or the whole source when null; a negative
// position wraps around the image) and the destination position against the
// destination's bounds. The destination rectangle's size is set to the area
// drawn. False when nothing is left to draw.
bool setupBlendBlit(BlendBlit& blit, SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst,
                    SDL_Rect* dstRect);

// Blend blitters with a global opacity 0..255. Composite needs 32-bit
// surfaces on both sides; additive and subtractive take 2 to 4 bytes per
// pixel. Formats they cannot handle draw nothing.
void blitComposite(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                   int opacity);
void blitAdditive(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                  int opacity);
void blitSubtractive(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                     int opacity);

// Holds a surface locked for direct pixel access while SDL requires it.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface);
    ~SurfaceLock();
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    SDL_Surface* surface_;
    bool locked_;
};

// The application's screen (SDL's video surface), or null before a video
// mode is open.
SDL_Surface* displaySurface();

// A blank surface of another size with the same flags, depth and masks as
// the model (the colour key is not carried over).
SDL_Surface* createSurfaceLike(SDL_Surface* model, int width, int height);
