/*
 * Moves SDL's X11 window over SDL's own display connection; when the build finds no Xlib header,
 * the function does nothing.
 */
#include "platform/window_placement.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QUORVEL_HAVE_X11 1
#endif

namespace platform {

void moveSdlWindow(int x, int y) {
#ifdef QUORVEL_HAVE_X11
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!screen || (screen->flags & SDL_FULLSCREEN))
        return;
    SDL_SysWMinfo info;
    // SDL_GetWMInfo checks this version, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return;
    // The connection is shared with SDL, so Xlib calls stay between lock and unlock.
    info.info.x11.lock_func();
    XMoveWindow(info.info.x11.display, info.info.x11.wmwindow, x, y);
    XFlush(info.info.x11.display);
    info.info.x11.unlock_func();
#else
    (void)x;
    (void)y;
#endif
}

}  // namespace platform
