// The mixer behind SDL's audio callback, heard through SDL's disk writer
// driver (skipped where that driver cannot be opened), and the silent start
// where no device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/audio.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/sound_test_support.h"

namespace {

std::vector<int16_t> readFrames(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

TEST(AudioOutput, PlayingChannelsReachTheDevice) {
    testsupport::ScratchFolder folder("sound-output");
    const std::filesystem::path file = folder.file("out.raw");
    testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    testsupport::ScopedEnvironment target("SDL_DISKAUDIOFILE", file.string());
    testsupport::ScopedEnvironment delay("SDL_DISKAUDIODELAY", "1");

    platform::Mixer mixer;
    platform::PcmSample pcm;
    pcm.channels = 1;
    pcm.frequency = 22050;
    pcm.data.assign(50, 10000);
    if (!mixer.init(22050, 32))
        GTEST_SKIP() << "SDL's disk audio driver is not available here";
    ASSERT_TRUE(mixer.isDeviceOpen());
    const platform::SampleHandle sample = mixer.addSample(pcm);
    mixer.setSampleLooping(sample, true);
    mixer.setChannelVolume(mixer.playSample(sample), 255);
    // The callback wrote silence until the play; on a loaded machine that may
    // be many blocks, so what is heard is counted from the play on. Whatever
    // was written before it is in the file now or still in the writer's
    // buffer (lagBytes at most).
    const auto sizeNow = [&file] {
        std::error_code ignored;
        const auto size = std::filesystem::file_size(file, ignored);
        return ignored ? std::uintmax_t{0} : size;
    };
    const std::uintmax_t silentBytes = sizeNow();

    // Wait for a good second of output after the play. The bound only ends a
    // broken run.
    const std::uintmax_t secondBytes = 22050 * 4;
    const std::uintmax_t lagBytes = 65536;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < giveUp &&
           sizeNow() < silentBytes + secondBytes + lagBytes)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    mixer.close();
    EXPECT_FALSE(mixer.isDeviceOpen());

    // Stereo 16-bit frames: silence until the play, then every sample is the
    // tone's value.
    const std::vector<int16_t> out = readFrames(file);
    size_t silent = 0;
    while (silent < out.size() && out[silent] == 0)
        ++silent;
    EXPECT_LE(silent * 2, silentBytes + lagBytes);
    for (size_t i = silent; i < out.size(); ++i)
        ASSERT_EQ(out[i], 10000) << "at sample " << i;
    EXPECT_GE((out.size() - silent) * 2, secondBytes);
}

TEST(AudioOutput, WithoutADeviceInitFailsAndTheMixerStillCounts) {
    testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "no_such_audio_driver");
    platform::Mixer mixer;
    EXPECT_FALSE(mixer.init(22050, 32));
    EXPECT_FALSE(mixer.isDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // what init opened it closed again
    EXPECT_EQ(mixer.channelCount(), 32);
    platform::PcmSample pcm;
    pcm.channels = 1;
    pcm.frequency = 22050;
    pcm.data.assign(10, 500);
    const int channel = mixer.playSample(mixer.addSample(pcm));
    EXPECT_TRUE(mixer.isChannelPlaying(channel));
    mixer.close();
    EXPECT_FALSE(mixer.isChannelPlaying(channel));
}

}  // namespace
