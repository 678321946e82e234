#pragma once
// For the test programs that look at the game on an X display from outside
// its process: finding a window by its title, a window's children, how
// bright a picture of the screen is, and writing such a picture as an RGB
// PNG file (no screenshot program is at hand under Xvfb).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace x11support {

// Depth-first search of the window tree for the title.
inline Window findTitled(Display* display, Window window, const char* title) {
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

// The X server of a fresh xvfb-run may take a moment to accept clients (on a
// busy machine a long one: up to two minutes).
inline Display* openDisplay() {
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return nullptr;
}

// The channel of a pixel under a mask, scaled to 8 bits.
inline unsigned channel(unsigned long pixel, unsigned long mask) {
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
}

// The mean of the three channels over the whole image.
inline unsigned brightness(XImage* image) {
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

// Writes the picture as an RGB PNG file; false when it cannot.
inline bool writePng(const char* path, XImage* image) {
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

// The X11 children of a window, bottom to top.
inline std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(display, window, &root, &parent, &list, &count) && list != nullptr) {
        out.assign(list, list + count);
        XFree(list);
    }
    return out;
}

}  // namespace x11support
