#pragma once
// Signature pictures for the saves tests: made with pixels that tell them
// apart, compared pixel by pixel, and their files read back whole.

#include "engine/gfx/surface_ptr.h"

#include <SDL.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace savestest {

// A 32-bit picture with alpha whose pixels tell where they are.
inline SurfacePtr makePicture(int w, int h, Uint8 seed) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00,
                                          0x000000ff, 0xff000000);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 2), static_cast<Uint8>(y * 4), seed,
                            static_cast<Uint8>(128 + x));
    SDL_UnlockSurface(s);
    return SurfacePtr(s);
}

inline std::vector<Uint32> pixels(SDL_Surface* s) {
    std::vector<Uint32> out;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g,
                        &b, &a);
            out.push_back((Uint32(r) << 24) | (Uint32(g) << 16) | (Uint32(b) << 8) | a);
        }
    SDL_UnlockSurface(s);
    return out;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace savestest
