// Replays (tests/game/replay_harness.h) with a seeded generator: any change
// in play, physics, the states or the dispatch shows up as a difference.
// Recorded again only on purpose:
//   QUORVEL_RECORD_REPLAYS=1 build/tests/test_game --gtest_filter='Replay.*'

#include "engine/fx/particle_system.h"
#include "engine/input_event.h"
#include "game/states/screen_state.h"
#include "tests/game/replay_harness.h"
#include "tests/game/test_game.h"
#include "tests/support/play/scripted_play.h"
#include "tests/support/scratch_folder.h"
#include "world/levels/level_xml_handler.h"
#include "world/obstacles/obstacle.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using gametest::TestGame;
using replay::line;

namespace {

// The final state as text; floats in hexadecimal, so that equal text means
// equal bits.
std::string describe(TestGame& game) {
    std::string out;
    line(out, "state %d", game.currentStateIndex);
    line(out, "score %d", game.score());
    line(out, "lives %d", game.lives());
    line(out, "levelClock %a", static_cast<double>(game.levelClock));
    line(out, "cursorIndex %d", game.cursorIndex);
    for (const std::string& name : game.namedEvents)
        line(out, "event %s", name.c_str());
    for (int s = 0; s < game.particleSystems.size(); ++s) {
        const ParticleSystem* system = game.particleSystems.at(s);
        for (uint32_t i = 0; i < system->count; ++i) {
            const Particle& p = system->particles[i];
            if (p.isFree())
                continue;
            line(out, "system %d particle %u state %d at %a %a was %a %a", s, i,
                 static_cast<int>(p.state), static_cast<double>(p.position.x),
                 static_cast<double>(p.position.y), static_cast<double>(p.previous.x),
                 static_cast<double>(p.previous.y));
        }
    }
    PlayLevel* level = game.currentLevel();
    for (int i = 0; level && i < level->obstacleCount(); ++i) {
        const Obstacle* o = level->obstacle(i);
        line(out, "obstacle %d active %d state %d", i, o->active ? 1 : 0, o->stateIndex);
    }
    return out;
}

// Two bricks over the ball start, one of them worth more; read from obstacle
// and level XML as the content files give them.
void buildFirstLevel(TestGame& game) {
    ScriptedPlay::defineObstacles(
        "<obstacles>"
        "<obstacle name=\"brick\" type=\"box\" extents=\"6,1\" breakable=\"true\">"
        "<state score=\"100\"/></obstacle>"
        "<obstacle name=\"goldBrick\" type=\"box\" extents=\"4,1\" breakable=\"true\">"
        "<state score=\"250\"/></obstacle>"
        "</obstacles>");
    testsupport::ScratchFolder folder("replay-level");
    const std::string path = folder.path() + "/levels.xml";
    testsupport::writeFile(path,
                           "<levels><level ballStart=\"0,0\" region=\"forest\" timeToBeat=\"20\">"
                           "<intro text=\"Two bricks\"/>"
                           "<obstacle name=\"brick\" origin=\"0,15\"/>"
                           "<obstacle name=\"goldBrick\" origin=\"-12,20\"/>"
                           "</level></levels>");
    LevelXMLHandler reader(&game);
    reader.loadFile(String(path.c_str()), game.levels[0], 0);
}

TEST(Replay, TheFirstLevelPlayedFromItsStart) {
    TestGame game(11);
    buildFirstLevel(game);
    ASSERT_EQ(game.levelCount(0), 1);
    game.makePlayfield();
    // Drawn when a dummy screen can be had; the picture is not compared.
    game.openScreen();
    game.inputEnabled = true;
    game.mouseX = 100;
    game.mouseY = 100;
    game.setMode(0);
    game.levelToPlay = 0;
    // The level starts as it does after the map: from the snapshot wipe.
    game.currentStateIndex = Game::kSnapshotTransitionState;
    game.switchState(Game::kLevelStartState);

    replay::play(game, replay::readInputs(replay::path("first_level.inputs")), 420);
    EXPECT_EQ(game.region, 0);
    replay::compareWithRecording(describe(game), "first_level.result");
    ObstacleXMLHandler::destroyInstance();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
