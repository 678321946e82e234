#pragma once
// JPEG pictures in memory, decoded row by row with libjpeg for whoever keeps
// the pixels: the engine's surfaces and the movie control's still frames.
// Gray and CMYK pictures come out as colour.

#include <cstddef>

namespace platform {

class JpegRows {
public:
    virtual ~JpegRows() = default;
    // The picture's size, once decoding has started; false stops it.
    virtual bool begin(int width, int height) = 0;
    // Row y of the picture: width pixels of three bytes, red, green, blue.
    virtual void row(int y, const unsigned char* rgb) = 0;
};

// Decodes the block into out. A picture wider or higher than largestSide,
// or of more than largestPixelCount pixels, is refused from its header,
// before anything is made for it. A block that ends early still gives its
// rows (the end marker is supplied; rows after the data ended are not
// given). True only for a whole picture; false when libjpeg fails, the size
// is refused or the data ended early, after the rows decoded so far.
// Nothing is written to stderr: the caller tells of a failure.
bool decodeJpeg(const unsigned char* data, size_t size, int largestSide, long largestPixelCount,
                JpegRows& out);

}  // namespace platform
