// The native side of windows: ties a window handle to SDL's video window and
// acts on it through SDL and X11.

#include "platform/window.h"
#include "platform/window_registry.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <mutex>

namespace platform {

using namespace detail;

void attachSdlWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record != nullptr)
        record->sdlWindow = true;
}

namespace {

bool isSdlWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    return record != nullptr && record->sdlWindow;
}

// Maps and raises SDL's X11 window; nothing on drivers without one.
void raiseSdlWindow() {
#if defined(SDL_VIDEO_DRIVER_X11) || __has_include(<X11/Xlib.h>)
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return;
    info.info.x11.lock_func();
    XMapRaised(info.info.x11.display, info.info.x11.wmwindow);
    XFlush(info.info.x11.display);
    info.info.x11.unlock_func();
#endif
}

}  // namespace

void showWindow(WindowHandle window, ShowCommand command) {
    if (!isSdlWindow(window) || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (command == ShowCommand::Minimize)
        SDL_WM_IconifyWindow();
    else
        raiseSdlWindow();
}

void bringWindowToTop(WindowHandle window) {
    if (isSdlWindow(window))
        raiseSdlWindow();
}

}  // namespace platform
