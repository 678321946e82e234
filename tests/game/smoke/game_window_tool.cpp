// Helps the game's window smoke test from outside the game's process: waits
// until a top-level window with the given title exists on the X display, or
// asks it to close the way a window manager's close button does.
// Usage: game_window_tool wait TITLE SECONDS | game_window_tool close TITLE
// Exit status: 0 done, 1 not found in time, 2 bad use or no display.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Depth-first search of the window tree for the title.
Window findTitled(Display* display, Window window, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findTitled(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// The X server of a fresh xvfb-run may take a moment to accept clients.
Display* openDisplay() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return nullptr;
}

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

}  // namespace

int main(int argc, char** argv) {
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
