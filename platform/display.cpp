#include "platform/display.h"

#include <SDL.h>

namespace platform {

std::vector<DisplayMode> listDisplayModes() {
    std::vector<DisplayMode> modes;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return modes;
    for (int depth : {32, 24, 16}) {
        SDL_PixelFormat format = {};
        format.BitsPerPixel = static_cast<Uint8>(depth);
        format.BytesPerPixel = static_cast<Uint8>((depth + 7) / 8);
        SDL_Rect** list = SDL_ListModes(&format, SDL_FULLSCREEN);
        if (list == nullptr || list == reinterpret_cast<SDL_Rect**>(-1))
            continue;
        for (int i = 0; list[i] != nullptr; ++i) {
            DisplayMode mode;
            mode.width = list[i]->w;
            mode.height = list[i]->h;
            mode.bitsPerPixel = depth;
            modes.push_back(mode);
        }
    }
    return modes;
}

bool testDisplayMode(const DisplayMode& mode) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || mode.width <= 0 || mode.height <= 0)
        return false;
    return SDL_VideoModeOK(mode.width, mode.height, mode.bitsPerPixel, SDL_FULLSCREEN) ==
           mode.bitsPerPixel;
}

DisplayMode desktopDisplayMode() {
    DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return mode;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info == nullptr)
        return mode;
    mode.width = info->current_w;
    mode.height = info->current_h;
    mode.bitsPerPixel = info->vfmt ? info->vfmt->BitsPerPixel : 0;
    return mode;
}

}  // namespace platform
