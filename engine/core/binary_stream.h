#pragma once
// A little-endian read cursor over a memory block it does not own. It carries
// an optional size: reads past it fail and leave the output untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/string.h"
#include "engine/core/vec2.h"

class BinaryStream {
public:
    // Without a size the caller vouches for the block, as the format's readers do.
    explicit BinaryStream(const void* block, size_t size = SIZE_MAX)
        : block_(static_cast<const uint8_t*>(block)), size_(size) {}

    size_t offset() const { return offset_; }

    // A raw 32-bit word of the block (decimal text is parseInt's).
    bool readInt(int32_t& out) { return readRaw(&out, 4); }
    bool readByte(uint8_t& out) { return readRaw(&out, 1); }
    bool readVec2(Vec2& out) {
        if (!fits(8))
            return false;
        readRaw(&out.x, 4);
        readRaw(&out.y, 4);
        return true;
    }
    bool readString(String& out) {
        int32_t n = 0;
        if (!fits(4))
            return false;
        std::memcpy(&n, block_ + offset_, 4);
        if (n < 0 || !fits(4 + static_cast<size_t>(n)))
            return false;
        offset_ += 4;
        out.assignBytes(block_ + offset_, n);
        offset_ += n;
        return true;
    }

private:
    bool fits(size_t n) const { return offset_ <= size_ && size_ - offset_ >= n; }
    bool readRaw(void* out, size_t n) {
        if (!fits(n))
            return false;
        std::memcpy(out, block_ + offset_, n);  // the game only runs on little-endian hosts
        offset_ += n;
        return true;
    }

    const uint8_t* block_;
    size_t size_;
    size_t offset_ = 0;
};
