// A replay of the whole game on the real content: after the real start-up,
// from the attract preview to the main menu, into the first level of the
// normal game, through its results and back to the map. The recorded result
// holds every switch of screen state with its step, so that a change
// anywhere on the way shows.

#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/states/screen_state.h"
#include "tests/game/game_fixture.h"
#include "tests/game/replay_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using replay::line;

std::string describe(Game& game) {
    std::string out;
    line(out, "state %d", game.currentStateIndex);
    line(out, "mode %d level %d", game.mode, game.currentLevelIndex);
    line(out, "highest %d %d", game.highestLevel(0), game.highestLevel(1));
    line(out, "score %d lives %d", game.score(), game.lives());
    line(out, "level 1 ace %d gems %d", game.levelFlag(Game::kBeatAceBlock, 0, 0) ? 1 : 0,
         game.levelFlag(Game::kAllGemsBlock, 0, 0) ? 1 : 0);
    for (int i = 0; i < Game::kMenuCount; ++i) {
        Menu* menu = game.menu(i);
        if (menu && menu->state != Menu::kHidden)
            line(out, "menu %d %s", i, menu->name);
    }
    for (int i = 0; i < 3; ++i) {
        Button* node = game.widgets.mapNodes[i];
        if (node)
            line(out, "map node %d %s", i, node->isDisabled() ? "disabled" : "enabled");
    }
    return out;
}

TEST(Replay, FromTheMainMenuThroughTheFirstLevelBackToTheMap) {
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    gametest::RecordingGame* game = gametest::startRecordingGame();
    ASSERT_NE(game->screen(), nullptr);
    // The Game seeds its generator from the clock: fix it for the replay.
    seedRandom(7);

    std::string trail;
    int lastState = game->currentStateIndex;
    line(trail, "start in state %d", lastState);
    replay::play(*game, replay::readInputs(replay::path("menu_to_map.inputs")), 3250,
                 [&](int step) {
                     if (game->currentStateIndex != lastState) {
                         lastState = game->currentStateIndex;
                         line(trail, "step %d state %d", step, lastState);
                     }
                 });
    replay::compareWithRecording(trail + describe(*game), "menu_to_map.result");
    gametest::finishRecordingGame(game);
}

}  // namespace
