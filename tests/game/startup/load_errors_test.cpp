// Load failures that leave the game able to run: the game starts, shows the
// first few failures one box each and counts the rest in one more box,
// rather than a box for every one.

#include "game/game.h"
#include "platform/message_box.h"
#include "tests/game/game_fixture.h"
#include "tests/game/startup/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using gametest::RecordingGame;

// The real composite images, then one more whose layers name pictures that
// do not exist: each layer fails on its own.
std::string compositesWithMissingLayers(int missing) {
    std::ifstream in(gametest::dataFolder() + "/config/compositeSurfaces.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string extra = "<compositeSurface name=\"brokenLayers\" size=\"8,8\" alpha=\"true\">\n";
    for (int i = 0; i < missing; ++i)
        extra += "<layer alphaSurface=\"missing" + std::to_string(i) + "\" position=\"0,0\"/>\n";
    extra += "</compositeSurface>\n";
    const size_t end = text.rfind("</compositeSurfaces>");
    if (end == std::string::npos)
        return std::string();
    return text.insert(end, extra);
}

TEST(GameStartUp, ShowsTheFirstFewLoadFailuresAndCountsTheRest) {
    namespace fs = std::filesystem;
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    const std::string composites = compositesWithMissingLayers(30);
    ASSERT_FALSE(composites.empty());
    testsupport::ScratchFolder scratch("load-errors");
    const fs::path copy =
        startuptest::dataCopy(scratch, "config/compositeSurfaces.xml", &composites);
    const fs::path previous = fs::current_path();
    fs::current_path(copy);

    platform::clearShownMessageBoxes();
    RecordingGame* game = gametest::startRecordingGame();
    const std::vector<platform::MessageBoxRecord> boxes = platform::shownMessageBoxes();
    ASSERT_FALSE(game->calls.empty());
    EXPECT_FLOAT_EQ(game->calls.back().fraction, 1.0f);
    EXPECT_TRUE(game->inputEnabled);
    EXPECT_TRUE(game->startFailure.empty()) << game->startFailure;
    gametest::finishRecordingGame(game);
    fs::current_path(previous);

    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back("Failed to get alphaSurface: missing" + std::to_string(i));
    expected.push_back("(25 more errors not shown)");
    std::vector<std::string> shown;
    for (const platform::MessageBoxRecord& box : boxes) {
        EXPECT_EQ(box.caption, "Error");
        shown.push_back(box.text);
    }
    EXPECT_EQ(shown, expected);
}

}  // namespace
