// Pictures that composite images draw missing from the list: the game does
// not start half drawn; the one line names the first and counts the rest,
// and none of the boxes held back while loading is shown.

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

TEST(GameStartUp, PicturesMissingFromTheListEndItWithOneLineNamingTheFirst) {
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
    EXPECT_FALSE(game->inputEnabled);
    const std::string failure = game->startFailure;
    gametest::finishRecordingGame(game);
    fs::current_path(previous);

    // Thirty boxes held back while loading give way to the one line.
    EXPECT_NE(failure.find("lacks the picture \"missing0\" that it draws (29 more are missing)"),
              std::string::npos)
        << failure;
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
