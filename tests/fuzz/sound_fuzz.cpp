// The sound decoders (WAV through SDL, Ogg Vorbis) on any bytes: a sample
// whose shape the mixer can play, or none.
// Covers: platform/audio_wav.cpp platform/audio_vorbis.cpp
// Coverage floor: 79.7%
#include "platform/audio.h"
#include "platform/audio_decoder.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::PcmSample pcm;
    if (!platform::decodeSample(data, size, &pcm))
        return 0;
    if (pcm.channels != 1 && pcm.channels != 2)
        fuzzsupport::finding("a sample with other than one or two channels");
    if (pcm.frequency <= 0 || pcm.frequency > platform::kMaxSampleRate)
        fuzzsupport::finding("a sample rate outside the bound");
    if (pcm.frames() == 0 || pcm.data.size() != pcm.frames() * pcm.channels)
        fuzzsupport::finding("a sample without whole frames");
    // The mixer takes it as it is.
    platform::Mixer mixer;
    if (mixer.addSample(std::move(pcm)) == 0)
        fuzzsupport::finding("the mixer refuses a decoded sample");
    return 0;
}
