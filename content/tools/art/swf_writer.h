/*
 * Builds the movie as bytes in memory: makeSwf packs the body first, because the header in front
 * needs its length, and then appends it plain or compressed. swfBytes wraps the same result in a
 * string.
 */
#pragma once
// Makes small SWF movies (the game's own advertisement movie and test
// fixtures): the header, a background colour tag and
// a number of empty frames, uncompressed ("FWS") or zlib-compressed ("CWS").

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct SwfSpec {
    int width = 370;  // pixels
    int height = 205;
    uint8_t frameRate = 12;  // whole frames per second
    uint16_t frames = 24;
    bool background = true;
    uint32_t rgb = 0x3366CC;
    bool compressed = false;
};

inline std::vector<uint8_t> makeSwf(const SwfSpec& spec) {
    std::vector<uint8_t> body;
    // The stage rectangle in twips, 16 bits a field.
    const int nbits = 16;
    // Order is left, right, top, bottom, at 20 twips a pixel: 370 pixels become 7400. The fields
    // are signed in the format, so a side can be at most 1638 pixels.
    uint32_t fields[4] = {0, static_cast<uint32_t>(spec.width * 20), 0,
                          static_cast<uint32_t>(spec.height * 20)};
    std::vector<bool> bits;
    // The field width comes first in 5 bits, 16 being 10000. With four fields that makes 69 bits,
    // padded below to 72, or 9 bytes.
    for (int i = 4; i >= 0; --i)
        bits.push_back((nbits >> i) & 1);
    for (uint32_t field : fields)
        for (int i = nbits - 1; i >= 0; --i)
            bits.push_back((field >> i) & 1);
    while (bits.size() % 8)
        bits.push_back(false);
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = static_cast<uint8_t>((byte << 1) | (bits[i + k] ? 1 : 0));
        body.push_back(byte);
    }
    // SWF integers are little-endian, low byte first.
    auto u16 = [&body](uint16_t v) {
        body.push_back(static_cast<uint8_t>(v));
        body.push_back(static_cast<uint8_t>(v >> 8));
    };
    // The rate is 8.8 fixed point: 12 is written as the bytes 0 and 12.
    u16(static_cast<uint16_t>(spec.frameRate << 8));
    u16(spec.frames);
    if (spec.background) {
        // A tag header holds the code above the low six bits and the body length in them: code 9,
        // 3 bytes of rgb.
        u16(static_cast<uint16_t>((9 << 6) | 3));
        body.push_back(static_cast<uint8_t>(spec.rgb >> 16));
        body.push_back(static_cast<uint8_t>(spec.rgb >> 8));
        body.push_back(static_cast<uint8_t>(spec.rgb));
    }
    for (int i = 0; i < spec.frames; ++i)
        u16(static_cast<uint16_t>(1 << 6));  // ShowFrame
    u16(0);                                  // End

    // Counts the 8 header bytes and the uncompressed body, even when the body is then compressed.
    uint32_t length = static_cast<uint32_t>(8 + body.size());
    std::vector<uint8_t> out = {static_cast<uint8_t>(spec.compressed ? 'C' : 'F'),
                                'W',
                                'S',
                                10,
                                static_cast<uint8_t>(length),
                                static_cast<uint8_t>(length >> 8),
                                static_cast<uint8_t>(length >> 16),
                                static_cast<uint8_t>(length >> 24)};
    if (!spec.compressed) {
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::vector<uint8_t> packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes back as the bytes used, so only that
    // part is appended.
    compress(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packedSize));
    return out;
}

inline std::string swfBytes(const SwfSpec& spec) {
    std::vector<uint8_t> bytes = makeSwf(spec);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace art
