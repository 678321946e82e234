#pragma once
// What a movie file tells about itself before any of its code: stage size,
// frame rate, frame count and background colour. Nothing of the movie is
// ever run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::movie {

struct SwfHeader {
    bool compressed = false;  // "CWS": zlib after the first eight bytes
    uint8_t version = 0;
    uint32_t fileLength = 0;  // the whole movie, uncompressed
    int stageWidth = 0;       // pixels
    int stageHeight = 0;
    double frameRate = 0;  // frames per second
    uint16_t frameCount = 0;
    bool hasBackground = false;
    uint32_t background = 0;  // 0xRRGGBB
};

enum class SwfResult { kOk, kNotSwf, kUnsupported, kDamaged };

// Reads the header of a movie in bytes. NotSwf for anything without an SWF
// signature; Unsupported for "ZWS" (LZMA) movies; Damaged when a field or
// tag runs past the data, or compressed data does not inflate. Larger than
// kMaxMovieBytes uncompressed counts as damaged.
SwfResult readSwfHeader(const std::vector<uint8_t>& bytes, SwfHeader& out);
constexpr uint32_t kMaxMovieBytes = 64u << 20;

}  // namespace platform::movie
