#include "engine/files/image_codec.h"

#include "engine/files/file_access.h"
#include "platform/jpeg_decoder.h"
#include "platform/pixel_memory.h"
#include "platform/settings_store.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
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

// Hands a decoded picture over as a surface, as the surface decoders promise.
bool intoSurface(const DecodedImage& image, SDL_Surface** surface) {
    if (image.empty())
        return false;
    *surface = image.toSurface();
    return *surface != nullptr;
}

// ---- PNG ----

// What libpng may read once the last row is complete: the end of the image
// data, its checksum and the end chunk take a few bytes. libpng inflates
// whatever image data follows the rows before it looks at the end, and a
// small block can hold gigabytes of it; a row is never more than this
// allowance times the deflate ratio (1032) away from being made.
constexpr size_t kReadAfterRows = 16u << 10;

struct PngBlock {
    const unsigned char* data;
    size_t size;
    size_t position;
    int height;
    bool interlaced;
    // Where the rows were complete (npos before), and whether reading stopped
    // there because more was asked than checking the end takes.
    size_t rowsEnd;
    bool stoppedAfterRows;
};

// libpng counts the rows as it makes them: past the last row (or pass) the
// picture is whole, and what it reads from then on only checks the end.
bool rowsComplete(png_structp png, const PngBlock& block) {
    if (block.height <= 0)
        return false;
    if (block.interlaced)
        return png_get_current_pass_number(png) >= 7;
    return png_get_current_row_number(png) >= static_cast<png_uint_32>(block.height);
}

void readFromBlock(png_structp png, png_bytep out, png_size_t count) {
    PngBlock* block = static_cast<PngBlock*>(png_get_io_ptr(png));
    if (block->rowsEnd == std::string::npos && rowsComplete(png, *block))
        block->rowsEnd = block->position;
    if (block->rowsEnd != std::string::npos &&
        block->position + count - block->rowsEnd > kReadAfterRows) {
        block->stoppedAfterRows = true;
        png_error(png, "Image data runs on past the last row");
    }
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

PixelBlock::~PixelBlock() {
    std::free(data_);
}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    PixelBlock gone;
    gone.swap(other);
    swap(gone);
    return *this;
}

void PixelBlock::swap(PixelBlock& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

bool PixelBlock::assignZeros(size_t bytes) {
    if (bytes <= capacity_) {
        // Memory in place already: faster to fill than fresh memory.
        std::memset(data_, 0, bytes);
        size_ = bytes;
        return true;
    }
    std::free(release());
    // Fresh memory from the system is zero already: calloc then writes
    // nothing, and each page is first touched by the decoder filling it.
    data_ = static_cast<unsigned char*>(platform::allocateZeroed(bytes));
    if (!data_)
        return false;
    size_ = capacity_ = bytes;
    return true;
}

unsigned char* PixelBlock::release() {
    unsigned char* taken = data_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    return taken;
}

void DecodedImage::reset() {
    width = 0;
    height = 0;
    hasAlpha = false;
    pitch = 0;
    pixels.clear();
}

bool DecodedImage::allocate(int w, int h, bool withAlpha) {
    reset();
    if (!isAcceptedSize(w, h))
        return false;
    width = w;
    height = h;
    hasAlpha = withAlpha;
    const int bytes = bytesPerPixel();
    // SDL's own row length: whole pixels, rounded up to four bytes.
    pitch = (w * bytes + 3) & ~3;
    // A block kept from an earlier picture is used again when it is large
    // enough: its memory is in place already.
    if (!pixels.assignZeros(static_cast<size_t>(pitch) * static_cast<size_t>(h))) {
        // Out of memory, as SDL would say with a null surface.
        reset();
        return false;
    }
    return true;
}

SDL_Surface* DecodedImage::toSurface() const {
    if (empty())
        return nullptr;
    SDL_Surface* surface = makeSurface(width, height, hasAlpha);
    if (!surface)
        return nullptr;
    const int bytes = bytesPerPixel();
    for (int y = 0; y < height; ++y) {
        unsigned char* to = static_cast<unsigned char*>(surface->pixels) + y * surface->pitch;
        const unsigned char* from = pixels.data() + static_cast<size_t>(y) * pitch;
        if (bytes == surface->format->BytesPerPixel)
            std::memcpy(to, from, static_cast<size_t>(width) * bytes);
        else
            for (int x = 0; x < width; ++x)
                std::memcpy(to + x * 3, from + x * bytes, 3);
    }
    return surface;
}

SDL_Surface* DecodedImage::view() {
    if (empty())
        return nullptr;
    return SDL_CreateRGBSurfaceFrom(pixels.data(), width, height, bytesPerPixel() * 8, pitch,
                                    kRedMask, kGreenMask, kBlueMask, hasAlpha ? kAlphaMask : 0);
}

bool isPNG(const unsigned char* data) {
    return data && png_sig_cmp(const_cast<png_bytep>(data), 0, 4) == 0;
}

namespace {

// Reads the block's rows into the picture and gives the channels of a row;
// false when libpng fails before the rows are complete (the picture then
// holds nothing of use).
bool readPngRows(PngBlock* block, DecodedImage* image, int* channels) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorQuietly, pngWarningQuietly);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        // Stopped after the last row: the picture is whole.
        return block->stoppedAfterRows;
    }
    png_set_read_fn(png, block, readFromBlock);
    png_set_sig_bytes(png, 0);
    png_set_user_limits(png, kLargestSide, kLargestSide);
    // No picture of the game carries text, and libpng sizes a text chunk's
    // buffer by the length the file claims: skip them unread.
    static const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_info(png, info);
    // Eight bits a channel, palettes and small grays expanded, blue first.
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    *channels = png_get_channels(png, info);
    if (*channels < 1 || *channels > 4 || png_get_bit_depth(png, info) != 8 ||
        !image->allocate(w, h, *channels == 4)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    block->height = h;
    block->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    // The rows go straight into the picture (a gray row is shorter than the
    // colour row it becomes), every pass of an interlaced one on the last.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y)
            png_read_row(png, image->pixels.data() + static_cast<size_t>(y) * image->pitch,
                         nullptr);
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool decodePNG(const unsigned char* data, size_t size, DecodedImage* image, size_t* bytesRead) {
    image->reset();
    if (bytesRead)
        *bytesRead = 0;
    // libpng makes every row before it reads the first: refuse a picture
    // too large before that. The header chunk comes first in every PNG.
    if (data && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !isAcceptedSize(png_get_uint_32(data + 16), png_get_uint_32(data + 20)))
        return false;
    PngBlock block{data, data ? size : 0, 0, 0, false, std::string::npos, false};
    int channels = 0;
    const bool whole = readPngRows(&block, image, &channels);
    if (bytesRead)
        *bytesRead = block.position;
    if (!whole) {
        image->reset();
        return false;
    }
    const int w = image->width;
    const int h = image->height;
    const int bytes = image->bytesPerPixel();
    if (channels != bytes) {
        // Gray, with or without its alpha (the gray repeated), or colour
        // into four bytes a pixel: spread from the row's end so that no
        // byte is overwritten before it is read.
        for (int y = 0; y < h; ++y) {
            unsigned char* row = image->pixels.data() + static_cast<size_t>(y) * image->pitch;
            for (int x = w - 1; x >= 0; --x) {
                const unsigned char* from = row + x * channels;
                const unsigned char blue = from[0];
                const unsigned char green = channels < 3 ? blue : from[1];
                const unsigned char red = channels < 3 ? blue : from[2];
                unsigned char* to = row + x * bytes;
                to[0] = blue;
                to[1] = green;
                to[2] = red;
                if (bytes == 4)
                    to[3] = 0;
            }
        }
    }
    return true;
}

bool loadPNG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width, int* height,
             bool* hasAlpha) {
    DecodedImage image;
    if (!decodePNG(data, size, &image) || !intoSurface(image, surface))
        return false;
    *width = image.width;
    *height = image.height;
    *hasAlpha = image.hasAlpha;
    return true;
}

bool decodeJPEG(const unsigned char* data, size_t size, DecodedImage* image) {
    image->reset();
    // Rows go into a 24-bit picture made when decoding starts.
    class IntoImage final : public platform::JpegRows {
    public:
        explicit IntoImage(DecodedImage* image) : image_(image) {}
        bool begin(int width, int height) override {
            return image_->allocate(width, height, false);
        }
        void row(int y, const unsigned char* rgb) override {
            unsigned char* to = image_->pixels.data() + static_cast<size_t>(y) * image_->pitch;
            const int bytes = image_->bytesPerPixel();  // a fourth byte stays zero
            for (int x = 0; x < image_->width; ++x) {
                to[x * bytes] = rgb[x * 3 + 2];
                to[x * bytes + 1] = rgb[x * 3 + 1];
                to[x * bytes + 2] = rgb[x * 3];
            }
        }

    private:
        DecodedImage* image_;
    } rows(image);
    return platform::decodeJpeg(data, size, kLargestSide, kLargestPixelCount, rows);
}

bool loadJPEG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width,
              int* height) {
    DecodedImage image;
    const bool whole = decodeJPEG(data, size, &image);
    if (image.empty())
        return false;
    *width = image.width;
    *height = image.height;
    // The rows decoded so far, even when the data ended early.
    return intoSurface(image, surface) && whole;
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
