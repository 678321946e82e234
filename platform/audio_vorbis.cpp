#include <SDL_endian.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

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
        bool ok = info && (info->channels == 1 || info->channels == 2) && info->rate > 0;
        if (ok) {
            out->channels = info->channels;
            out->frequency = static_cast<int>(info->rate);
            out->data.clear();
            const ogg_int64_t total = ov_pcm_total(&file, -1);
            if (total > 0)
                out->data.reserve(static_cast<size_t>(total) * out->channels);
        }
        char buffer[8192];
        const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
        while (ok) {
            int section = 0;
            const long bytes = ov_read(&file, buffer, sizeof buffer, bigEndian, 2, 1, &section);
            if (bytes == 0)
                break;
            if (bytes < 0) {
                ok = bytes == OV_HOLE;  // a gap in the stream is skipped, corruption ends it
                continue;
            }
            // A chained stream whose parts differ cannot be one sample.
            const vorbis_info* part = ov_info(&file, section);
            if (!part || part->channels != out->channels || part->rate != out->frequency) {
                ok = false;
                break;
            }
            const int16_t* frames = reinterpret_cast<const int16_t*>(buffer);
            out->data.insert(out->data.end(), frames, frames + bytes / 2);
        }
        ov_clear(&file);
        return ok && out->frames() > 0;
    }
};

}  // namespace

const SampleDecoder& vorbisDecoder() {
    static const VorbisDecoder decoder;
    return decoder;
}

}  // namespace platform
