// The movie header reader on any bytes: a result for each, never a read
// past the data; and a movie read plain reads the same once compressed.
// Covers: platform/movie/swf_header.cpp
// Coverage floor: 91.7%
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/movie/swf_header.h"
#include "tests/fuzz/fuzz_support.h"

using platform::movie::readSwfHeader;
using platform::movie::SwfHeader;
using platform::movie::SwfResult;

namespace {

// Leaves out compressed, in which the two movies compared are meant to differ.
bool sameHeader(const SwfHeader& a, const SwfHeader& b) {
    return a.version == b.version && a.fileLength == b.fileLength && a.stageWidth == b.stageWidth &&
           a.stageHeight == b.stageHeight && a.frameRate == b.frameRate &&
           a.frameCount == b.frameCount && a.hasBackground == b.hasBackground &&
           a.background == b.background;
}

// The same movie with its body compressed ("CWS").
std::vector<uint8_t> compressedForm(const std::vector<uint8_t>& plain) {
    // The body starts at byte 8, so the caller must pass more than 8 bytes or the subtraction
    // wraps. packedSize goes into compress as the room there is and comes back as the bytes used,
    // hence the second resize.
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size() - 8));
    // The version and length stay as they were: a compressed movie still states its unpacked
    // length, so fileLength must compare equal.
    std::vector<uint8_t> out(plain.begin(), plain.begin() + 8);
    out[0] = 'C';
    out.resize(8 + packedSize);
    if (compress(out.data() + 8, &packedSize, plain.data() + 8,
                 static_cast<uLong>(plain.size() - 8)) != Z_OK)
        fuzzsupport::finding("zlib could not compress a test body");
    out.resize(8 + packedSize);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    SwfHeader header;
    const SwfResult result = readSwfHeader(bytes, header);
    // Refusing the input is a fair answer; the checks below bind only a header reported as read.
    if (result != SwfResult::kOk)
        return 0;
    // The size test stands first, so that bytes[0] is not read from an empty input.
    if (size < 8 || header.compressed != (bytes[0] == 'C'))
        fuzzsupport::finding("a header read from too little, or of the wrong kind");
    if (header.fileLength < 8 || header.fileLength > platform::movie::kMaxMovieBytes)
        fuzzsupport::finding("a movie length outside the bounds read as sound");
    if (header.background > 0xFFFFFF || (!header.hasBackground && header.background != 0))
        fuzzsupport::finding("a background colour of more than 24 bits");
    // With exactly 8 bytes there is no body to compress.
    if (!header.compressed && size > 8) {
        SwfHeader again;
        if (readSwfHeader(compressedForm(bytes), again) != SwfResult::kOk ||
            !sameHeader(header, again))
            fuzzsupport::finding("a movie reads differently once compressed");
    }
    return 0;
}
