#pragma once
// The full-screen display modes SDL offers. SDL switches the display mode
// itself when a full-screen video mode is set and restores the desktop's
// mode when it is left, so there is no separate "apply" call. Also the
// start of SDL's video on a driver that can show the game.

#include <cstdint>
#include <string>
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

// The video driver the game asks SDL for, given the SDL_VIDEODRIVER value
// (empty when unset; names compare without regard to case, as SDL's do):
// "x11" unless "dummy" is asked for by name (headless runs and tests). Any
// other name gives empty: SDL's console and text-mode drivers (fbcon,
// aalib, caca...) cannot show the game, and left to itself SDL falls back
// to them when the X display cannot be reached.
std::string chooseVideoDriver(const std::string& requested);

// The one line that says why the video could not start: the driver refused
// by chooseVideoDriver (requested given, driver empty), or the driver SDL
// could not start, with the X display it was to reach ("" when DISPLAY is
// unset) and SDL's error text.
std::string videoStartFailure(const std::string& requested, const std::string& driver,
                              const std::string& display, const std::string& sdlError);

// Starts SDL's timer and video on the driver chooseVideoDriver picks from
// SDL_VIDEODRIVER (which it sets to that driver, so that SDL tries no
// other). Empty when the video runs on it; otherwise the one line from
// videoStartFailure, and SDL's video stays down. An X display that refuses
// the connection is asked again every kVideoRetryPauseMs (through
// platform::delay) until kVideoRetryMs have passed: an X server resetting
// after its last client left refuses for a moment.
std::string startVideo();
constexpr uint32_t kVideoRetryMs = 2000;
constexpr uint32_t kVideoRetryPauseMs = 100;

}  // namespace platform
