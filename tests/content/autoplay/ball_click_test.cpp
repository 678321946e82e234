// A newcomer's first click lands anywhere on the waiting ball. On every
// level of both modes, each with pixels of the ball's drawn disc and a world
// seed drawn on each run (printed; QUORVEL_BALL_CLICK_DRAW replays the run), a
// lone click on such a pixel, the ball then left alone, must start it
// fairly: not lost within 3 seconds, out of the band around its start's
// row within 10 seconds (no shuttling between the click's ink and a wall),
// and no level won by the click alone. scripts/click_ball_disc.sh clicks
// every pixel of every level.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/difficulty.h"
#include "tests/support/play/run_draw.h"

namespace {

// Pixels of the disc clicked on each level.
constexpr int kPixelsPerLevel = 3;
constexpr unsigned kSeedRange = 1u << 30;

using BallClick = DataFolder;

TEST_F(BallClick, AClickAnywhereOnTheWaitingBallStartsItFairly) {
    std::mt19937 draw(runDraw("QUORVEL_BALL_CLICK_DRAW"));
    const std::vector<std::pair<int, int>> disc = ballDiscPixels();
    ASSERT_EQ(197u, disc.size());
    for (bool breakout : {false, true}) {
        std::vector<AutoPlaySource> levels = modeSources(breakout);
        ASSERT_LT(0u, levels.size());
        int missing = 0;
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            levels[i].worldSeed = 1 + draw() % kSeedRange;
            for (int p = 0; p < kPixelsPerLevel; ++p) {
                const std::pair<int, int> pixel = disc[draw() % disc.size()];
                const std::string faults = clickStartFaults(levels[i], pixel.first, pixel.second);
                std::printf("%s %d world seed %u pixel (%d,%d): %s\n", modeName(breakout), i,
                            levels[i].worldSeed, pixel.first, pixel.second,
                            faults.empty() ? "fair" : faults.c_str());
                if (faults.empty())
                    continue;
                ++missing;
                ADD_FAILURE() << modeName(breakout) << " level " << i << " ("
                              << sourceName(levels[i]) << ") at world seed " << levels[i].worldSeed
                              << ", a click " << pixel.first << " px right and " << pixel.second
                              << " px down of the ball's centre: " << faults;
            }
        }
        std::printf("%s: %d of %zu clicks on the waiting ball miss a goal\n", modeName(breakout),
                    missing, levels.size() * kPixelsPerLevel);
    }
}

}  // namespace
