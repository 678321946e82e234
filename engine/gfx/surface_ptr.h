#pragma once
// An SDL surface that frees itself: for surfaces one owner holds alone.

#include <SDL.h>

#include <memory>

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const {
        if (surface)
            SDL_FreeSurface(surface);
    }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
