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

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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

// The channel of a pixel under a mask, scaled to 8 bits.
unsigned channel(unsigned long pixel, unsigned long mask) {
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
}

bool writePng(const char* path, XImage* image) {
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(image->width) * 3);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x * 3 + 0] = static_cast<png_byte>(channel(pixel, image->red_mask));
            row[x * 3 + 1] = static_cast<png_byte>(channel(pixel, image->green_mask));
            row[x * 3 + 2] = static_cast<png_byte>(channel(pixel, image->blue_mask));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The mean of the three channels over the whole image.
unsigned brightness(XImage* image) {
    unsigned long long sum = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            sum += channel(pixel, image->red_mask) + channel(pixel, image->green_mask) +
                   channel(pixel, image->blue_mask);
        }
    const unsigned long long count = 3ull * static_cast<unsigned>(image->width * image->height);
    return count ? static_cast<unsigned>(sum / count) : 0;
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
