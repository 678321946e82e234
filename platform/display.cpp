#include "platform/display.h"

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/one_line.h"
#include "platform/user_folders.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>

namespace platform {

namespace {

// Closing the terminal sends SIGHUP, which would end the game on the spot
// and lose the play. SDL turns SIGTERM (and SIGINT) into a quit like the
// window's close button, after which the game saves: the hang-up is passed
// on as SIGTERM, whatever SDL does with it.
void hangUpAsTerminate(int) {
    kill(getpid(), SIGTERM);
}

// Once SDL's video runs (it takes SIGTERM then); a hang-up someone chose to
// ignore (nohup) stays ignored.
void treatHangUpAsTerminate() {
    struct sigaction current;
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction forward = {};
    forward.sa_handler = hangUpAsTerminate;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &forward, nullptr);
}

}  // namespace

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

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string chooseVideoDriver(const std::string& requested) {
    const std::string name = lowerCase(requested);
    if (name.empty() || name == "x11")
        return "x11";
    if (name == "dummy")
        return "dummy";
    return std::string();
}

std::string videoStartFailure(const std::string& requested, const std::string& driver,
                              const std::string& display, const std::string& sdlError) {
    if (driver.empty())
        return "Quorvel cannot show its window through SDL's \"" + oneLine(requested) +
               "\" video driver: unset SDL_VIDEODRIVER or set it to x11";
    const std::string reason = sdlError.empty() ? "" : " (" + oneLine(sdlError) + ")";
    if (driver != "x11")
        return "Quorvel cannot start SDL's \"" + oneLine(driver) + "\" video driver" + reason;
    if (display.empty())
        return "Quorvel cannot open its window: no X display (DISPLAY is not set)";
    return "Quorvel cannot open its window: the X display \"" + oneLine(display) +
           "\" cannot be reached" + reason;
}

namespace {

// One try at SDL's timer and video; transient tells whether waiting a
// moment could change the answer (the X server did not take the connection).
std::string startVideoOnce(bool& transient) {
    transient = false;
    const std::string requested = environmentValue("SDL_VIDEODRIVER");
    const std::string driver = chooseVideoDriver(requested);
    if (driver.empty())
        return videoStartFailure(requested, driver, std::string(), std::string());
    if (!setEnvironment("SDL_VIDEODRIVER", driver.c_str()))
        return "Quorvel cannot ask SDL for its \"" + driver + "\" video driver";
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        const std::string display = environmentValue("DISPLAY");
        transient = driver == "x11" && !display.empty();
        return videoStartFailure(requested, driver, display, SDL_GetError());
    }
    char started[32] = "";
    if (SDL_VideoDriverName(started, sizeof started) == nullptr || lowerCase(started) != driver) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "Quorvel cannot open its window: SDL started the \"" + oneLine(started) +
               "\" video driver in place of \"" + driver + "\"";
    }
    treatHangUpAsTerminate();
    return std::string();
}

}  // namespace

std::string startVideo() {
    // SDL's x11 driver opens and closes the display once to see that it is
    // there, then opens it for good. An X server whose last client has just
    // left resets in between and refuses that second open for a moment, so
    // a refused display is asked again for a while before it counts as
    // unreachable.
    uint32_t waited = 0;
    for (;;) {
        bool transient = false;
        const std::string failure = startVideoOnce(transient);
        if (failure.empty() || !transient || waited >= kVideoRetryMs)
            return failure;
        delay(kVideoRetryPauseMs);
        waited += kVideoRetryPauseMs;
    }
}

}  // namespace platform
