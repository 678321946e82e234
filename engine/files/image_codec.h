#pragma once
// PNG and JPEG blocks in memory to SDL software surfaces, and surfaces out
// to PNG files (libpng and libjpeg do the coding). Whatever a header claims,
// a picture of more than 8M pixels, or more than 16383 on a side, is refused
// before anything is made for it.

#include <cstddef>
#include <vector>

struct SDL_Surface;

// A block of pixel memory from the C library's allocator, the one SDL 1.2
// frees a surface's pixels with, so that a surface may take the block over
// instead of copying it.
class PixelBlock {
public:
    PixelBlock() = default;
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept { swap(other); }
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    void swap(PixelBlock& other) noexcept;
    // No bytes; the memory is kept for the next picture.
    void clear() { size_ = 0; }
    // bytes zero bytes, in the memory held when it is large enough; false,
    // leaving the block empty, when there is no memory for them.
    bool assignZeros(size_t bytes);
    // Hands the memory over (to be freed with free()); the block is empty
    // and holds nothing after.
    unsigned char* release();

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// A decoded picture in plain memory, made without SDL so that any thread may
// decode: rows of width pixels, each row pitch bytes long (padded as SDL pads
// a surface's rows), pixels blue, green, red and, with alpha, a fourth byte.
struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    int pitch = 0;
    PixelBlock pixels;
    // Bytes of an opaque pixel, chosen before decoding and kept by reset: 3,
    // or 4 with the fourth zero (a 32-bit display's own layout).
    int opaqueBytes = 3;

    int bytesPerPixel() const { return hasAlpha ? 4 : opaqueBytes; }

    bool empty() const { return pixels.empty(); }
    // No picture; the pixels' memory is kept for the next one.
    void reset();
    // Sizes the rows (all zero) for a picture; false, leaving it empty, for
    // a size that is refused.
    bool allocate(int w, int h, bool withAlpha);
    // A new surface with these pixels (null when empty or out of memory).
    // SDL calls: only on the thread that may call SDL.
    SDL_Surface* toSurface() const;
    // A surface over these very pixels, without a copy, for a conversion
    // that makes its own; valid while the image lives and is not resized.
    SDL_Surface* view();
};

// The block starts with the PNG signature (its first four bytes).
bool isPNG(const unsigned char* data);

// The same decoders into memory, safe on any thread; the rules are those of
// loadPNG and loadJPEG below (a JPEG that ends early keeps its rows: the
// image is then not empty although the decoder said false).
// A PNG whose image data runs on past its last row is read no further than
// a few kilobytes past the rows (the picture is whole); bytesRead, when
// given, receives how far into the block libpng read.
bool decodePNG(const unsigned char* data, size_t size, DecodedImage* image,
               size_t* bytesRead = nullptr);
bool decodeJPEG(const unsigned char* data, size_t size, DecodedImage* image);

// Decodes a PNG block: a 32-bit surface (bytes blue, green, red, alpha) when
// the image has an alpha channel after expansion, else a 24-bit one (blue,
// green, red; gray is repeated, a gray image's alpha is dropped). False for
// a block libpng rejects, including a truncated one.
bool loadPNG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width, int* height,
             bool* hasAlpha);

// Decodes a JPEG block into a 24-bit surface (blue, green, red); gray and
// CMYK images are converted to colour. A block that ends early still gives
// its picture (the end marker is supplied; rows after the data ended stay
// black). False when libjpeg fails; the surface, when it was already made,
// then holds the rows decoded so far.
bool loadJPEG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width,
              int* height);

// Writes a 32-bit surface whose pixel bytes are blue, green, red, alpha as
// an RGBA PNG file; the old file is replaced only by a complete new one.
// False for other surfaces or when the file cannot be written.
bool writePNG(const char* fileName, SDL_Surface* surface);
