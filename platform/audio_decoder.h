#pragma once
// The sample formats the mixer reads, one small decoder per format, each
// turning a file's bytes into 16-bit frames at the file's own rate.
#include <cstddef>
#include <cstdint>

#include "platform/audio.h"

namespace platform {

// The highest sample rate either format may claim. The mixer multiplies a
// sample's rate by pitch factors in int arithmetic; anything above this is a
// damaged header, not a sound.
constexpr int kMaxSampleRate = 192000;

class SampleDecoder {
public:
    virtual ~SampleDecoder() = default;
    // Whether the bytes look like this decoder's format.
    virtual bool recognises(const uint8_t* data, size_t size) const = 0;
    // False, leaving out unspecified, when the bytes cannot be read.
    virtual bool decode(const uint8_t* data, size_t size, PcmSample* out) const = 0;
};

const SampleDecoder& wavDecoder();     // RIFF WAVE, read through SDL
const SampleDecoder& vorbisDecoder();  // Ogg Vorbis, read through libvorbisfile

}  // namespace platform
