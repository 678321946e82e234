// Replays: a recorded input sequence fed through the App's input queue and
// Game::frame at the fixed step, with a seeded generator, and the final state
// compared with a stored result. Any change in play, physics, the states or
// the dispatch shows up as a difference.
//
// The inputs and results live in tests/game/replays/. A result is recorded
// again only on purpose, after checking that the change in play is wanted:
//   QUORVEL_RECORD_REPLAYS=1 build/tests/test_game --gtest_filter='Replay.*'

#include "engine/fx/particle_system.h"
#include "engine/input_event.h"
#include "game/states/screen_state.h"
#include "tests/game/test_game.h"
#include "tests/support/play/scripted_play.h"
#include "tests/support/scratch_folder.h"
#include "world/level_xml_handler.h"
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

namespace {

std::string replayPath(const std::string& name) {
    return std::string(QUORVEL_SOURCE_DIR) + "/tests/game/replays/" + name;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool recording() {
    const char* flag = std::getenv("QUORVEL_RECORD_REPLAYS");
    return flag && std::string(flag) == "1";
}

struct Input {
    int step;
    std::string action;
    int a = 0, b = 0;
};

std::vector<Input> readInputs(const std::string& path) {
    std::vector<Input> inputs;
    std::istringstream lines(readText(path));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Input in;
        fields >> in.step >> in.action >> in.a;
        fields >> in.b;
        inputs.push_back(in);
    }
    return inputs;
}

// One pass of the main loop: the pass's input goes into the App's queue
// as the loop translates SDL's events, then the clock and the frame.
void feed(Game& game, const Input& in) {
    if (in.action == "press")
        game.onMouseDown(in.a, in.b, InputEvent::kButtonLeft);
    else if (in.action == "release")
        game.onMouseUp(in.a, in.b, InputEvent::kButtonLeft);
    else if (in.action == "move")
        game.onMouseMotion(in.a, in.b, in.a - game.mouseX, in.b - game.mouseY);
    else if (in.action == "key") {
        game.onKeyDown(in.a, 0);
        game.onKeyUp(in.a, 0);
    } else
        ADD_FAILURE() << "unknown action " << in.action;
}

void play(Game& game, const std::vector<Input>& inputs, int steps) {
    size_t next = 0;
    for (int step = 0; step < steps; ++step) {
        game.motionX = 0;
        game.motionY = 0;
        for (; next < inputs.size() && inputs[next].step == step; ++next)
            feed(game, inputs[next]);
        game.clock += App::kStep;
        game.frame(App::kStep);
    }
}

void line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string& out, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out += text;
    out += '\n';
}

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
        const ParticleSystem* system = game.particleSystems.get<ParticleSystem>(s);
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

void compareWithRecording(const std::string& result, const std::string& name) {
    const std::string path = replayPath(name);
    if (recording()) {
        testsupport::writeFile(path, result);
        std::printf("recorded %s\n", path.c_str());
        return;
    }
    const std::string stored = readText(path);
    ASSERT_FALSE(stored.empty()) << "no recording at " << path;
    EXPECT_EQ(result, stored) << "the replay ended elsewhere than recorded";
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

    play(game, readInputs(replayPath("first_level.inputs")), 420);
    EXPECT_EQ(game.region, 0);
    compareWithRecording(describe(game), "first_level.result");
    ObstacleXMLHandler::destroyInstance();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
