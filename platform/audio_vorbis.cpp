#include <SDL_endian.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/audio_decoder.h"

namespace platform {

namespace {

// libvorbisfile reads through these callbacks from the bytes in memory.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t readSource(void* into, size_t itemSize, size_t items, void* source) {
    MemorySource& s = *static_cast<MemorySource*>(source);
    if (itemSize == 0)
        return 0;
    const size_t wanted = itemSize * items;
    const size_t bytes = std::min(wanted, s.size - s.position) / itemSize * itemSize;
    std::memcpy(into, s.data + s.position, bytes);
    s.position += bytes;
    return bytes / itemSize;
}

int seekSource(void* source, ogg_int64_t offset, int whence) {
    MemorySource& s = *static_cast<MemorySource*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(s.position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(s.size);
    else if (whence != SEEK_SET)
        return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(s.size))
        return -1;
    s.position = static_cast<size_t>(target);
    return 0;
}

long tellSource(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

// The total length an Ogg file states comes from its pages' granule
// positions, which a damaged file can set to anything (5e18 samples fits in
// a few bytes). It only sizes the first allocation, and never beyond what
// the bytes could plausibly hold: more frames arrive by growing as decoded.
constexpr size_t kHintFramesPerByte = 64;

size_t reserveHint(ogg_int64_t total, size_t inputSize) {
    if (total <= 0)
        return 0;
    const size_t bound = inputSize < SIZE_MAX / kHintFramesPerByte ? inputSize * kHintFramesPerByte
                                                                   : SIZE_MAX / kHintFramesPerByte;
    return static_cast<uint64_t>(total) < bound ? static_cast<size_t>(total) : bound;
}

// Reads the whole stream into out; false when it is corrupt or a chained
// part differs from the first.
bool readFrames(OggVorbis_File* file, PcmSample* out) {
    char buffer[8192];
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    for (;;) {
        int section = 0;
        const long bytes = ov_read(file, buffer, sizeof buffer, bigEndian, 2, 1, &section);
        if (bytes == 0)
            return true;
        if (bytes < 0) {
            if (bytes == OV_HOLE)
                continue;  // a gap in the stream is skipped, corruption ends it
            return false;
        }
        // A chained stream whose parts differ cannot be one sample.
        const vorbis_info* part = ov_info(file, section);
        if (!part || part->channels != out->channels || part->rate != out->frequency)
            return false;
        const int16_t* frames = reinterpret_cast<const int16_t*>(buffer);
        out->data.insert(out->data.end(), frames, frames + bytes / 2);
    }
}

class VorbisDecoder : public SampleDecoder {
public:
    bool recognises(const uint8_t* data, size_t size) const override {
        return size >= 4 && std::memcmp(data, "OggS", 4) == 0;
    }

    bool decode(const uint8_t* data, size_t size, PcmSample* out) const override {
        MemorySource source{data, size, 0};
        const ov_callbacks callbacks{readSource, seekSource, nullptr, tellSource};
        OggVorbis_File file;
        if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
            return false;
        const vorbis_info* info = ov_info(&file, -1);
        bool ok = info && (info->channels == 1 || info->channels == 2) && info->rate > 0 &&
                  info->rate <= kMaxSampleRate;
        if (ok) {
            out->channels = info->channels;
            out->frequency = static_cast<int>(info->rate);
            out->data.clear();
            // Running out of memory on one sound fails that load; the game
            // goes on without it.
            try {
                out->data.reserve(reserveHint(ov_pcm_total(&file, -1), size) * out->channels);
                ok = readFrames(&file, out);
            } catch (const std::bad_alloc&) {
                ok = false;
            } catch (const std::length_error&) {
                ok = false;
            }
        }
        ov_clear(&file);
        if (!ok)
            std::vector<int16_t>().swap(out->data);
        return ok && out->frames() > 0;
    }
};

}  // namespace

const SampleDecoder& vorbisDecoder() {
    static const VorbisDecoder decoder;
    return decoder;
}

}  // namespace platform
