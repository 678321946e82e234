// The mixer, driven through its own mixing function (no audio device).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio.h"

namespace {

using platform::Mixer;
using platform::PcmSample;

// Feeds small hand-made samples to platform::Mixer and checks the numbers that mix writes, with no
// device open. A test adds a sample for a handle, plays it for a channel number, changes settings
// on that channel and pulls frames through mixFrames. Each mix call advances the channels, so the
// order and size of those calls decide what the next one returns. Constant samples show volume,
// pan and clipping, while ramps show which source frame was read. The output is interleaved
// stereo, so even indexes are left and odd ones right.
PcmSample constantSample(int frames, int16_t value, int rate = 22050) {
    PcmSample pcm;
    pcm.channels = 1;
    pcm.frequency = rate;
    pcm.data.assign(frames, value);
    return pcm;
}

PcmSample rampSample(int frames, int rate = 22050) {
    PcmSample pcm;
    pcm.channels = 1;
    pcm.frequency = rate;
    // The value gives away the position: 90 can only be frame 9. A ramp must stay below 3277
    // frames to fit 16 bits.
    for (int i = 0; i < frames; ++i)
        pcm.data.push_back(static_cast<int16_t>(i * 10));
    return pcm;
}

// Mixes frames of stereo output and returns them interleaved.
std::vector<int16_t> mixFrames(Mixer& mixer, int frames) {
    // Filled with a value that is not silence, so frames that mix failed to write would show up.
    std::vector<int16_t> out(frames * 2, 12345);
    mixer.mix(out.data(), frames);
    return out;
}

// Output frames (left channel) that are not silent.
int audibleFrames(const std::vector<int16_t>& out) {
    int n = 0;
    // Steps over the right channel. A frame whose sample value is 0 counts as silent too, so this
    // suits samples without zeros.
    for (size_t i = 0; i < out.size(); i += 2)
        n += out[i] != 0;
    return n;
}

TEST(Mixer, TwoChannelsSumAndClip) {
    struct Case {
        int16_t a, b;
        int expected;
    };
    // The sum is limited rather than wrapped: 20000 + 20000 is 40000 and comes out as 32767.
    // Opposite signs cancel to 0 with no clipping.
    const Case cases[] = {
        {1000, 2000, 3000}, {20000, 20000, 32767}, {-20000, -20000, -32768}, {30000, -30000, 0},
        {-5, 7, 2},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        mixer.playSample(mixer.addSample(constantSample(100, c.a)));
        mixer.playSample(mixer.addSample(constantSample(100, c.b)));
        // Half the sample's length, so neither channel runs out and all the frames hold the sum.
        const std::vector<int16_t> out = mixFrames(mixer, 50);
        for (int16_t v : out)
            ASSERT_EQ(v, c.expected) << c.a << " + " << c.b;
    }
}

TEST(Mixer, VolumesScaleAndZeroIsSilent) {
    struct Case {
        int master;
        int absolute;  // -1: not set
        int expected;  // output for a sample of 25500
    };
    // 25500 is 255 times 100, so a volume of v is expected to give v times 100. An absolute volume
    // replaces the master instead of multiplying with it: master 0 with absolute 200 still gives
    // 20000.
    const Case cases[] = {
        {255, -1, 25500}, {0, -1, 0},       {128, -1, 12800},  {0, 200, 20000},
        {255, 0, 0},      {64, 255, 25500}, {255, 300, 25500},  // clamped to 255
    };
    for (const Case& c : cases) {
        Mixer mixer;
        mixer.setEffectsMasterVolume(c.master);
        const int channel = mixer.playSample(mixer.addSample(constantSample(100, 25500)));
        if (c.absolute >= 0)
            mixer.setChannelVolume(channel, c.absolute);
        const std::vector<int16_t> out = mixFrames(mixer, 10);
        for (int16_t v : out)
            ASSERT_NEAR(v, c.expected, 1) << "master " << c.master << " absolute " << c.absolute;
        // A silent channel still plays and advances.
        EXPECT_TRUE(mixer.isChannelPlaying(channel));
    }
}

TEST(Mixer, MasterVolumeReachesLiveChannelsWithoutAbsoluteVolume) {
    Mixer mixer;
    const int free = mixer.playSample(mixer.addSample(constantSample(100, 10000)));
    const int fixed = mixer.playSample(mixer.addSample(constantSample(100, 5000)));
    // From here on this channel no longer follows the master volume, though the value itself
    // changes nothing audible yet.
    mixer.setChannelVolume(fixed, 255);
    EXPECT_NEAR(mixFrames(mixer, 1)[0], 15000, 1);
    mixer.setEffectsMasterVolume(0);
    // The change reaches a channel that is already playing: its 10000 drops out and the 5000 with
    // its own volume remains.
    EXPECT_NEAR(mixFrames(mixer, 1)[0], 5000, 1);
    EXPECT_TRUE(mixer.isChannelPlaying(free));
}

TEST(Mixer, LoopedPlaybackFollowsTheSampleAcrossWraps) {
    // Each output frame is the sample read at (frame x step) modulo its
    // length, blending the last frame into the first: odd rates put the wrap
    // between two source frames, and no phase may be lost at a wrap.
    std::vector<int16_t> ramp = {0, 4000, 8000, 12000, 16000};
    std::vector<int16_t> sine;  // exactly four periods
    for (int i = 0; i < 200; ++i)
        sine.push_back(static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * 4 * i / 200))));
    const std::vector<int16_t> flat(37, 10000);
    // Holds the frames by reference, so the vectors above must outlive the table.
    struct Case {
        const char* name;
        const std::vector<int16_t>& frames;
        int rate;
        int outputFrames;
        int tolerance;
    } cases[] = {
        // A constant sample must stay exactly constant: a blend towards
        // silence at the wrap would click.
        {"flat, same rate", flat, 22050, 2000, 0},
        {"flat, slower", flat, 16000, 2000, 0},
        {"flat, half rate", flat, 11025, 2000, 0},
        {"flat, faster", flat, 30000, 2000, 0},
        {"flat, double rate", flat, 44100, 2000, 0},
        {"ramp, slower", ramp, 16000, 600, 3},
        {"ramp, faster", ramp, 30000, 600, 3},
        {"ramp, a third", ramp, 7000, 600, 3},
        {"sine", sine, 13000, 3000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmSample pcm;
        pcm.channels = 1;
        pcm.frequency = c.rate;
        pcm.data = c.frames;
        Mixer mixer;
        const platform::SampleHandle sample = mixer.addSample(pcm);
        // Looping has to be set before the play, since a channel takes the mode when it starts.
        mixer.setSampleLooping(sample, true);
        const int channel = mixer.playSample(sample);
        const std::vector<int16_t> out = mixFrames(mixer, c.outputFrames);
        // Source frames advanced per output frame, for an output rate of 22050 Hz.
        const double step = static_cast<double>(c.rate) / 22050;
        const size_t length = c.frames.size();
        for (int i = 0; i < c.outputFrames; ++i) {
            // At 7000 Hz, output frame 14 reads the ramp at 14 * 7000 / 22050 = 4.44. That lies
            // between the last frame, 16000, and the first, 0, so about 8889 is expected.
            // Computing the position afresh from i keeps rounding from adding up in the expected
            // value.
            const double at = std::fmod(i * step, static_cast<double>(length));
            const size_t index = static_cast<size_t>(at);
            const double here = c.frames[index];
            const double next = c.frames[(index + 1) % length];
            const double expected = here + (next - here) * (at - static_cast<double>(index));
            ASSERT_NEAR(out[2 * i], expected, c.tolerance) << "frame " << i;
            ASSERT_EQ(out[2 * i + 1], out[2 * i]) << "frame " << i;
        }
        EXPECT_TRUE(mixer.isChannelPlaying(channel));
    }
}

TEST(Mixer, SampleThatDoesNotLoopEndsAndFreesItsChannel) {
    Mixer mixer(22050, 1);
    const platform::SampleHandle sample = mixer.addSample(constantSample(100, 4000));
    const int channel = mixer.playSample(sample);
    // With no channel free, play refuses rather than cutting off the one that sounds.
    EXPECT_EQ(mixer.playSample(sample), platform::kNoChannel);  // the one channel is busy
    const std::vector<int16_t> out = mixFrames(mixer, 300);
    // 100 source frames at the output rate give exactly 100 audible frames, and the other 200 are
    // silence.
    EXPECT_EQ(audibleFrames(out), 100);
    EXPECT_FALSE(mixer.isChannelPlaying(channel));
    EXPECT_NE(mixer.playSample(sample), platform::kNoChannel);
}

TEST(Mixer, FrequencyChangeResamples) {
    struct Case {
        int hertz;
        int audible;  // output frames of a 100-frame sample at 22050 Hz output
    };
    // The length scales by 22050 / hertz: 33075 Hz gives 66.7 frames, listed as 67, and 5512 Hz
    // gives about 400.
    const Case cases[] = {{22050, 100}, {44100, 50}, {11025, 200}, {33075, 67}, {5512, 400}};
    for (const Case& c : cases) {
        Mixer mixer;
        const int channel = mixer.playSample(mixer.addSample(constantSample(100, 3000)));
        mixer.setChannelFrequency(channel, c.hertz);
        // 1000 frames leave room for the longest case to end by itself. The tolerance of 1 allows
        // for a fractional last frame.
        EXPECT_NEAR(audibleFrames(mixFrames(mixer, 1000)), c.audible, 1) << c.hertz << " Hz";
    }
}

TEST(Mixer, DoubleFrequencyTakesEveryOtherFrameAndHalfBlendsBetween) {
    Mixer mixer;
    const int fast = mixer.playSample(mixer.addSample(rampSample(100)));
    mixer.setChannelFrequency(fast, 44100);
    std::vector<int16_t> out = mixFrames(mixer, 10);
    // At a step of 2, output frame i reads source frame 2i, whose value is 20i.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[2 * i], i * 20);

    Mixer slow;
    slow.playSample(slow.addSample(rampSample(100, 11025)));  // the sample's own rate
    out = mixFrames(slow, 10);
    // At a step of a half, odd frames fall between two source frames: frame 3 reads position 1.5,
    // halfway between 10 and 20, which is 15.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[2 * i], i * 5);
}

TEST(Mixer, StaleHandleAfterReuseDoesNothing) {
    // A handle can go stale by an explicit stop or by the sample running out, and both must retire
    // it.
    for (bool stoppedByCall : {true, false}) {
        Mixer mixer(22050, 1);
        const int first = mixer.playSample(mixer.addSample(constantSample(10, 1000)));
        if (stoppedByCall)
            mixer.stopChannel(first);
        else
            mixFrames(mixer, 20);  // runs out on its own
        // The mixer has a single channel, so this play reuses the one just freed. The number
        // returned must still differ, or the old handle would control the new sound.
        const int second = mixer.playSample(mixer.addSample(constantSample(500, 3000)));
        ASSERT_NE(second, platform::kNoChannel);
        EXPECT_NE(second, first);

        mixer.setChannelVolume(first, 0);
        mixer.setChannelFrequency(first, 1000);
        mixer.setChannelPaused(first, true);
        mixer.setChannelPan(first, 0);
        mixer.stopChannel(first);
        EXPECT_FALSE(mixer.isChannelPlaying(first));
        EXPECT_FALSE(mixer.isChannelPaused(first));
        EXPECT_TRUE(mixer.isChannelPlaying(second));
        // A volume, pan or pause that leaked through would change these values. A leaked frequency
        // would not, because the sample is constant.
        const std::vector<int16_t> out = mixFrames(mixer, 100);
        for (int16_t v : out)
            ASSERT_EQ(v, 3000);
    }
}

TEST(Mixer, HandlesThatWereNeverGivenDoNothing) {
    Mixer mixer;
    const int channel = mixer.playSample(mixer.addSample(constantSample(100, 3000)));
    // Includes near misses of the live handle: the number after it, and the same number with one
    // high bit flipped.
    for (int bogus : {-1, -100, 0, channel + 1, channel ^ (1 << 20), 0x7fffffff}) {
        mixer.stopChannel(bogus);
        mixer.setChannelPaused(bogus, true);
        EXPECT_FALSE(mixer.isChannelPlaying(bogus));
    }
    EXPECT_TRUE(mixer.isChannelPlaying(channel));
}

TEST(Mixer, PauseHoldsThePositionAndResumeContinues) {
    Mixer mixer;
    const int channel = mixer.playSample(mixer.addSample(rampSample(100)));
    std::vector<int16_t> out = mixFrames(mixer, 10);
    // Index 18 is the left side of frame 9, so ten frames have been used up.
    EXPECT_EQ(out[18], 90);

    mixer.setChannelPaused(channel, true);
    EXPECT_FALSE(mixer.isChannelPlaying(channel));  // paused does not count as playing
    EXPECT_TRUE(mixer.isChannelPaused(channel));
    out = mixFrames(mixer, 10);
    for (int16_t v : out)
        EXPECT_EQ(v, 0);

    mixer.setChannelPaused(channel, false);
    EXPECT_TRUE(mixer.isChannelPlaying(channel));
    out = mixFrames(mixer, 5);
    // Continues with frame 10, value 100: the ten silent frames mixed during the pause did not
    // move the position.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[2 * i], (10 + i) * 10);
}

TEST(Mixer, PausedChannelIsNotFree) {
    Mixer mixer(22050, 1);
    const platform::SampleHandle sample = mixer.addSample(constantSample(100, 1));
    const int channel = mixer.playSample(sample);
    mixer.setChannelPaused(channel, true);
    // A paused channel keeps its place, as otherwise it could not be resumed.
    EXPECT_EQ(mixer.playSample(sample), platform::kNoChannel);
}

TEST(Mixer, LoopModeIsTakenWhenPlayed) {
    Mixer mixer;
    const platform::SampleHandle sample = mixer.addSample(constantSample(10, 1000));
    mixer.setSampleLooping(sample, true);
    const int looped = mixer.playSample(sample);
    // Changes later plays only; the channel already looping keeps its mode.
    mixer.setSampleLooping(sample, false);
    const int once = mixer.playSample(sample);
    // Ten times the sample's length, enough for the second channel to end while the first keeps
    // wrapping.
    mixFrames(mixer, 100);
    EXPECT_TRUE(mixer.isChannelPlaying(looped));
    EXPECT_FALSE(mixer.isChannelPlaying(once));
}

TEST(Mixer, PanSendsToOneSide) {
    struct Case {
        int pan, left, right, tolerance;
    };
    // The centre, 128, leaves both sides at full level, and moving away from it lowers only the
    // far side. At 64 the right side is at about half, and the wide tolerance covers rounding of
    // the scale: 64/127 of 8000 is 4031.
    const Case cases[] = {
        {0, 8000, 0, 1}, {128, 8000, 8000, 1}, {255, 0, 8000, 1}, {64, 8000, 4000, 40}};
    for (const Case& c : cases) {
        Mixer mixer;
        mixer.setChannelPan(mixer.playSample(mixer.addSample(constantSample(10, 8000))), c.pan);
        const std::vector<int16_t> out = mixFrames(mixer, 1);
        EXPECT_NEAR(out[0], c.left, c.tolerance) << "pan " << c.pan;
        EXPECT_NEAR(out[1], c.right, c.tolerance) << "pan " << c.pan;
    }
}

TEST(Mixer, StereoSampleKeepsItsSides) {
    PcmSample pcm;
    pcm.channels = 2;
    pcm.frequency = 22050;
    pcm.data = {100, -100, 200, -200, 300, -300};
    Mixer mixer;
    mixer.playSample(mixer.addSample(pcm));
    const std::vector<int16_t> out = mixFrames(mixer, 4);
    // Exact values show that default volume and pan leave a sample unchanged. The fourth frame
    // lies past the end and is silent.
    EXPECT_EQ(out, (std::vector<int16_t>{100, -100, 200, -200, 300, -300, 0, 0}));
}

TEST(Mixer, FreeingASampleStopsItsChannels) {
    Mixer mixer;
    const platform::SampleHandle sample = mixer.addSample(constantSample(100, 1000));
    const int channel = mixer.playSample(sample);
    mixer.freeSample(sample);
    EXPECT_FALSE(mixer.isChannelPlaying(channel));
    // A freed handle is refused like one that never existed, and its frequency reads as 0.
    EXPECT_EQ(mixer.playSample(sample), platform::kNoChannel);
    EXPECT_EQ(mixer.sampleDefaultFrequency(sample), 0);
    EXPECT_EQ(audibleFrames(mixFrames(mixer, 10)), 0);
}

TEST(Mixer, CloseForgetsEverySample) {
    Mixer mixer;
    const platform::SampleHandle sample = mixer.addSample(constantSample(100, 1000));
    const int channel = mixer.playSample(sample);
    mixer.close();
    EXPECT_FALSE(mixer.isChannelPlaying(channel));
    EXPECT_EQ(mixer.playSample(sample), platform::kNoChannel);
    // The mixer can still be used after close, and samples may be added again.
    const platform::SampleHandle again = mixer.addSample(constantSample(100, 1000));
    EXPECT_NE(again, sample);  // old handles never name a new sample
}

TEST(Mixer, UnusableSamplesAreRefused) {
    Mixer mixer;
    PcmSample empty = constantSample(0, 0);
    PcmSample noRate = constantSample(10, 1, 0);
    // Twelve values make two whole frames of six channels, so the channel count is the only thing
    // wrong.
    PcmSample sixChannels = constantSample(12, 1);
    sixChannels.channels = 6;
    for (PcmSample* pcm : {&empty, &noRate, &sixChannels})
        EXPECT_EQ(mixer.addSample(*pcm), 0);
    // A null pointer with length 0 counts as a failed load.
    EXPECT_EQ(mixer.loadSample(nullptr, 0), 0);
}

}  // namespace
