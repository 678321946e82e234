/*
 * Reads the leading fields and tags of an SWF movie held in memory. readSwfHeader checks the
 * signature and the stated length, gets a plain body by copying it or through inflateBody, takes
 * the stage rectangle from it bit by bit with BitReader, then goes on in whole bytes with u16 and
 * u32. Results gather in a local header that reaches the caller only on success, so a failed read
 * leaves out as it was.
 */
#include "platform/movie/swf_header.h"

#include <zlib.h>

#include <cstring>

namespace platform::movie {

namespace {

constexpr uint16_t kTagEnd = 0;
constexpr uint16_t kTagSetBackgroundColor = 9;

// Reads bits most significant first; every read is checked against the end.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool bits(int count, uint32_t& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ / 8 >= size_)
                return false;
            uint32_t bit = (data_[position_ / 8] >> (7 - position_ % 8)) & 1u;
            out = (out << 1) | bit;
            ++position_;
        }
        return true;
    }
    bool signedBits(int count, int32_t& out) {
        uint32_t value;
        if (!bits(count, value))
            return false;
        // Extends the sign: five bits 11110 read as 30, and setting all bits above them gives -2.
        // The count limits keep both shifts in range.
        if (count > 0 && count < 32 && (value >> (count - 1)) & 1u)
            value |= ~0u << count;
        out = static_cast<int32_t>(value);
        return true;
    }
    // Rounds up to the next whole byte, where the fields after the rectangle begin: 65 bits read
    // give 9.
    size_t bytePosition() const { return (position_ + 7) / 8; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Little-endian, like u32; the caller must have checked that the bytes are there.
uint16_t u16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t u32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Inflates the body of a compressed movie (after its eight header bytes);
// at most limit bytes come out.
bool inflateBody(const std::vector<uint8_t>& bytes, size_t limit, std::vector<uint8_t>& out) {
    // The full limit is allocated before inflating, so the caller has to bound it first.
    out.assign(limit, 0);
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(bytes.data() + 8);
    stream.avail_in = static_cast<uInt>(bytes.size() - 8);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(limit);
    // One call does it all. Output that fills the buffer, or input that ends early, gives
    // Z_BUF_ERROR, which is accepted below if any bytes came out.
    int result = inflate(&stream, Z_FINISH);
    size_t produced = limit - stream.avail_out;
    inflateEnd(&stream);
    // A body cut short still gives its header: only no output at all, or
    // data that is not zlib, count as damage.
    if (result == Z_DATA_ERROR || result == Z_STREAM_ERROR || result == Z_MEM_ERROR ||
        produced == 0)
        return false;
    out.resize(produced);
    return true;
}

}  // namespace

SwfResult readSwfHeader(const std::vector<uint8_t>& bytes, SwfHeader& out) {
    if (bytes.size() < 3 || bytes[1] != 'W' || bytes[2] != 'S')
        return SwfResult::kNotSwf;
    if (bytes[0] == 'Z')
        return SwfResult::kUnsupported;
    if (bytes[0] != 'F' && bytes[0] != 'C')
        return SwfResult::kNotSwf;
    if (bytes.size() < 8)
        return SwfResult::kDamaged;
    SwfHeader header;
    header.compressed = bytes[0] == 'C';
    header.version = bytes[3];
    header.fileLength = u32(bytes.data() + 4);
    // The stated length counts the eight header bytes; a smaller one would make the subtractions
    // below wrap.
    if (header.fileLength < 8 || header.fileLength > kMaxMovieBytes)
        return SwfResult::kDamaged;
    std::vector<uint8_t> body;
    if (header.compressed) {
        if (!inflateBody(bytes, header.fileLength - 8, body))
            return SwfResult::kDamaged;
    } else {
        body.assign(bytes.begin() + 8, bytes.end());
        // Bytes past the stated length are dropped, while a shorter body is kept and may still
        // hold the header.
        if (body.size() > header.fileLength - 8)
            body.resize(header.fileLength - 8);
    }

    BitReader reader(body.data(), body.size());
    uint32_t nbits;
    int32_t xMin, xMax, yMin, yMax;
    if (!reader.bits(5, nbits) || !reader.signedBits(static_cast<int>(nbits), xMin) ||
        !reader.signedBits(static_cast<int>(nbits), xMax) ||
        !reader.signedBits(static_cast<int>(nbits), yMin) ||
        !reader.signedBits(static_cast<int>(nbits), yMax))
        return SwfResult::kDamaged;
    size_t at = reader.bytePosition();
    if (body.size() < at + 4)
        return SwfResult::kDamaged;
    // Twips: twenty to the pixel.
    header.stageWidth = static_cast<int>((static_cast<int64_t>(xMax) - xMin) / 20);
    header.stageHeight = static_cast<int>((static_cast<int64_t>(yMax) - yMin) / 20);
    // Fixed point with eight fraction bits: 0x0C00 is 3072, giving 12.0.
    header.frameRate = u16(body.data() + at) / 256.0;
    header.frameCount = u16(body.data() + at + 2);
    at += 4;

    // The tags, up to the background colour or the end.
    while (at + 2 <= body.size()) {
        uint16_t codeAndLength = u16(body.data() + at);
        at += 2;
        // The upper ten bits are the code, the lower six the length: 0x0243 is code 9 with 3
        // bytes.
        uint16_t code = codeAndLength >> 6;
        uint32_t length = codeAndLength & 0x3F;
        // A length of 0x3F means that the real one follows in 32 bits.
        if (length == 0x3F) {
            if (at + 4 > body.size())
                return SwfResult::kDamaged;
            length = u32(body.data() + at);
            at += 4;
        }
        // at never exceeds the body size here, so the subtraction cannot wrap.
        if (length > body.size() - at)
            return SwfResult::kDamaged;
        if (code == kTagEnd)
            break;
        if (code == kTagSetBackgroundColor && length >= 3) {
            const uint8_t* rgb = body.data() + at;
            header.background = (static_cast<uint32_t>(rgb[0]) << 16) |
                                (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2];
            header.hasBackground = true;
            break;
        }
        at += length;
    }
    // Also reached without a background colour; hasBackground then stays false.
    out = header;
    return SwfResult::kOk;
}

}  // namespace platform::movie
