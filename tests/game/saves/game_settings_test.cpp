// The Game's side of the saved flags: each block and mode lands in its own
// part of the 800 level flags, and is written over the mode's level list.

#include "engine/core/string.h"
#include "game/game.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<int> setBytes(const Game& game) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(sizeof game.levelFlags); ++i)
        if (game.levelFlags[i])
            out.push_back(i);
    return out;
}

TEST(GameLevelFlags, EachBlockAndModeReadsIntoItsOwnPart) {
    const struct {
        int block, mode;
        std::vector<int> bytes;
    } cases[] = {
        {Game::kBeatAceBlock, 0, {0, 2}},
        {Game::kBeatAceBlock, 1, {200, 202}},
        {Game::kAllGemsBlock, 0, {400, 402}},
        {Game::kAllGemsBlock, 1, {600, 602}},
        // Neither a block nor a mode of the game: nothing changes.
        {Game::kBeatAceBlock, 2, {}},
        {Game::kAllGemsBlock, -1, {}},
        {1, 0, {}},
    };
    for (const auto& c : cases) {
        Game game;
        game.readLevelFlags(c.block, c.mode, String("1|0|1"));
        EXPECT_EQ(setBytes(game), c.bytes) << c.block << " " << c.mode;
    }
}

TEST(GameLevelFlags, AreWrittenOverTheModesLevelList) {
    Game game;
    for (int i = 0; i < 3; ++i)
        game.levels[1].emplace_back(new PlayLevel);
    game.setLevelFlag(Game::kAllGemsBlock, 1, 1, true);
    // A flag past the list is not written.
    game.setLevelFlag(Game::kAllGemsBlock, 1, 5, true);
    String text;
    game.writeLevelFlags(Game::kAllGemsBlock, 1, text);
    EXPECT_STREQ(text.c_str(), "0|1|0");
    game.writeLevelFlags(Game::kAllGemsBlock, 0, text);
    EXPECT_STREQ(text.c_str(), "");
    game.writeLevelFlags(7, 1, text);
    EXPECT_STREQ(text.c_str(), "");
}

}  // namespace
