// The values the game keeps in its settings store so far: the two volumes
// (read while loading, written at shut-down) and the window mode (written
// only), on a private settings root.

#include "engine/core/string.h"
#include "engine/sound/sound_manager.h"
#include "game/game.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// Gives each test a settings root of its own and both volumes at 64. The volumes belong to the
// process, not to the Game, so they are put back after the test as well, or a later test would
// start with whatever this one left. The tests open the store themselves.
class GameSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // The Game member is already constructed when this runs, so the variable is set before a
        // test opens the store but after the constructor. setenv copies the text, so the temporary
        // string may go; the 1 replaces a value left by an earlier test.
        setenv("QUORVEL_SETTINGS_DIR", gametest::makeTempFolder("settings").c_str(), 1);
        setMusicVolume(64);
        setSoundVolume(64);
    }
    void TearDown() override {
        setMusicVolume(64);
        setSoundVolume(64);
    }
    Game game;
};

struct VolumeCase {
    const char* saved;  // null: no value stored
    int expected;
};

std::ostream& operator<<(std::ostream& out, const VolumeCase& c) {
    return out << (c.saved ? c.saved : "(none)") << " -> " << c.expected;
}

// Adds the parameter to the existing fixture; TEST_P needs both a Test and a WithParamInterface.
class SavedVolume : public GameSettings, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SavedVolume, ReachesBothVolumesAsItsLeadingNumberOr64) {
    const VolumeCase c = GetParam();
    // Start from other values, so that a volume left alone shows.
    setMusicVolume(5);
    setSoundVolume(5);
    // A null case writes nothing, which keeps a missing value apart from the stored empty text;
    // both must give 64, not the 5 set above.
    if (c.saved) {
        gametest::writeSetting("musicVolume", c.saved);
        gametest::writeSetting("soundVolume", c.saved);
    }
    game.settings.open("Quorvel");
    game.loadVolumes();
    EXPECT_EQ(musicVolume(), c.expected);
    EXPECT_EQ(soundVolume(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, SavedVolume,
                         ::testing::Values(VolumeCase{nullptr, 64}, VolumeCase{"0", 0},
                                           VolumeCase{"100", 100}, VolumeCase{"255", 255},
                                           VolumeCase{" 42", 42}, VolumeCase{"7 dB", 7},
                                           VolumeCase{"", 64}, VolumeCase{"loud", 64}),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) {
                             const VolumeCase& c = info.param;
                             std::string name = c.saved ? "saved_" : "nothing_saved";
                             if (c.saved && !*c.saved)
                                 name += "empty";
                             // Turns each character that a test name cannot hold into an
                             // underscore: "7 dB" becomes saved_7_dB_gives_7. The loop ends at
                             // once for null and for empty text. The cast matters because isalnum
                             // is undefined for negative values.
                             for (const char* p = c.saved; p && *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_gives_" + std::to_string(c.expected);
                         });

TEST_F(GameSettings, EachVolumeIsReadUnderItsOwnName) {
    // Two different numbers, so that swapped names or one value used for both would show.
    gametest::writeSetting("musicVolume", "30");
    gametest::writeSetting("soundVolume", "200");
    game.settings.open("Quorvel");
    game.loadVolumes();
    EXPECT_EQ(musicVolume(), 30);
    EXPECT_EQ(soundVolume(), 200);
}

// The first three fields are set before saving; the three texts are what the store must then hold.
struct SaveCase {
    int music;
    int sound;
    bool fullScreen;
    const char* musicText;
    const char* soundText;
    const char* fullScreenText;
};

std::ostream& operator<<(std::ostream& out, const SaveCase& c) {
    return out << c.music << "/" << c.sound << "/" << (c.fullScreen ? "full" : "window");
}

class SavedOnShutdown : public GameSettings, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavedOnShutdown, WritesDecimalVolumesAndTheWindowModeAsOneOrZero) {
    const SaveCase c = GetParam();
    setMusicVolume(c.music);
    setSoundVolume(c.sound);
    game.fullScreen = c.fullScreen;
    game.settings.open("Quorvel");
    game.saveSettings();
    game.settings.close();

    std::string text;
    ASSERT_TRUE(gametest::readSetting("musicVolume", &text));
    EXPECT_EQ(text, c.musicText);
    // The same string is reused, so a failed read has to end the test: in the 64 and 64 case the
    // text left from the music volume would otherwise pass as the sound volume.
    ASSERT_TRUE(gametest::readSetting("soundVolume", &text));
    EXPECT_EQ(text, c.soundText);
    ASSERT_TRUE(gametest::readSetting("fullScreen", &text));
    EXPECT_EQ(text, c.fullScreenText);
}

INSTANTIATE_TEST_SUITE_P(Values, SavedOnShutdown,
                         ::testing::Values(SaveCase{64, 64, false, "64", "64", "0"},
                                           SaveCase{0, 255, true, "0", "255", "1"},
                                           SaveCase{131, 7, false, "131", "7", "0"}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             const SaveCase& c = info.param;
                             // Gives names such as music0_sound255_full_screen.
                             return "music" + std::to_string(c.music) + "_sound" +
                                    std::to_string(c.sound) +
                                    (c.fullScreen ? "_full_screen" : "_window");
                         });

TEST_F(GameSettings, SavedVolumesComeBackOnTheNextStart) {
    setMusicVolume(90);
    setSoundVolume(15);
    game.settings.open("Quorvel");
    game.saveSettings();
    game.settings.close();

    // Without this reset the volumes would still be 90 and 15 from above, and the checks would
    // pass even if nothing were read.
    setMusicVolume(64);
    setSoundVolume(64);
    // A second Game in the same process plays the next start, reading from the same settings root
    // after the first one's store was closed.
    Game next;
    next.settings.open("Quorvel");
    next.loadVolumes();
    EXPECT_EQ(musicVolume(), 90);
    EXPECT_EQ(soundVolume(), 15);
}

}  // namespace
