#pragma once
// The audio kit the sound manager plays through: samples decoded once into
// memory and mixed on a fixed set of channels, output through SDL audio.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

// A sample handle; 0 is none.
using SampleHandle = int;
// Channel handles carry their channel's generation, so a handle kept after
// the channel was reused touches nothing; -1 is none.
constexpr int kNoChannel = -1;

// What the sound manager calls. The real kit is the Mixer; tests put a
// recording kit in its place.
class AudioKit {
public:
    virtual ~AudioKit() = default;

    // True when sound can be heard.
    virtual bool init(int outputRate, int channels) = 0;
    virtual void close() = 0;
    // Scales the channels whose volume was not set absolutely (0..255).
    virtual void setEffectsMasterVolume(int volume) = 0;

    // Decodes the bytes (WAV or Ogg Vorbis) into a new sample; the bytes may
    // be freed afterwards. 0 when they cannot be read.
    virtual SampleHandle loadSample(const void* data, size_t size) = 0;
    virtual void freeSample(SampleHandle sample) = 0;
    virtual int sampleDefaultFrequency(SampleHandle sample) = 0;
    // The loop mode a channel takes when the sample is played.
    virtual void setSampleLooping(SampleHandle sample, bool loop) = 0;

    // Plays the sample on a free channel; kNoChannel when none is free.
    virtual int playSample(SampleHandle sample) = 0;
    virtual void stopChannel(int channel) = 0;
    virtual void setChannelPaused(int channel, bool paused) = 0;
    virtual bool isChannelPaused(int channel) = 0;
    // A paused channel does not count as playing.
    virtual bool isChannelPlaying(int channel) = 0;
    // 0..255, no longer scaled by the effects master volume.
    virtual void setChannelVolume(int channel, int volume) = 0;
    virtual void setChannelFrequency(int channel, int hertz) = 0;
    // 0 left, 128 middle, 255 right.
    virtual void setChannelPan(int channel, int pan) = 0;
};

// Sample bytes decoded to signed 16-bit frames, one or two channels
// interleaved, at the sample's own rate.
struct PcmSample {
    std::vector<int16_t> data;
    int channels = 0;
    int frequency = 0;
    size_t frames() const { return channels ? data.size() / channels : 0; }
};

// The mixer: the kit's channel bookkeeping, the mixing function and, once
// init opens a device, SDL's audio callback. Every call takes one lock, so
// the loader thread, the application thread and the callback may meet.
class Mixer : public AudioKit {
public:
    static constexpr int kDefaultRate = 22050;
    static constexpr int kDefaultChannels = 32;

    explicit Mixer(int outputRate = kDefaultRate, int channels = kDefaultChannels);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    bool init(int outputRate, int channels) override;
    void close() override;
    void setEffectsMasterVolume(int volume) override;
    SampleHandle loadSample(const void* data, size_t size) override;
    // Takes samples already decoded (tests, generated tones).
    SampleHandle addSample(PcmSample sample);
    void freeSample(SampleHandle sample) override;
    int sampleDefaultFrequency(SampleHandle sample) override;
    void setSampleLooping(SampleHandle sample, bool loop) override;
    int playSample(SampleHandle sample) override;
    void stopChannel(int channel) override;
    void setChannelPaused(int channel, bool paused) override;
    bool isChannelPaused(int channel) override;
    bool isChannelPlaying(int channel) override;
    void setChannelVolume(int channel, int volume) override;
    void setChannelFrequency(int channel, int hertz) override;
    void setChannelPan(int channel, int pan) override;

    // Mixes the playing channels into frames of interleaved stereo output
    // at the output rate, advancing them; what SDL's callback calls.
    void mix(int16_t* out, int frames);
    int outputRate() const { return outputRate_; }
    int channelCount() const;
    bool isDeviceOpen() const { return deviceOpen_; }

private:
    struct Sample;
    struct Channel;

    // Null for a stale, foreign or idle handle.
    Channel* channelOf(int handle);
    Sample* sampleOf(SampleHandle handle);
    uint64_t stepFor(int hertz) const;
    void reset(int outputRate, int channels);
    void mixChannel(Channel& channel, int32_t* accumulator, int frames);
    static void audioCallback(void* mixer, uint8_t* stream, int bytes);

    std::mutex lock_;
    int outputRate_;
    int masterVolume_ = 255;
    int nextSample_ = 1;
    std::vector<std::pair<SampleHandle, std::unique_ptr<Sample>>> samples_;
    std::vector<Channel> channels_;
    std::vector<int32_t> accumulator_;
    bool deviceOpen_ = false;
    bool ownsAudioSubsystem_ = false;
};

// The kit in use: the process's Mixer unless another was installed.
AudioKit& audioKit();
// Puts a kit in place of the current one (null: back to the Mixer) and
// returns the one it replaces. The caller keeps ownership.
AudioKit* installAudioKit(AudioKit* kit);

// Decodes WAV or Ogg Vorbis bytes; false when neither decoder reads them.
bool decodeSample(const void* data, size_t size, PcmSample* out);

}  // namespace platform
