// The saved settings and progress: the level-flag strings, the hint mask,
// the highest-level check, and reading and writing the whole set through
// the settings store.

#include "game/saves/saved_settings.h"
#include "engine/core/string.h"
#include "engine/files/registry_settings.h"
#include "game/saves/high_score_table.h"
#include "platform/settings_store.h"
#include "tests/game/replaced_files.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using saves::kFlagsPerBlock;

std::vector<int> setFlags(const unsigned char* block, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (block[i])
            out.push_back(i);
    return out;
}

std::string fields(int count, const char* field) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "|" : "") + field;
    return text;
}

TEST(LevelFlagText, ReadsEachFieldIntoItsLevel) {
    const std::string twoHundredAndOne = fields(kFlagsPerBlock + 1, "1");
    struct Case {
        const char* text;
        std::vector<int> expected;
    } cases[] = {
        {"1|0|1", {0, 2}},
        // Empty fields are skipped: the fields after them move up.
        {"1||1", {0, 1}},
        {"|1", {0}},
        // A field that is no number clears its flag.
        {"x|1", {1}},
        {"2|-1|0|7abc", {0, 1, 3}},
        {"", {}},
    };
    for (const Case& c : cases) {
        unsigned char block[2 * kFlagsPerBlock] = {};
        saves::flagsFromText(c.text, block);
        EXPECT_EQ(setFlags(block, 2 * kFlagsPerBlock), c.expected) << c.text;
    }
}

TEST(LevelFlagText, KeepsAtMostOneBlockAndLeavesTheRestAlone) {
    unsigned char flags[2 * kFlagsPerBlock] = {};
    saves::flagsFromText(fields(kFlagsPerBlock + 1, "1").c_str(), flags);
    EXPECT_EQ(setFlags(flags, kFlagsPerBlock).size(), static_cast<size_t>(kFlagsPerBlock));
    // Field 201 would have spilled into the next kind's block.
    EXPECT_EQ(flags[kFlagsPerBlock], 0);

    // Flags past the saved fields keep what they held.
    unsigned char block[kFlagsPerBlock] = {};
    block[0] = block[5] = 1;
    saves::flagsFromText("0|1", block);
    EXPECT_EQ(setFlags(block, kFlagsPerBlock), (std::vector<int>{1, 5}));
}

TEST(LevelFlagText, WritesOneFieldPerLevelWithoutATrailingBar) {
    unsigned char block[kFlagsPerBlock + 10] = {};
    block[0] = 1;
    block[2] = 5;  // any set byte is written as "1"
    String text;
    saves::flagsToText(block, 3, text);
    EXPECT_STREQ(text.c_str(), "1|0|1");
    saves::flagsToText(block, 1, text);
    EXPECT_STREQ(text.c_str(), "1");
    saves::flagsToText(block, 0, text);
    EXPECT_STREQ(text.c_str(), "");
    // Levels past a block's worth are not stored.
    saves::flagsToText(block, kFlagsPerBlock + 10, text);
    EXPECT_EQ(text.length(), 2 * kFlagsPerBlock - 1);
}

TEST(LevelFlagText, RoundTrips) {
    unsigned char block[kFlagsPerBlock] = {};
    for (int i = 0; i < 53; i += 3)
        block[i] = 1;
    String text;
    saves::flagsToText(block, 53, text);
    unsigned char back[kFlagsPerBlock] = {};
    saves::flagsFromText(text.c_str(), back);
    EXPECT_EQ(std::memcmp(block, back, sizeof block), 0);
}

TEST(TooltipMask, ReadsAnUnsignedDecimalIntoThirtyTwoBits) {
    const struct {
        const char* text;
        uint32_t mask;
    } cases[] = {
        {"5", 5u},
        {"4294967295", 0xffffffffu},
        // Wider values keep their low bits.
        {"4294967296", 0u},
        {"4294967301", 5u},
        {"x", 0u},
        {"", 0u},
        {nullptr, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saves::tooltipMaskFromText(c.text), c.mask) << (c.text ? c.text : "(null)");
}

TEST(HighestLevel, StaysUpToTheLevelCountAndFallsBackPastIt) {
    const struct {
        int saved, count, kept;
    } cases[] = {{53, 53, 53}, {54, 53, 0}, {52, 53, 52}, {0, 0, 0}, {1, 0, 0}, {0, 53, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(saves::checkedHighestLevel(c.saved, c.count), c.kept)
            << c.saved << " of " << c.count;
}

TEST(HighestLevel, OnePastThisRunsListIsSavedAgainUntilTheRunPassesIt) {
    const struct {
        int current, saved, count, written;
    } cases[] = {
        {0, 12, 0, 12},    // no level of the mode could be read
        {10, 12, 10, 12},  // the run reached the last level it had
        {0, 54, 53, 54},   // one level fewer than when it was saved
        {9, 5, 20, 9},     // within the list the run's own value counts
        {3, 20, 20, 3},    // as it does at the list's end
        {0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saves::highestLevelToSave(c.current, c.saved, c.count), c.written)
            << c.current << " now, " << c.saved << " saved, " << c.count << " levels";
}

// The whole set through a settings store on a private root.
class SavedProgress : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUORVEL_SETTINGS_DIR", root.path().c_str(), 1);
        progress.levelFlags = flags;
        progress.highestLevel = highest;
        progress.tooltipSeen = &tooltip;
        HighScoreTable::destroyInstances();
    }
    void TearDown() override { HighScoreTable::destroyInstances(); }

    void write(const char* name, const char* text) {
        auto key = platform::SettingsStore::open(platform::SettingsRoot::kUser,
                                                 "Software\\Dorrowby\\Quorvel", true);
        key->setText(name, text, std::strlen(text));
    }
    void read() {
        RegistrySettings settings;
        settings.open("Quorvel");
        saves::readProgress(settings, progress);
    }

    // A value as the store holds it now; "(missing)" when absent.
    std::string stored(const char* name) {
        auto key = platform::SettingsStore::open(platform::SettingsRoot::kUser,
                                                 "Software\\Dorrowby\\Quorvel", false);
        char buffer[1024];
        size_t count = sizeof buffer;
        if (!key || !key->queryValue(name, buffer, &count))
            return "(missing)";
        return std::string(buffer, count > 0 && buffer[count - 1] == '\0' ? count - 1 : count);
    }

    testsupport::ScratchFolder root{"saved"};
    unsigned char flags[saves::kLevelFlagBytes] = {};
    int highest[2] = {0, 0};
    uint32_t tooltip = 0;
    saves::Progress progress;
};

TEST_F(SavedProgress, NothingSavedKeepsTheDefaults) {
    tooltip = 7;
    read();
    EXPECT_EQ(tooltip, 7u);
    EXPECT_EQ(highest[0], 0);
    EXPECT_EQ(setFlags(flags, saves::kLevelFlagBytes), std::vector<int>{});
    EXPECT_FALSE(progress.scoresSaved[0]);
    EXPECT_FALSE(progress.scoresSaved[1]);
}

TEST_F(SavedProgress, ReadsEveryValueIntoItsPlace) {
    write("highScoresNormal", "900|500");
    write("highestLevelNormal", "12");
    write("highestLevelBreakout", "3");
    write("tooltip", "4294967301");
    write("beatAceNormal", "1|0|1");
    write("beatAceBreakout", "0|1");
    write("gotAllGemsNormal", "1||1");
    write("gotAllGemsBreakout", "x|1");
    write("musicVolume", "100");
    write("soundVolume", "loud");
    read();
    EXPECT_TRUE(progress.scoresSaved[0]);
    EXPECT_FALSE(progress.scoresSaved[1]);
    EXPECT_STREQ(HighScoreTable::instance(0)->scoreText(0), "900");
    EXPECT_STREQ(HighScoreTable::instance(0)->scoreText(2), "0");
    EXPECT_EQ(highest[0], 12);
    EXPECT_EQ(highest[1], 3);
    EXPECT_EQ(tooltip, 5u);
    EXPECT_EQ(setFlags(flags, saves::kLevelFlagBytes),
              (std::vector<int>{0, 2, kFlagsPerBlock + 1, 2 * kFlagsPerBlock,
                                2 * kFlagsPerBlock + 1, 3 * kFlagsPerBlock + 1}));
    RegistrySettings settings;
    settings.open("Quorvel");
    EXPECT_EQ(saves::readVolume(settings, "musicVolume"), 100);
    EXPECT_EQ(saves::readVolume(settings, "soundVolume"), 64);
    EXPECT_EQ(saves::readVolume(settings, "noSuchVolume"), 64);
}

TEST_F(SavedProgress, WritesEveryValueInOrderAndReadsItBack) {
    HighScoreTable::instance(0)->fromString("900|500");
    HighScoreTable::instance(1)->fromString("7");
    flags[0] = flags[2] = 1;
    flags[kFlagsPerBlock + 1] = 1;
    flags[3 * kFlagsPerBlock + 2] = 1;
    highest[0] = 2;
    highest[1] = 1;
    tooltip = 0x80000001u;
    progress.musicVolume = 10;
    progress.soundVolume = 20;
    const int levelCounts[2] = {3, 4};

    const std::vector<std::string> names = gametest::filesReplacedBy([&] {
        RegistrySettings settings;
        settings.open("Quorvel");
        saves::writeProgress(settings, progress, levelCounts);
    });
    ASSERT_EQ(names.size(), 12u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], saves::kSavedValueNames[i]) << "value " << i;

    const struct {
        const char* name;
        const char* text;
    } expected[] = {
        {"highScoresNormal", "900|500|0|0|0|0"},
        {"highScoresBreakout", "7|0|0|0|0|0"},
        {"musicVolume", "10"},
        {"soundVolume", "20"},
        {"fullScreen", "0"},
        {"highestLevelNormal", "2"},
        {"highestLevelBreakout", "1"},
        {"beatAceNormal", "1|0|1"},
        {"beatAceBreakout", "0|1|0|0"},
        {"gotAllGemsNormal", "0|0|0"},
        {"gotAllGemsBreakout", "0|0|1|0"},
        {"tooltip", "2147483649"},
    };
    auto key = platform::SettingsStore::open(platform::SettingsRoot::kUser,
                                             "Software\\Dorrowby\\Quorvel", false);
    ASSERT_NE(key, nullptr);
    for (const auto& e : expected) {
        char buffer[1024];
        size_t count = sizeof buffer;
        ASSERT_TRUE(key->queryValue(e.name, buffer, &count)) << e.name;
        EXPECT_STREQ(buffer, e.text) << e.name;
    }

    unsigned char before[saves::kLevelFlagBytes];
    std::memcpy(before, flags, sizeof flags);
    std::memset(flags, 0, sizeof flags);
    highest[0] = highest[1] = 0;
    tooltip = 0;
    HighScoreTable::destroyInstances();
    read();
    EXPECT_EQ(std::memcmp(before, flags, sizeof flags), 0);
    EXPECT_EQ(highest[0], 2);
    EXPECT_EQ(highest[1], 1);
    EXPECT_EQ(tooltip, 0x80000001u);
    EXPECT_STREQ(HighScoreTable::instance(1)->scoreText(0), "7");
}

// A run whose level files gave fewer levels than the saved progress names
// (a file missing or cut short) saves the marks of the levels it has and
// leaves the others, and the highest level, as they were.
TEST_F(SavedProgress, KeepsTheProgressOfLevelsTheRunDidNotLoad) {
    const std::string manyMarks = fields(250, "1");
    const struct {
        const char* saved;     // null: no value saved
        int levelCount;        // of both modes in this run
        const char* runMarks;  // the run's flags of its levels, as '1' and '0'
        std::string written;
    } cases[] = {
        {"0|1|0|1|1", 3, "110", "1|1|0|1|1"},
        {"1|0|1", 0, "", "1|0|1"},
        // The run's marks of its own levels are what it saves.
        {"1|1", 2, "00", "0|0"},
        {"1", 4, "1001", "1|0|0|1"},
        {nullptr, 2, "01", "0|1"},
        {nullptr, 0, "", ""},
        {"1||1", 1, "1", "1|1"},
        {manyMarks.c_str(), 0, "", fields(kFlagsPerBlock, "1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved ? c.saved : "(none)") + " saved, " +
                     std::to_string(c.levelCount) + " levels");
        testsupport::ScratchFolder store("saved-levels");
        setenv("QUORVEL_SETTINGS_DIR", store.path().c_str(), 1);
        std::memset(flags, 0, sizeof flags);
        for (const saves::FlagValue& value : saves::kFlagValues) {
            if (c.saved)
                write(value.name, c.saved);
            for (int i = 0; c.runMarks[i]; ++i)
                flags[value.blockStart + i] = c.runMarks[i] == '1';
        }
        write("highestLevelNormal", "12");
        write("highestLevelBreakout", "3");
        highest[0] = 0;
        highest[1] = c.levelCount;
        const int levelCounts[2] = {c.levelCount, c.levelCount};
        {
            RegistrySettings settings;
            settings.open("Quorvel");
            EXPECT_TRUE(saves::writeProgress(settings, progress, levelCounts));
        }
        for (const saves::FlagValue& value : saves::kFlagValues)
            EXPECT_EQ(stored(value.name), c.written) << value.name;
        // Past every list here: kept. The breakout one is within the longer
        // lists, where the run's own value counts.
        EXPECT_EQ(stored("highestLevelNormal"), "12");
        EXPECT_EQ(stored("highestLevelBreakout"), std::to_string(std::max(c.levelCount, 3)));
    }
    setenv("QUORVEL_SETTINGS_DIR", root.path().c_str(), 1);
}

}  // namespace
