// A level file cut short under a player with saved progress: start-up ends
// naming the file, and the progress of both modes stays as it was saved, even
// when the game is then shut down politely.

#include "engine/files/file_access.h"
#include "game/game.h"
#include "tests/game/game_fixture.h"
#include "tests/game/startup/run_program.h"
#include "tests/support/scratch_folder.h"
#include "world/levels/level_xml_handler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The "<level " elements of one mode's files (those the game reads,
// modeLevelFiles) in the data folder, counted as text: the levels an intact
// folder gives that mode.
int levelElements(const fs::path& data, int mode) {
    const fs::path previous = fs::current_path();
    fs::current_path(data);
    int count = 0;
    for (const std::string& file : modeLevelFiles(mode)) {
        const std::string text = contents(nativePath(file.c_str()));
        for (size_t at = text.find("<level "); at != std::string::npos;
             at = text.find("<level ", at + 1))
            ++count;
    }
    fs::current_path(previous);
    return count;
}

// A flag string of count fields, set where index % step == 1: every value
// differs, and level 0's mark is clear for the run to earn.
std::string marks(int count, int step) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "|" : "") + (i % step == 1 ? "1" : "0");
    return text;
}

struct Cut {
    const char* file;
    int mode;     // whose level list the file fills
    int percent;  // of its bytes kept; 0 keeps one byte
};

std::ostream& operator<<(std::ostream& out, const Cut& c) {
    return out << c.file << " cut to " << (c.percent ? std::to_string(c.percent) + "%" : "1 byte");
}

class DamagedLevelFile : public ::testing::TestWithParam<Cut> {};

TEST_P(DamagedLevelFile, IsRefusedByNameAndTheSavedProgressKept) {
    const Cut c = GetParam();
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    const fs::path intact = gametest::dataFolder();
    const int levels[Game::kModeCount] = {levelElements(intact, 0), levelElements(intact, 1)};

    // An earlier run's progress: the normal game up to level 12, the breakout
    // one to its end, and marks on many levels of both.
    const struct {
        const char* name;
        std::string text;
    } saved[] = {
        {"highestLevelNormal", "12"},
        {"highestLevelBreakout", std::to_string(levels[1])},
        {"beatAceNormal", marks(levels[0], 2)},
        {"beatAceBreakout", marks(levels[1], 3)},
        {"gotAllGemsNormal", marks(levels[0], 4)},
        {"gotAllGemsBreakout", marks(levels[1], 5)},
    };
    for (const auto& value : saved)
        gametest::writeSetting(value.name, value.text.c_str());

    testsupport::ScratchFolder scratch("damaged-levels");
    const size_t size = fs::file_size(intact / c.file);
    const std::string cut =
        contents(intact / c.file).substr(0, c.percent ? size * c.percent / 100 : 1);
    const fs::path data = startuptest::dataCopy(scratch, c.file, &cut);
    const fs::path previous = fs::current_path();
    fs::current_path(data);

    gametest::RecordingGame* game = gametest::startRecordingGame();
    // The cut file is refused by name; no level of it is offered to play.
    EXPECT_NE(game->startFailure.find(fs::path(c.file).filename().string()), std::string::npos)
        << game->startFailure;
    EXPECT_LT(game->levelCount(c.mode), levels[c.mode]);
    gametest::finishRecordingGame(game);
    fs::current_path(previous);

    for (const auto& value : saved) {
        std::string text;
        ASSERT_TRUE(gametest::readSetting(value.name, &text)) << value.name;
        EXPECT_EQ(text, value.text) << value.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachMode, DamagedLevelFile,
    ::testing::Values(Cut{"config/levels_cn.xml", 0, 60}, Cut{"config/levels_cn.xml", 0, 30},
                      Cut{"config/levels_cn.xml", 0, 0}, Cut{"levelsBreak/break05.xml", 1, 60},
                      Cut{"levelsBreak/break05.xml", 1, 30}, Cut{"levelsBreak/break05.xml", 1, 0},
                      Cut{"config/levelsBreakout_cn.xml", 1, 60},
                      Cut{"config/levelsBreakout_cn.xml", 1, 30},
                      Cut{"config/levelsBreakout_cn.xml", 1, 0}),
    [](const ::testing::TestParamInfo<Cut>& info) {
        const Cut& c = info.param;
        std::string name = fs::path(c.file).stem().string();
        return name + (c.percent ? "_at_" + std::to_string(c.percent) + "_percent" : "_one_byte");
    });

}  // namespace
