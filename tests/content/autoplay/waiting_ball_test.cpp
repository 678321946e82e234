// The waiting ball is the player's to launch: until the player's ink moves
// it, nothing of the level (a monster's throw, a roll, a swarm, a moving
// piece) may move it or take it. On every level of both modes, at a world
// seed drawn on each run, a minute of play with no input, or with one
// click far above the ball (a dot that does not touch it), must leave the
// ball waiting on its start with no life lost.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/run_draw.h"

namespace {

constexpr int kSteps = stepsIn(60);
constexpr int kFarClickRise = -100;  // window pixels: above the ball

struct Case {
    const char* name;
    bool breakout;
    bool farClick;  // one click 100 pixels above the ball, else no input
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << modeName(c.breakout) << " with " << c.name;
}

class WaitingBall : public DataFolder, public ::testing::WithParamInterface<Case> {};

TEST_P(WaitingBall, StaysOnItsStartUntilThePlayerLaunchesIt) {
    const Case& c = GetParam();
    const unsigned seed = runDraw("QUORVEL_WAITING_BALL_SEED");
    std::printf("world seed %u\n", seed);
    const AutoPlan plan = c.farClick ? centreClickPlan(0, kFarClickRise) : noInputPlan();
    std::vector<AutoPlaySource> levels = modeSources(c.breakout);
    ASSERT_LT(0u, levels.size());
    int taken = 0;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        levels[i].worldSeed = seed;
        const AutoPlayResult result = playPlan(levels[i], plan, kSteps);
        if (c.farClick) {
            // The click must have been given, and far from the ball.
            ASSERT_EQ(1u, result.strokes.size()) << sourceName(levels[i]);
        }
        if (result.ballsLost == 0 && result.firstBallWaits)
            continue;
        ++taken;
        ADD_FAILURE() << modeName(c.breakout) << " level " << i << " (" << sourceName(levels[i])
                      << ") at world seed " << seed << " with " << c.name << ": "
                      << (result.ballsLost > 0 ? "the waiting ball was lost at step " +
                                                     std::to_string(result.firstLossStep)
                                               : std::string("the waiting ball left its start"));
    }
    std::printf("%s with %s: the waiting ball was moved or taken on %d of %zu levels\n",
                modeName(c.breakout), c.name, taken, levels.size());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, WaitingBall,
                         ::testing::Values(Case{"no input", false, false},
                                           Case{"no input", true, false},
                                           Case{"a far click", false, true},
                                           Case{"a far click", true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(modeName(info.param.breakout)) +
                                    (info.param.farClick ? "_FarClick" : "_NoInput");
                         });

}  // namespace
