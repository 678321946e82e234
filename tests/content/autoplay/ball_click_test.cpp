// A newcomer's first click: on the waiting ball's centre, or on any pixel
// within 5 of it, with no stroke drawn after it. On every level of both
// modes, at a world seed drawn on each run, the ball so launched must leave
// the band of 3 world units around its start's row within 10 seconds (or be
// lost, which other goals limit): a ball that shuttles between the click's
// ink dot and a side wall looks like a broken game.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/run_draw.h"

namespace {

constexpr int kClickReach = 5;    // pixels from the ball's centre
constexpr float kRowBand = 3.0f;  // world units above or below the start's row
constexpr int kSteps = 303;       // 10 seconds of fixed steps
constexpr unsigned kSeedRange = 1000;

using StartRow = DataFolder;

TEST_F(StartRow, ABallClickedNearItsCentreLeavesItsStartRow) {
    std::mt19937 draw(runDraw("QUORVEL_START_ROW_DRAW"));
    const unsigned seed = 1 + draw() % kSeedRange;
    std::printf("world seed %u\n", seed);
    std::vector<std::pair<int, int>> clicks;
    for (int y = -kClickReach; y <= kClickReach; ++y)
        for (int x = -kClickReach; x <= kClickReach; ++x)
            if (x * x + y * y <= kClickReach * kClickReach)
                clicks.emplace_back(x, y);
    for (bool breakout : {false, true}) {
        std::vector<AutoPlaySource> levels = modeSources(breakout);
        ASSERT_LT(0u, levels.size());
        int trapping = 0;
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            levels[i].worldSeed = seed;
            std::string trapped;
            for (const auto& click : clicks) {
                const AutoPlayResult result =
                    playPlan(levels[i], centreClickPlan(click.first, click.second), kSteps);
                if (result.firstLossStep >= 0 || result.firstBallRowReach > kRowBand)
                    continue;
                trapped +=
                    " (" + std::to_string(click.first) + "," + std::to_string(click.second) + ")";
            }
            if (trapped.empty())
                continue;
            ++trapping;
            ADD_FAILURE() << modeName(breakout) << " level " << i << " (" << sourceName(levels[i])
                          << ") at world seed " << seed
                          << ": the ball stays in its start's row for 10 s after a click at"
                          << trapped << " pixels from its centre";
        }
        std::printf("%s: %d of %zu levels keep a ball clicked near its centre in its row\n",
                    modeName(breakout), trapping, levels.size());
    }
}

}  // namespace
