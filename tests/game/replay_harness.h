#pragma once
// Replays: a recorded input sequence fed through the App's input queue and
// Game::frame at the fixed step, and the final state compared with a stored
// result. The inputs and results live in tests/game/replays/. A result is
// recorded again only on purpose, after checking that the change in play is
// wanted, by running the replay with QUORVEL_RECORD_REPLAYS=1.
//
// An input file holds one input a line ('#' starts a comment):
//   step press|release X Y       left button
//   step move X Y                pointer motion (with the buttons held)
//   step key SYMBOL              a key pressed and released (SDL key symbol)

#include "engine/input_event.h"
#include "game/game.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace replay {

inline std::string path(const std::string& name) {
    return std::string(QUORVEL_SOURCE_DIR) + "/tests/game/replays/" + name;
}

inline std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool recording() {
    const char* flag = std::getenv("QUORVEL_RECORD_REPLAYS");
    return flag && std::string(flag) == "1";
}

struct Input {
    int step;
    std::string action;
    int a = 0, b = 0;
};

inline std::vector<Input> readInputs(const std::string& file) {
    std::vector<Input> inputs;
    std::istringstream lines(readText(file));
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

// One pass of the main loop's input: into the App's queue as the loop
// translates SDL's events.
inline void feed(Game& game, const Input& in) {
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

// Runs the steps: each pass queues its inputs, then advances the clock and
// runs the frame. afterStep (when given) sees the game after every frame.
inline void play(Game& game, const std::vector<Input>& inputs, int steps,
                 const std::function<void(int step)>& afterStep = nullptr) {
    size_t next = 0;
    for (int step = 0; step < steps; ++step) {
        game.motionX = 0;
        game.motionY = 0;
        for (; next < inputs.size() && inputs[next].step == step; ++next)
            feed(game, inputs[next]);
        game.clock += App::kStep;
        game.frame(App::kStep);
        if (afterStep)
            afterStep(step);
    }
}

inline void line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void line(std::string& out, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out += text;
    out += '\n';
}

inline void compareWithRecording(const std::string& result, const std::string& name) {
    const std::string file = path(name);
    if (recording()) {
        testsupport::writeFile(file, result);
        std::printf("recorded %s\n", file.c_str());
        return;
    }
    const std::string stored = readText(file);
    ASSERT_FALSE(stored.empty()) << "no recording at " << file;
    EXPECT_EQ(result, stored) << "the replay ended elsewhere than recorded";
}

}  // namespace replay
