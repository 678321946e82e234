#include "engine/files/image_codec.h"

#include "engine/files/file_access.h"
#include "platform/jpeg_decoder.h"
#include "platform/settings_store.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const Uint32 kRedMask = 0xFF0000;
const Uint32 kGreenMask = 0xFF00;
const Uint32 kBlueMask = 0xFF;
const Uint32 kAlphaMask = 0xFF000000;

// SDL 1.2 keeps a row's length in 16 bits and sizes the pixels with int
// arithmetic; a picture larger than this would overflow both. A small file
// can claim any size in its header, so the size is checked before decoding.
const int kLargestSide = 16383;
// What one picture may cost, whatever its header claims: the largest the
// content has (the double-byte font strips, 640 by 5120) with room to spare.
const long kLargestPixelCount = 1L << 23;
bool isAcceptedSize(long width, long height) {
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           width * height <= kLargestPixelCount;
}

SDL_Surface* makeSurface(int width, int height, bool withAlpha) {
    if (!isAcceptedSize(width, height))
        return nullptr;
    return SDL_CreateRGBSurface(0, width, height, withAlpha ? 32 : 24, kRedMask, kGreenMask,
                                kBlueMask, withAlpha ? kAlphaMask : 0);
}

// ---- PNG ----

struct PngBlock {
    const unsigned char* data;
    size_t size;
    size_t position;
};

void readFromBlock(png_structp png, png_bytep out, png_size_t count) {
    PngBlock* block = static_cast<PngBlock*>(png_get_io_ptr(png));
    if (count > block->size - block->position)
        png_error(png, "Read past the end of the image data");
    std::memcpy(out, block->data + block->position, count);
    block->position += count;
}

void writeToVector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flushNothing(png_structp) {}

// libpng's own messages name no file; the caller tells of a failure. An
// error must not return to libpng, which would print it after all.
void pngErrorQuietly(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarningQuietly(png_structp, png_const_charp) {}

}  // namespace

bool isPNG(const unsigned char* data) {
    return data && png_sig_cmp(const_cast<png_bytep>(data), 0, 4) == 0;
}

bool loadPNG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width, int* height,
             bool* hasAlpha) {
    // libpng makes every row before it reads the first: refuse a picture
    // too large before that. The header chunk comes first in every PNG.
    if (data && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !isAcceptedSize(png_get_uint_32(data + 16), png_get_uint_32(data + 20)))
        return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorQuietly, pngWarningQuietly);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngBlock block{data, data ? size : 0, 0};
    SDL_Surface* volatile made = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        if (made)
            SDL_FreeSurface(made);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &block, readFromBlock);
    png_set_sig_bytes(png, 0);
    png_set_user_limits(png, kLargestSide, kLargestSide);
    // No picture of the game carries text, and libpng sizes a text chunk's
    // buffer by the length the file claims: skip them unread.
    static const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR,
                 nullptr);

    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    int channels = png_get_channels(png, info);
    if (channels < 1 || channels > 4 || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    made = makeSurface(w, h, channels == 4);
    if (!made) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    *width = w;
    *height = h;
    *hasAlpha = channels == 4;
    png_bytepp rows = png_get_rows(png, info);
    SDL_Surface* out = made;
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = rows[y];
        unsigned char* row = static_cast<unsigned char*>(out->pixels) + y * out->pitch;
        if (channels == 4 || channels == 3) {
            std::memcpy(row, in, static_cast<size_t>(w) * channels);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            unsigned char gray = in[x * channels];
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = gray;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    *surface = out;
    return true;
}

bool loadJPEG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width,
              int* height) {
    // Rows go into a 24-bit surface made when decoding starts.
    class IntoSurface final : public platform::JpegRows {
    public:
        IntoSurface(SDL_Surface** surface, int* width, int* height)
            : surface_(surface), width_(width), height_(height) {}
        bool begin(int width, int height) override {
            *width_ = width;
            *height_ = height;
            *surface_ = makeSurface(width, height, false);
            return *surface_ != nullptr;
        }
        void row(int y, const unsigned char* rgb) override {
            unsigned char* to =
                static_cast<unsigned char*>((*surface_)->pixels) + y * (*surface_)->pitch;
            for (int x = 0; x < *width_; ++x) {
                to[x * 3] = rgb[x * 3 + 2];
                to[x * 3 + 1] = rgb[x * 3 + 1];
                to[x * 3 + 2] = rgb[x * 3];
            }
        }

    private:
        SDL_Surface** surface_;
        int* width_;
        int* height_;
    } rows(surface, width, height);
    return platform::decodeJpeg(data, size, kLargestSide, kLargestPixelCount, rows);
}

namespace {

// A surface whose pixel bytes are blue, green, red, alpha (or, without an
// alpha mask, a fourth byte written as it is).
bool hasWritableLayout(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BitsPerPixel == 32 && format->Rmask == kRedMask && format->Gmask == kGreenMask &&
           format->Bmask == kBlueMask && (format->Amask == kAlphaMask || format->Amask == 0);
}

// Codes the surface's rows as an RGBA PNG into memory.
bool encodePng(SDL_Surface* surface, std::vector<unsigned char>* bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        rows[static_cast<size_t>(y)] = static_cast<png_bytep>(surface->pixels) + y * surface->pitch;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, writeToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w),
                 static_cast<png_uint_32>(surface->h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePNG(const char* fileName, SDL_Surface* surface) {
    if (!fileName || !surface || !surface->pixels)
        return false;
    SDL_Surface* converted = nullptr;
    if (!hasWritableLayout(surface)) {
        // Other layouts are converted first; their alpha, if any, is kept.
        SDL_Surface* pattern = makeSurface(1, 1, true);
        if (!pattern)
            return false;
        converted = SDL_ConvertSurface(surface, pattern->format, SDL_SWSURFACE);
        SDL_FreeSurface(pattern);
        if (!converted)
            return false;
    }
    std::vector<unsigned char> bytes;
    bool encoded = encodePng(converted ? converted : surface, &bytes);
    if (converted)
        SDL_FreeSurface(converted);
    // The old file is replaced only by a complete new one.
    return encoded &&
           platform::replaceFileAtomically(nativePath(fileName), bytes.data(), bytes.size());
}
