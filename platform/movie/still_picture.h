#pragma once
// A picture handed to the movie control in place of a movie: a JPEG file,
// decoded once and shown as the movie's one still frame.

#include <cstdint>
#include <vector>

namespace platform::movie {

struct StillPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

// The larger side a picture may have; anything bigger is not decoded.
constexpr int kMaxPictureSide = 4096;

// Decodes a JPEG (gray and CMYK ones in colour); false (picture left empty)
// for anything else, a damaged or cut file, or a picture past
// kMaxPictureSide on a side.
bool decodeJpeg(const std::vector<uint8_t>& bytes, StillPicture& out);

}  // namespace platform::movie
