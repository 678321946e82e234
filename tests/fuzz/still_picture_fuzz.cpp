// The movie control's picture decoder on any bytes: a picture within the side
// limit whose pixels are all there, or none and nothing kept.
// Covers: platform/movie/still_picture.cpp platform/jpeg_decoder.cpp
// Coverage floor: 86.8%
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/movie/still_picture.h"
#include "tests/fuzz/fuzz_support.h"

using platform::movie::decodeJpeg;
using platform::movie::kMaxPictureSide;
using platform::movie::StillPicture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StillPicture picture;
    if (!decodeJpeg(std::vector<uint8_t>(data, data + size), picture)) {
        if (picture.width != 0 || picture.height != 0 || !picture.pixels.empty())
            fuzzsupport::finding("a refused picture kept something");
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxPictureSide ||
        picture.height > kMaxPictureSide)
        fuzzsupport::finding("a picture beyond the side limit");
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        fuzzsupport::finding("a picture without all its pixels");
    for (uint32_t pixel : picture.pixels)
        if (pixel > 0xFFFFFFu)
            fuzzsupport::finding("a pixel beyond 0xRRGGBB");
    return 0;
}
