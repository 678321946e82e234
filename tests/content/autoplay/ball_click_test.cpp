// A newcomer's first click lands anywhere on the waiting ball or beside it.
// Every click whose ink dot reaches the ball launches it up one of two
// diagonals, so a level has two first ways, each played here at many world
// seeds rather than at many pixels. On every level of both modes, at world
// seeds drawn on each run (printed; QUORVEL_BALL_CLICK_DRAW replays the run),
// a lone click on a pixel drawn on each side of the ball's centre column,
// on its disc or beside it within the dot's reach, the ball then left alone:
// - the click launches the ball, which is not lost within 3 seconds and
//   leaves the band around its start's row within 10 seconds (no shuttling
//   between the click's ink and a wall);
// - neither launch wins more than the launch alone may: over the draws, the
//   share of a mode's plays each launch wins alone within 3,000 steps is
//   within the launch alone's limit (a quarter of them on the first levels,
//   one in twenty after them), and no level is won by one launch at so many
//   of the seeds drawn for it that a launch winning just the limit's share
//   would get there once in a thousand runs.
// scripts/click_ball_disc.sh clicks every pixel of every level, and with
// --launch-seeds measures each level's share.

#include <gtest/gtest.h>

#include <cmath>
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

// World seeds drawn for each level: more on the first ones, where a launch
// may win more often.
constexpr int kSeedsFirst = 12, kSeedsLater = 6;
// Pixels clicked lie within this many pixels of the ball's centre: inside
// the dot's reach wherever the ball's start falls between two pixels.
constexpr int kClickPixels = 15;

using BallClick = DataFolder;

// The chance of at least k wins in n plays that each win with chance p.
double binomialTail(int n, int k, double p) {
    double tail = 0;
    for (int j = k; j <= n; ++j)
        tail += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) +
                         j * std::log(p) + (n - j) * std::log1p(-p));
    return tail;
}

// The fewest wins of n plays that a launch winning just the limit's share
// reaches at most once in a thousand runs.
int tooManyWins(int n, double limit) {
    int k = 0;
    while (k <= n && binomialTail(n, k, limit) > 1e-3)
        ++k;
    return k;
}

// A pixel within kClickPixels of the centre's, on the side of its column
// that launches the ball that way.
std::pair<int, int> drawClickPixel(std::mt19937& draw, int launch) {
    std::uniform_int_distribution<int> across(-kClickPixels, kClickPixels);
    for (;;) {
        const int x = across(draw), y = across(draw);
        const bool upLeft = x > 0;
        if (x * x + y * y <= kClickPixels * kClickPixels && upLeft == (launch == kUpLeft))
            return {x, y};
    }
}

TEST_F(BallClick, AClickAnywhereOnTheWaitingBallStartsItFairly) {
    std::mt19937 draw(runDraw("QUORVEL_BALL_CLICK_DRAW"));
    for (bool breakout : {false, true}) {
        const std::vector<AutoPlaySource> levels = modeSources(breakout);
        ASSERT_LT(kFirstLevels, static_cast<int>(levels.size()));
        // Plays and wins of each launch, on the first levels and after them.
        int plays[2][kClickLaunches] = {}, wins[2][kClickLaunches] = {};
        int missing = 0;
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            const bool first = i < kFirstLevels;
            const int seeds = first ? kSeedsFirst : kSeedsLater;
            int levelWins[kClickLaunches] = {};
            for (int s = 0; s < seeds; ++s) {
                AutoPlaySource source = levels[i];
                source.worldSeed = 1 + draw() % 0xfffffffeu;
                for (int launch = 0; launch < kClickLaunches; ++launch) {
                    const std::pair<int, int> pixel = drawClickPixel(draw, launch);
                    const ClickStart start = clickStart(source, pixel.first, pixel.second);
                    ++plays[first ? 0 : 1][launch];
                    wins[first ? 0 : 1][launch] += start.won;
                    levelWins[launch] += start.won;
                    std::string faults = start.faults;
                    if (!start.reached)
                        faults += (faults.empty() ? "" : "; ") + std::string("not launched");
                    std::printf("%s %d world seed %u pixel (%d,%d), %s: %s%s\n", modeName(breakout),
                                i, source.worldSeed, pixel.first, pixel.second,
                                clickLaunchName(launch), faults.empty() ? "fair" : faults.c_str(),
                                start.won ? ", won alone" : "");
                    if (faults.empty())
                        continue;
                    ++missing;
                    ADD_FAILURE() << modeName(breakout) << " level " << i << " ("
                                  << sourceName(source) << ") at world seed " << source.worldSeed
                                  << ", a click " << pixel.first << " px right and " << pixel.second
                                  << " px down of the ball's centre: " << faults;
                }
            }
            const int tooMany = tooManyWins(seeds, clickLaunchLimit(i));
            for (int launch = 0; launch < kClickLaunches; ++launch)
                EXPECT_LT(levelWins[launch], tooMany)
                    << modeName(breakout) << " level " << i << " (" << sourceName(levels[i])
                    << ") is won by the " << clickLaunchName(launch) << " launch alone at "
                    << levelWins[launch] << " of " << seeds << " world seeds drawn";
        }
        std::printf("%s: %d clicks on or beside the waiting ball miss a goal\n", modeName(breakout),
                    missing);
        for (int group = 0; group < 2; ++group)
            for (int launch = 0; launch < kClickLaunches; ++launch) {
                const double limit = clickLaunchLimit(group == 0 ? 0 : kFirstLevels);
                const double share =
                    static_cast<double>(wins[group][launch]) / plays[group][launch];
                std::printf("%s, %s levels, %s: %d of %d plays won alone (%.1f%%, limit %.0f%%)\n",
                            modeName(breakout), group == 0 ? "first" : "later",
                            clickLaunchName(launch), wins[group][launch], plays[group][launch],
                            100 * share, 100 * limit);
                EXPECT_LE(share, limit)
                    << modeName(breakout) << ", the " << clickLaunchName(launch)
                    << " launch on the " << (group == 0 ? "first" : "later") << " levels";
            }
    }
}

}  // namespace
