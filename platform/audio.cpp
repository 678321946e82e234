/*
 * Mixes loaded sounds in software into one stereo 16-bit stream, which SDL's audio thread pulls
 * through audioCallback. loadSample decodes a sound and keeps it, playSample points a free channel
 * at it, and mix advances the running channels block by block until their sounds end or are
 * stopped. Callers and the callback share channels and samples under lock_; sampleOf, channelOf
 * and mixChannel expect it held, since one thread cannot take a std::mutex twice. Samples have to
 * be loaded after init, which drops earlier ones.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/audio_decoder.h"

namespace platform {

namespace {

// Channel handles: the channel's index in the low bits, its generation above.
constexpr int kIndexBits = 8;
constexpr int kIndexMask = (1 << kIndexBits) - 1;
// A handle is the generation times 256 plus the index: generation 1 on channel 3 gives 259.
// Generations below 2^23 leave the sign bit clear, so a valid handle is not negative.
constexpr uint32_t kGenerationLimit = 1u << (31 - kIndexBits);
constexpr int kMaxChannels = 1 << kIndexBits;
constexpr int kMaxFrequency = 705600;
constexpr int kDeviceFrames = 1024;
// Full gain: volume 255 times pan gain 257 is 65535, applied as x * gain >> 16
// with rounding, so that a sample at full volume comes out unchanged.
constexpr int kFullPanGain = 257;

int clampVolume(int volume) {
    return std::clamp(volume, 0, 255);
}

// 0 left, 128 middle (both sides at full gain), 255 right.
int panGainLeft(int pan) {
    // Pan 192 leaves the left side a gain of 63 * 257 / 127 = 127. The two sides divide by
    // different numbers because the middle lies 127 steps from 255 but 128 from 0.
    return pan <= 128 ? kFullPanGain : (255 - pan) * kFullPanGain / 127;
}
int panGainRight(int pan) {
    return pan >= 128 ? kFullPanGain : pan * kFullPanGain / 128;
}

}  // namespace

struct Mixer::Sample {
    PcmSample pcm;
    bool loop = false;
};

// While active is true, sample points at an entry of samples_; code that ends a sound clears both
// together.
struct Mixer::Channel {
    const Sample* sample = nullptr;
    uint64_t position = 0;  // frames, 32.32 fixed point
    uint64_t step = 0;      // frames of the sample per output frame, 32.32
    uint32_t generation = 0;
    int volume = 255;
    bool absoluteVolume = false;
    int pan = 128;
    bool loop = false;
    bool paused = false;
    bool active = false;
};

Mixer::Mixer(int outputRate, int channels) : outputRate_(outputRate) {
    reset(outputRate, channels);
}

Mixer::~Mixer() {
    if (deviceOpen_) {
        SDL_CloseAudio();
        if (ownsAudioSubsystem_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Mixer::reset(int outputRate, int channels) {
    outputRate_ = std::max(1, outputRate);
    channels_.assign(std::clamp(channels, 1, kMaxChannels), Channel());
    masterVolume_ = 255;
}

int Mixer::channelCount() const {
    return static_cast<int>(channels_.size());
}

bool Mixer::init(int outputRate, int channels) {
    close();
    {
        std::lock_guard<std::mutex> guard(lock_);
        reset(outputRate, channels);
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
            return false;
        ownsAudioSubsystem_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = outputRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = audioCallback;
    wanted.userdata = this;
    // No obtained format: SDL converts to whatever the device takes.
    if (SDL_OpenAudio(&wanted, nullptr) < 0) {
        if (ownsAudioSubsystem_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        return false;
    }
    deviceOpen_ = true;
    SDL_PauseAudio(0);
    return true;
}

void Mixer::close() {
    // SDL_CloseAudio waits for the callback, which takes the lock: never
    // call it while holding the lock.
    if (deviceOpen_) {
        SDL_CloseAudio();
        if (ownsAudioSubsystem_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        deviceOpen_ = false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    // Channels hold bare pointers, so they let go before the samples are freed. The handle counter
    // is not reset, so old sample handles find nothing afterwards.
    for (Channel& channel : channels_) {
        channel.active = false;
        channel.sample = nullptr;
    }
    samples_.clear();
}

void Mixer::setEffectsMasterVolume(int volume) {
    std::lock_guard<std::mutex> guard(lock_);
    // mixChannel reads this for each block, so sounds already playing follow the change unless
    // setChannelVolume was called on them.
    masterVolume_ = clampVolume(volume);
}

SampleHandle Mixer::loadSample(const void* data, size_t size) {
    PcmSample pcm;
    // Decoding is slow: do it before taking the lock.
    if (!decodeSample(data, size, &pcm))
        return 0;
    return addSample(std::move(pcm));
}

SampleHandle Mixer::addSample(PcmSample pcm) {
    // Zero is the failure handle. Empty sounds are refused because mixFrames reads a first frame
    // and takes positions modulo the length.
    if ((pcm.channels != 1 && pcm.channels != 2) || pcm.frequency <= 0 || pcm.frames() == 0)
        return 0;
    pcm.data.resize(pcm.frames() * pcm.channels);
    // Held by pointer so that the Sample stays at one address while samples_ grows or shrinks;
    // channels refer to it directly.
    auto sample = std::make_unique<Sample>();
    sample->pcm = std::move(pcm);
    std::lock_guard<std::mutex> guard(lock_);
    const SampleHandle handle = nextSample_++;
    samples_.emplace_back(handle, std::move(sample));
    return handle;
}

Mixer::Sample* Mixer::sampleOf(SampleHandle handle) {
    for (auto& [id, sample] : samples_)
        if (id == handle)
            return sample.get();
    return nullptr;
}

void Mixer::freeSample(SampleHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = samples_.begin(); it != samples_.end(); ++it) {
        if (it->first != handle)
            continue;
        for (Channel& channel : channels_)
            if (channel.sample == it->second.get()) {
                channel.active = false;
                channel.sample = nullptr;
            }
        samples_.erase(it);
        return;
    }
}

int Mixer::sampleDefaultFrequency(SampleHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const Sample* sample = sampleOf(handle);
    return sample ? sample->pcm.frequency : 0;
}

void Mixer::setSampleLooping(SampleHandle handle, bool loop) {
    std::lock_guard<std::mutex> guard(lock_);
    // playSample copies this flag into the channel, so sounds already playing keep the setting
    // they started with.
    if (Sample* sample = sampleOf(handle))
        sample->loop = loop;
}

uint64_t Mixer::stepFor(int hertz) const {
    // A 22050 Hz sound on a 44100 Hz output gets a step of 0.5, which is 1 << 31. At 0 Hz the step
    // is 0 and the sound holds its place.
    return (static_cast<uint64_t>(std::clamp(hertz, 0, kMaxFrequency)) << 32) / outputRate_;
}

int Mixer::playSample(SampleHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const Sample* sample = sampleOf(handle);
    if (!sample)
        return kNoChannel;
    // Paused channels are held by their sound; only idle ones are free.
    for (size_t index = 0; index < channels_.size(); ++index) {
        Channel& channel = channels_[index];
        if (channel.active)
            continue;
        // A new generation makes handles of the channel's previous sound stale. The count wraps to
        // 1, leaving 0 to channels not used yet.
        const uint32_t generation =
            channel.generation + 1 < kGenerationLimit ? channel.generation + 1 : 1;
        channel = Channel();
        channel.generation = generation;
        channel.sample = sample;
        channel.step = stepFor(sample->pcm.frequency);
        channel.loop = sample->loop;
        channel.active = true;
        return static_cast<int>(generation << kIndexBits) | static_cast<int>(index);
    }
    return kNoChannel;
}

Mixer::Channel* Mixer::channelOf(int handle) {
    if (handle < 0)
        return nullptr;
    const size_t index = static_cast<size_t>(handle & kIndexMask);
    const uint32_t generation = static_cast<uint32_t>(handle) >> kIndexBits;
    if (index >= channels_.size() || channels_[index].generation != generation)
        return nullptr;
    Channel* channel = &channels_[index];
    // A finished channel keeps its generation until it is reused, so its last handle passes the
    // test above and is turned away here.
    return channel->active ? channel : nullptr;
}

void Mixer::stopChannel(int handle) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Channel* channel = channelOf(handle)) {
        channel->active = false;
        channel->sample = nullptr;
    }
}

void Mixer::setChannelPaused(int handle, bool paused) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Channel* channel = channelOf(handle))
        channel->paused = paused;
}

bool Mixer::isChannelPaused(int handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const Channel* channel = channelOf(handle);
    return channel && channel->paused;
}

bool Mixer::isChannelPlaying(int handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const Channel* channel = channelOf(handle);
    return channel && !channel->paused;
}

void Mixer::setChannelVolume(int handle, int volume) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Channel* channel = channelOf(handle)) {
        channel->volume = clampVolume(volume);
        // From here on the master volume does not apply to this sound; playSample clears the flag
        // for the next one.
        channel->absoluteVolume = true;
    }
}

void Mixer::setChannelFrequency(int handle, int hertz) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Channel* channel = channelOf(handle))
        channel->step = stepFor(hertz);
}

void Mixer::setChannelPan(int handle, int pan) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Channel* channel = channelOf(handle))
        channel->pan = std::clamp(pan, 0, 255);
}

namespace {

// Adds one channel's frames to the accumulator; Frames is 1 (mono) or 2.
// Returns false when a sample that does not loop ran out.
template <int Frames>
bool mixFrames(const int16_t* data, uint64_t length, bool loop, uint64_t step, int gainLeft,
               int gainRight, uint64_t* position, int32_t* accumulator, int frames) {
    const uint64_t end = length << 32;
    uint64_t pos = *position;
    for (int i = 0; i < frames; ++i) {
        const uint64_t index = pos >> 32;
        // At its last frame a sound that does not loop blends with itself, so nothing is read past
        // the data.
        uint64_t next = index + 1;
        if (next >= length)
            next = loop ? 0 : index;  // looping ends blend into the start
        // Fifteen bits of fraction, not sixteen: two samples can differ by 65535, and that times
        // 32767 still fits an int. Halfway from 100 to 200 the fraction is 16384, giving 150.
        const int fraction = static_cast<int>((pos >> 17) & 0x7fff);
        const int16_t* a = data + index * Frames;
        const int16_t* b = data + next * Frames;
        const int left = a[0] + (((b[0] - a[0]) * fraction) >> 15);
        const int right = Frames == 2
                              ? a[Frames - 1] + (((b[Frames - 1] - a[Frames - 1]) * fraction) >> 15)
                              : left;
        accumulator[2 * i] += (left * gainLeft + 0x8000) >> 16;
        accumulator[2 * i + 1] += (right * gainRight + 0x8000) >> 16;
        pos += step;
        if (pos >= end) {
            if (!loop)
                return false;
            // A remainder, not one subtraction, since a step may be longer than the whole sound:
            // with 10 frames, position 9.5 and step 12 reach 21.5 and go on from 1.5.
            pos %= end;
        }
    }
    *position = pos;
    return true;
}

}  // namespace

void Mixer::mixChannel(Channel& channel, int32_t* accumulator, int frames) {
    const PcmSample& pcm = channel.sample->pcm;
    // A channel whose volume was not set still holds 255, so it plays at the master volume itself.
    const int volume =
        channel.absoluteVolume ? channel.volume : channel.volume * masterVolume_ / 255;
    const int gainLeft = volume * panGainLeft(channel.pan);
    const int gainRight = volume * panGainRight(channel.pan);
    const bool going =
        pcm.channels == 2
            ? mixFrames<2>(pcm.data.data(), pcm.frames(), channel.loop, channel.step, gainLeft,
                           gainRight, &channel.position, accumulator, frames)
            : mixFrames<1>(pcm.data.data(), pcm.frames(), channel.loop, channel.step, gainLeft,
                           gainRight, &channel.position, accumulator, frames);
    if (!going) {
        channel.active = false;
        channel.sample = nullptr;
    }
}

void Mixer::mix(int16_t* out, int frames) {
    if (frames <= 0)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    // The sums are 32 bits wide: 256 channels at 32768 reach about 8.4 million. Clipping waits
    // until the channels are added up, so opposite peaks can cancel.
    accumulator_.assign(static_cast<size_t>(frames) * 2, 0);
    for (Channel& channel : channels_)
        if (channel.active && !channel.paused)
            mixChannel(channel, accumulator_.data(), frames);
    for (size_t i = 0; i < accumulator_.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(accumulator_[i], -32768, 32767));
}

void Mixer::audioCallback(void* mixer, uint8_t* stream, int bytes) {
    // A frame is two 16-bit values, 4 bytes, so a block of 4096 bytes asks for 1024 frames.
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

bool decodeSample(const void* data, size_t size, PcmSample* out) {
    if (!data || !out)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The first decoder that recognises the data settles the result; if its decoding fails, the
    // other is not tried.
    for (const SampleDecoder* decoder : {&wavDecoder(), &vorbisDecoder()})
        if (decoder->recognises(bytes, size))
            return decoder->decode(bytes, size, out);
    return false;
}

namespace {
AudioKit* installedKit = nullptr;
std::mutex installLock;
}  // namespace

AudioKit& audioKit() {
    // Never destroyed: SDL's callback may still run while the process ends.
    static Mixer* mixer = new Mixer;
    std::lock_guard<std::mutex> guard(installLock);
    return installedKit ? *installedKit : *mixer;
}

// Null brings the built-in Mixer back. The kit is not owned here, so it must outlive its use; the
// returned pointer lets a caller restore the previous one.
AudioKit* installAudioKit(AudioKit* kit) {
    std::lock_guard<std::mutex> guard(installLock);
    AudioKit* previous = installedKit;
    installedKit = kit;
    return previous;
}

}  // namespace platform
