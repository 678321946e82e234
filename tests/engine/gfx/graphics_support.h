#pragma once
// Shared helpers of the graphics tests: surfaces of each depth, a headless
// 32-bit video mode for the display-format conversions, recorded messages.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/gfx/surface_ptr.h"
#include "platform/message_box.h"

namespace gfx {

// A software surface of 16, 24 or 32 bits; 32 bits may carry per-pixel alpha.
inline SDL_Surface* makeSurface(int bits, int w, int h, bool alpha = false) {
    switch (bits) {
        case 16:
            return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
        case 24:
            return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        default:
            return SDL_CreateRGBSurface(alpha ? SDL_SRCALPHA : SDL_SWSURFACE, w, h, 32, 0xFF0000,
                                        0x00FF00, 0x0000FF, alpha ? 0xFF000000u : 0);
    }
}

using ::SurfacePtr;  // the engine's own

inline Uint32 raw32(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
}

inline void setRaw32(SDL_Surface* s, int x, int y, Uint32 v) {
    *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4) = v;
}

inline void fill32(SDL_Surface* s, Uint32 v) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            setRaw32(s, x, y, v);
}

// Opens SDL's headless video at 32 bits once per test program, so that the
// display-format conversions have a format to convert to.
inline SDL_Surface* ensureVideo() {
    static SDL_Surface* screen = nullptr;
    if (!screen) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            SDL_InitSubSystem(SDL_INIT_VIDEO);
        screen = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
    }
    return screen;
}

inline int boxesShown() {
    return static_cast<int>(platform::shownMessageBoxes().size());
}
inline std::string lastBoxText() {
    const auto boxes = platform::shownMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

// An App that keeps what is logged; registered for the lifetime of the object.
class RecordingApp : public App {
public:
    RecordingApp() { App::setInstance(this); }
    ~RecordingApp() override { App::setInstance(nullptr); }
    void log(const char* text) override { logged += text; }
    std::string logged;
};

}  // namespace gfx
