/*
 * Builds WAVE files as byte strings and puts a recording audio kit in front of a platform mixer.
 * The byte writer lays down the little-endian header fields and samples, and the tone maker fills
 * such a file with a sine. The kit turns calls that change something into short texts in one list,
 * in call order, and apart from init hands them on to its mixer, whose answers go back to the
 * caller. Plain queries pass through without leaving a text. A test then compares the list, or the
 * part of it picked out by a prefix.
 */
#pragma once
// Shared helpers of the sound tests: sample bytes made in memory, file
// writing, and an audio kit that records every call while a real mixer
// (without a device) does the channel bookkeeping.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "tests/support/scratch_folder.h"

namespace soundtest {

// Appends the low bytes of value, lowest first, whatever the byte order of the host: 0x1234 with
// bytes 2 gives 0x34, 0x12. bytes may be at most 4, because a 32-bit value cannot be shifted by 32
// or more.
inline void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A RIFF WAVE file; value(frame, channel) gives each sample as a 16-bit value
// (reduced to 8 bits unsigned when bits is 8).
inline std::string makeWav(int frames, int channels, int rate, int bits,
                           const std::function<int(int, int)>& value) {
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const int v = value(f, c);
            // The shift maps -32768..32767 to -128..127 and the 128 moves that to 0..255, so
            // silence is stored as 128. Any other bits value writes two bytes per sample, so only
            // 8 and 16 agree with the header below.
            if (bits == 8)
                data.push_back(static_cast<char>((v >> 8) + 128));
            else
                putLe(data, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
        }
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make the 36.
    putLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    // The length of the format fields that follow (2 + 2 + 4 + 4 + 2 + 2); the 1 after it marks
    // plain PCM.
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    // Bytes per second, then bytes per frame: 22050 Hz, mono, 16 bits gives 44100 and 2.
    putLe(out, rate * channels * bits / 8, 4);
    putLe(out, channels * bits / 8, 2);
    putLe(out, bits, 2);
    out += "data";
    putLe(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

inline std::string makeToneWav(int frames = 2205, int rate = 22050) {
    return makeWav(frames, 1, rate, 16,
                   [](int f, int) { return static_cast<int>(8000 * std::sin(f * 0.3)); });
}

using testsupport::writeFile;

// Opens without a device (init succeeds), records each call as text and lets
// a real mixer answer.
class RecordingKit : public platform::AudioKit {
public:
    std::vector<std::string> calls;
    int loads = 0;
    platform::Mixer mixer;
    // The answer of init; set it to false to play a device that does not open. The call is
    // recorded either way.
    bool initResult = true;

    bool init(int rate, int channels) override {
        record("init " + std::to_string(rate) + " " + std::to_string(channels));
        return initResult;
    }
    void close() override {
        record("close");
        mixer.close();
    }
    void setEffectsMasterVolume(int volume) override {
        record("master " + std::to_string(volume));
        mixer.setEffectsMasterVolume(volume);
    }
    platform::SampleHandle loadSample(const void* data, size_t size) override {
        ++loads;
        // The mixer answers first here and in playSample, because the recorded text contains the
        // handle or channel it gives.
        const platform::SampleHandle sample = mixer.loadSample(data, size);
        record("load " + std::to_string(sample));
        return sample;
    }
    void freeSample(platform::SampleHandle sample) override {
        record("free " + std::to_string(sample));
        mixer.freeSample(sample);
    }
    int sampleDefaultFrequency(platform::SampleHandle sample) override {
        return mixer.sampleDefaultFrequency(sample);
    }
    void setSampleLooping(platform::SampleHandle sample, bool loop) override {
        record(std::string(loop ? "loop " : "once ") + std::to_string(sample));
        mixer.setSampleLooping(sample, loop);
    }
    int playSample(platform::SampleHandle sample) override {
        const int channel = mixer.playSample(sample);
        record("play " + std::to_string(sample) + " -> " + std::to_string(channel));
        return channel;
    }
    void stopChannel(int channel) override {
        record("stop " + std::to_string(channel));
        mixer.stopChannel(channel);
    }
    void setChannelPaused(int channel, bool paused) override {
        record(std::string(paused ? "pause " : "resume ") + std::to_string(channel));
        mixer.setChannelPaused(channel, paused);
    }
    bool isChannelPaused(int channel) override { return mixer.isChannelPaused(channel); }
    bool isChannelPlaying(int channel) override { return mixer.isChannelPlaying(channel); }
    void setChannelVolume(int channel, int volume) override {
        record("volume " + std::to_string(channel) + " " + std::to_string(volume));
        mixer.setChannelVolume(channel, volume);
    }
    void setChannelFrequency(int channel, int hertz) override {
        record("frequency " + std::to_string(channel) + " " + std::to_string(hertz));
        mixer.setChannelFrequency(channel, hertz);
    }
    void setChannelPan(int channel, int pan) override {
        record("pan " + std::to_string(channel) + " " + std::to_string(pan));
        mixer.setChannelPan(channel, pan);
    }

    // The calls whose text starts with the prefix.
    std::vector<std::string> callsStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        // Only the leading characters are compared, so "volume 1" also picks "volume 10 64"; end
        // the prefix with a space to get one channel. An empty prefix returns the whole list.
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        return found;
    }

private:
    void record(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace soundtest
