// How long the mixer takes to mix 32 playing channels for one second of
// output, as a share of that second, beside SDL's own SDL_MixAudio doing the
// plainer job of summing 32 ready-made buffers (no resampling, no volume
// per side).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio.h"

namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 32;
constexpr int kBlock = 1024;  // frames per device callback
constexpr int kRounds = 40;

using Clock = std::chrono::steady_clock;

platform::PcmSample tone(int frames, int channels, int rate, double step) {
    platform::PcmSample pcm;
    pcm.channels = channels;
    pcm.frequency = rate;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            pcm.data.push_back(static_cast<int16_t>(6000 * std::sin(f * step + c)));
    return pcm;
}

// Seconds taken to produce one second of output through blocks of kBlock.
template <typename MixBlock>
double secondsPerSecond(MixBlock mixBlock) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        for (int done = 0; done < kRate; done += kBlock)
            mixBlock(std::min(kBlock, kRate - done));
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    platform::Mixer mixer(kRate, kChannels);
    // A mix like the game's: samples at several rates, mono and stereo,
    // looping, with their own volumes, pans and pitches.
    const int rates[] = {22050, 11025, 44100, 16000};
    std::vector<int> channels;
    for (int i = 0; i < kChannels; ++i) {
        const platform::SampleHandle sample =
            mixer.addSample(tone(kRate / 2 + i * 97, 1 + i % 2, rates[i % 4], 0.01 * (i + 1)));
        mixer.setSampleLooping(sample, true);
        const int channel = mixer.playSample(sample);
        channels.push_back(channel);
        if (i % 3 == 0)
            mixer.setChannelVolume(channel, 40 + i * 6);
        if (i % 5 == 0)
            mixer.setChannelFrequency(channel, rates[i % 4] * 3 / 2);
        mixer.setChannelPan(channel, (i * 37) % 256);
    }
    mixer.setEffectsMasterVolume(180);

    std::vector<int16_t> out(kBlock * 2);
    const double ours = secondsPerSecond([&](int frames) { mixer.mix(out.data(), frames); });
    int playing = 0;
    for (int channel : channels)
        playing += mixer.isChannelPlaying(channel);

    // SDL's mixer on the same amount of output: 32 buffers already at the
    // output rate, summed with clipping into one.
    std::vector<std::vector<int16_t>> ready(kChannels, std::vector<int16_t>(kBlock * 2));
    for (int i = 0; i < kChannels; ++i)
        for (int s = 0; s < kBlock * 2; ++s)
            ready[i][s] = static_cast<int16_t>(6000 * std::sin(s * 0.01 * (i + 1)));
    std::vector<int16_t> sdlOut(kBlock * 2);
    const double sdl = secondsPerSecond([&](int frames) {
        std::fill(sdlOut.begin(), sdlOut.end(), 0);
        for (int i = 0; i < kChannels; ++i)
            SDL_MixAudio(reinterpret_cast<Uint8*>(sdlOut.data()),
                         reinterpret_cast<const Uint8*>(ready[i].data()), frames * 4,
                         SDL_MIX_MAXVOLUME);
    });

    std::printf(
        "mixer: %d channels (%d still playing), %d Hz stereo, blocks of %d frames, best of %d\n",
        kChannels, playing, kRate, kBlock, kRounds);
    std::printf("  ours:         %8.3f ms per second of output = %.3f%% of real time\n", ours * 1e3,
                ours * 100);
    std::printf(
        "  SDL_MixAudio: %8.3f ms per second of output = %.3f%% of real time (no resampling)\n",
        sdl * 1e3, sdl * 100);
    std::printf("  ratio ours / SDL: %.2f\n", ours / sdl);
    std::printf("  goal: under 0.5%% of real time: %s\n", ours * 100 < 0.5 ? "met" : "NOT met");
    return 0;
}
