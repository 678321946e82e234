// A click on the waiting ball is a fair start whenever it comes, for every
// ball. On every level of both modes, at world seeds drawn on each run
// (several a level), each of the two diagonals a click sends the ball up:
// the first ball clicked after a wait drawn from 0 to 5 s, the next ball
// after a lost one clicked as soon as it waits, the third after a drawn
// wait, each ball left alone until it is lost. No ball is lost within 3 s
// of its click, within 5 s on the first ten levels of a mode. The draw is
// printed; QUORVEL_CLICK_TIMING_DRAW replays the run. scripts/click_timing.sh
// plays every level at more seeds.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/play/click_timing.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/run_draw.h"
#include "world/levels/level.h"

namespace {

constexpr int kSeedsPerLevel = 8;
constexpr unsigned kSeedRange = 1u << 30;

struct Case {
    bool breakout;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << modeName(c.breakout);
}

class ClickTiming : public DataFolder, public ::testing::WithParamInterface<Case> {};

TEST_P(ClickTiming, NoClickedBallIsLostSoonWhateverItWaited) {
    const Case& c = GetParam();
    std::mt19937 draw(runDraw("QUORVEL_CLICK_TIMING_DRAW"));
    std::vector<AutoPlaySource> levels = modeSources(c.breakout);
    ASSERT_LT(0u, levels.size());
    int clicks = 0, newBalls = 0, failing = 0;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        for (int k = 0; k < kSeedsPerLevel; ++k) {
            levels[i].worldSeed = 1 + draw() % kSeedRange;
            const int firstWait = static_cast<int>(draw() % (kLongestClickWaitSteps + 1));
            const int laterWait = static_cast<int>(draw() % (kLongestClickWaitSteps + 1));
            const ClickTimingCheck check = checkClickTiming(levels[i], i, firstWait, laterWait);
            clicks += check.clicks;
            newBalls += check.newBalls;
            std::printf("%s %d world seed %u waits %d/%d steps: %d clicks, %d new balls: %s\n",
                        modeName(c.breakout), i, levels[i].worldSeed, firstWait, laterWait,
                        check.clicks, check.newBalls,
                        check.faults.empty() ? "fair" : check.faults.c_str());
            if (check.faults.empty())
                continue;
            ++failing;
            ADD_FAILURE() << modeName(c.breakout) << " level " << i << " (" << sourceName(levels[i])
                          << ") at world seed " << levels[i].worldSeed << ", waits of " << firstWait
                          << " and " << laterWait << " steps: " << check.faults;
        }
    }
    std::printf(
        "%s: %d of %zu level plays lose a clicked ball too soon; %d clicks, %d on new "
        "balls\n",
        modeName(c.breakout), failing, levels.size() * kSeedsPerLevel, clicks, newBalls);
    // Every level's first ball is clicked on both diagonals, and the plays
    // reach new balls: the measure played what it names.
    EXPECT_LE(static_cast<int>(levels.size()) * kSeedsPerLevel * 2, clicks);
    EXPECT_LT(0, newBalls);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClickTiming, ::testing::Values(Case{false}, Case{true}));

using StillLevels = DataFolder;

// What makes the wait cost nothing: no level moves before its launch.
TEST_F(StillLevels, EveryLevelStandsStillWhileItsBallWaits) {
    for (bool breakout : {false, true}) {
        int levels = 0;
        inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
            ++levels;
            EXPECT_FALSE(level.startActive)
                << modeName(breakout) << " level " << number << " (" << sourceName(source) << ")";
        });
        EXPECT_LT(0, levels) << modeName(breakout);
    }
}

}  // namespace
