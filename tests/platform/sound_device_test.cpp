// The sound library's own error output, kept from the terminal.

#include "platform/sound_device.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Opening an unknown device makes ALSA report errors. Once keepSoundLibraryQuiet has run they must
// stay off stderr, and soundDeviceProblem must give them as one line naming the device.
TEST(SoundDevice, TheSoundLibrarysErrorsAreKeptInsteadOfWritten) {
    platform::keepSoundLibraryQuiet();
    testing::internal::CaptureStderr();
    snd_pcm_t* pcm = nullptr;
    const int opened =
        snd_pcm_open(&pcm, "quorvel_no_such_device", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    const std::string written = testing::internal::GetCapturedStderr();
    // Closed before the assertion, which would otherwise leave the test with the device open.
    if (opened == 0)
        snd_pcm_close(pcm);
    ASSERT_LT(opened, 0) << "a device of that name exists here";
    EXPECT_EQ(written, "");
    const std::string problem = platform::soundDeviceProblem();
    EXPECT_NE(problem.find("quorvel_no_such_device"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

}  // namespace
