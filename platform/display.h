#pragma once
// The full-screen display modes SDL offers. SDL switches the display mode
// itself when a full-screen video mode is set and restores the desktop's
// mode when it is left, so there is no separate "apply" call.

#include <cstdint>
#include <vector>

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool grayscale = false;   // SDL offers none; kept for the choosing rules
    bool interlaced = false;  // likewise
};

// Every full-screen mode for depths 32, 24 and 16 (in that order, each depth
// in SDL's order, largest first; SDL 1.2 lists 15-bit modes as 16-bit ones). Needs SDL's video
// subsystem; empty when SDL lists none or accepts any size (no mode to choose).
std::vector<DisplayMode> listDisplayModes();
// True when SDL can open this mode in full screen at exactly its depth.
bool testDisplayMode(const DisplayMode& mode);
// The display's current mode (SDL_GetVideoInfo's size and depth): the
// desktop's mode when read before the first full-screen switch; all zero
// before SDL's video start-up.
DisplayMode desktopDisplayMode();

}  // namespace platform
