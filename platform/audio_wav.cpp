#include <SDL.h>

#include <cstring>

#include "platform/audio_decoder.h"

namespace platform {

namespace {

uint32_t readLe32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool isChunk(const uint8_t* at, const char* id) {
    return std::memcmp(at, id, 4) == 0;
}

// The format the header states, once checked.
struct PlainFormat {
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
};

// SDL's own reader trusts the chunk sizes it is given, and it reads the
// chunks its own way: it skips "fact" and "LIST" chunks, takes the next one
// as the format (anything else is refused), then skips whatever comes until
// the first "data" chunk, with no pad bytes between chunks. The chunks are
// walked the same way here, so that what is checked is what SDL decodes:
// plain PCM, exactly one format chunk, every chunk inside the bytes.
bool checkPlainPcmWave(const uint8_t* data, size_t size, PlainFormat* format) {
    if (size < 12 || !isChunk(data, "RIFF") || !isChunk(data + 8, "WAVE"))
        return false;
    bool haveFormat = false;
    size_t at = 12;
    while (size - at >= 8) {
        const uint8_t* id = data + at;
        const uint32_t chunkSize = readLe32(data + at + 4);
        const uint8_t* body = data + at + 8;
        if (chunkSize > size - at - 8)
            return false;
        if (!haveFormat && !isChunk(id, "fact") && !isChunk(id, "LIST")) {
            if (!isChunk(id, "fmt ") || chunkSize < 16)
                return false;
            const uint16_t tag = readLe16(body), channels = readLe16(body + 2),
                           align = readLe16(body + 12), bits = readLe16(body + 14);
            const uint32_t rate = readLe32(body + 4);
            if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
                rate == 0 || rate > static_cast<uint32_t>(kMaxSampleRate) ||
                align != channels * bits / 8)
                return false;
            format->channels = channels;
            format->bits = bits;
            format->rate = rate;
            haveFormat = true;
        } else if (haveFormat && isChunk(id, "fmt ")) {
            return false;  // SDL would use the first; a reader taking the last would not
        } else if (haveFormat && isChunk(id, "data")) {
            return chunkSize > 0;
        }
        at += 8 + static_cast<size_t>(chunkSize);
    }
    return false;
}

class WavDecoder : public SampleDecoder {
public:
    bool recognises(const uint8_t* data, size_t size) const override {
        return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
               std::memcmp(data + 8, "WAVE", 4) == 0;
    }

    bool decode(const uint8_t* data, size_t size, PcmSample* out) const override {
        PlainFormat checked;
        if (size > 0x7fffffff || !checkPlainPcmWave(data, size, &checked))
            return false;
        SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
        if (!source)
            return false;
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length))
            return false;
        // Should SDL have read other chunks than those checked, its result
        // is not used.
        bool ok = spec.channels == checked.channels &&
                  spec.freq == static_cast<int>(checked.rate) &&
                  spec.format == (checked.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB);
        if (ok && spec.format == AUDIO_S16SYS) {
            out->data.assign(reinterpret_cast<const int16_t*>(buffer),
                             reinterpret_cast<const int16_t*>(buffer) + length / 2);
        } else if (ok) {
            SDL_AudioCVT convert;
            ok = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                   spec.channels, spec.freq) >= 0;
            if (ok) {
                std::vector<Uint8> work(static_cast<size_t>(length) *
                                        (convert.len_mult > 0 ? convert.len_mult : 1));
                std::memcpy(work.data(), buffer, length);
                convert.buf = work.data();
                convert.len = static_cast<int>(length);
                ok = convert.needed == 0 || SDL_ConvertAudio(&convert) == 0;
                const size_t bytes = convert.needed ? static_cast<size_t>(convert.len_cvt) : length;
                if (ok)
                    out->data.assign(reinterpret_cast<const int16_t*>(work.data()),
                                     reinterpret_cast<const int16_t*>(work.data()) + bytes / 2);
            }
        }
        SDL_FreeWAV(buffer);
        out->channels = spec.channels;
        out->frequency = spec.freq;
        return ok && out->frames() > 0;
    }
};

}  // namespace

const SampleDecoder& wavDecoder() {
    static const WavDecoder decoder;
    return decoder;
}

}  // namespace platform
