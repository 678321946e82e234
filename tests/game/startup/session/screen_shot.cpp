// Writes what an X display shows as an RGB PNG file, for the scripted game
// session and the README's screenshots (run under xvfb-run, where no
// screenshot program is at hand); or prints how bright an area is, so that a
// script can tell a dark screen from a light one.
// Usage: screen_shot FILE [X Y WIDTH HEIGHT]   (default: the whole screen)
//        screen_shot --brightness X Y WIDTH HEIGHT   (prints 0 to 255)
// Exit status: 0 done, 1 the file could not be written, 2 bad use or no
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

// The X server of a fresh xvfb-run may take a moment to accept clients.
Display* openDisplay() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return nullptr;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: %s FILE [X Y WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    Display* display = openDisplay();
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    int x = 0, y = 0;
    int width = DisplayWidth(display, screen);
    int height = DisplayHeight(display, screen);
    if (argc == 6) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        width = std::atoi(argv[4]);
        height = std::atoi(argv[5]);
    }
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "cannot read the screen\n");
        XCloseDisplay(display);
        return 2;
    }
    if (std::strcmp(argv[1], "--brightness") == 0) {
        std::printf("%u\n", brightness(image));
        XDestroyImage(image);
        XCloseDisplay(display);
        return 0;
    }
    const bool written = writePng(argv[1], image);
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
