// The mixer behind SDL's audio callback, heard through SDL's disk writer
// driver (skipped where that driver cannot be opened).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "sound_test_support.h"

namespace {

// Sets an environment value for the test's length and puts the old one back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

std::vector<int16_t> readFrames(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

TEST(AudioOutput, PlayingChannelsReachTheDevice) {
    soundtest::TempFolder folder("output");
    const std::filesystem::path file = folder.path() / "out.raw";
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment target("SDL_DISKAUDIOFILE", file.string());
    ScopedEnvironment delay("SDL_DISKAUDIODELAY", "1");

    platform::Mixer mixer;
    platform::PcmSample pcm;
    pcm.channels = 1;
    pcm.frequency = 22050;
    pcm.data.assign(50, 10000);
    if (!mixer.init(22050, 32)) GTEST_SKIP() << "SDL's disk audio driver is not available here";
    ASSERT_TRUE(mixer.isDeviceOpen());
    const platform::SampleHandle sample = mixer.addSample(pcm);
    mixer.setSampleLooping(sample, true);
    mixer.setChannelVolume(mixer.playSample(sample), 255);

    // Wait (bounded) until the callback has written a good second of output.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp &&
           (!std::filesystem::exists(file) || std::filesystem::file_size(file) < 22050 * 4 + 16384))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    mixer.close();
    EXPECT_FALSE(mixer.isDeviceOpen());

    // Stereo 16-bit frames: after the first blocks (written before the play)
    // every sample is the tone's value.
    const std::vector<int16_t> out = readFrames(file);
    ASSERT_GE(out.size(), 22050u * 2);
    size_t heard = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 0 && heard == 0) continue;
        ASSERT_EQ(out[i], 10000) << "at sample " << i;
        ++heard;
    }
    EXPECT_GE(heard, 22050u * 2 - 8192);
}

}  // namespace
