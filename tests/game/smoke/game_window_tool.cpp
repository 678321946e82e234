// Helps the tests that run the real game on an X display from outside the
// game's process: waits until a top-level window with the given title
// exists, asks it to close the way a window manager's close button does,
// writes what the display shows as an RGB PNG file (no screenshot program is
// at hand under Xvfb), or prints how bright an area is, so that a script can
// tell a dark screen from a light one.
// Usage: game_window_tool wait TITLE SECONDS | close TITLE
//        | shot FILE X Y WIDTH HEIGHT | brightness X Y WIDTH HEIGHT
// Exit status: 0 done, 1 not found in time or not written, 2 bad use or no
// display.

#include "tests/support/x11_window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace x11support;

namespace {

Window waitForWindow(Display* display, const char* title, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    do {
        if (Window window = findTitled(display, DefaultRootWindow(display), title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return 0;
}

void requestClose(Display* display, Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The area of the screen, or null when it cannot be read.
XImage* grab(Display* display, char** area) {
    return XGetImage(display, DefaultRootWindow(display), std::atoi(area[0]), std::atoi(area[1]),
                     static_cast<unsigned>(std::atoi(area[2])),
                     static_cast<unsigned>(std::atoi(area[3])), AllPlanes, ZPixmap);
}

// The "shot" and "brightness" commands.
int picture(Display* display, int argc, char** argv) {
    const bool shot = std::strcmp(argv[1], "shot") == 0;
    if (argc != (shot ? 7 : 6)) {
        std::fprintf(stderr, "usage: %s shot FILE X Y WIDTH HEIGHT | brightness X Y WIDTH HEIGHT\n",
                     argv[0]);
        return 2;
    }
    XImage* image = grab(display, argv + (shot ? 3 : 2));
    if (!image) {
        std::fprintf(stderr, "cannot read the screen\n");
        return 2;
    }
    int status = 0;
    if (!shot) {
        std::printf("%u\n", brightness(image));
    } else if (!writePng(argv[2], image)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        status = 1;
    }
    XDestroyImage(image);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 &&
        (std::strcmp(argv[1], "shot") == 0 || std::strcmp(argv[1], "brightness") == 0)) {
        Display* display = openDisplay();
        if (!display) {
            std::fprintf(stderr, "no X display\n");
            return 2;
        }
        const int status = picture(display, argc, argv);
        XCloseDisplay(display);
        return status;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s wait TITLE SECONDS | close TITLE\n", argv[0]);
        return 2;
    }
    const bool closing = std::strcmp(argv[1], "close") == 0;
    if (!closing && (std::strcmp(argv[1], "wait") != 0 || argc < 4)) {
        std::fprintf(stderr, "usage: %s wait TITLE SECONDS | close TITLE\n", argv[0]);
        return 2;
    }
    Display* display = openDisplay();
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Window window = waitForWindow(display, argv[2], closing ? 5.0 : std::atof(argv[3]));
    if (!window) {
        std::fprintf(stderr, "no window titled \"%s\"\n", argv[2]);
        XCloseDisplay(display);
        return 1;
    }
    if (closing)
        requestClose(display, window);
    XCloseDisplay(display);
    return 0;
}
