// A page that teaches one piece must not be the hardest of its stretch: the
// automated player, with a set of plans drawn at random on each run, wins it
// with the piece at least as often as the median of the five levels around
// it (itself among them), and never without the piece. The shares are
// samples: a page falls short only when it lies under the median by more
// than twice the sampling error of the difference, so that a page as easy
// as its stretch passes whatever the draw and one that is clearly harder
// fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/difficulty.h"
#include "tests/support/play/run_draw.h"
#include "world/levels/level.h"

namespace {

using ShippedLevels = DataFolder;

// Plans per level.
constexpr int kPlans = 96;
constexpr int kAround = 2;  // levels on each side of the page

// Twice the sampling error of the difference of two shares of kPlans plays.
double allowance(double a, double b) {
    return 2 * std::sqrt((a * (1 - a) + b * (1 - b)) / kPlans);
}

TEST_F(ShippedLevels, APageThatTeachesOnePieceIsNoHarderThanTheLevelsAroundIt) {
    const unsigned draw = runDraw("QUORVEL_TEACHING_PAGE_DRAW");
    const std::vector<AutoPlan> plans = seededPlans(draw, kPlans);
    int pages = 0;
    for (bool breakout : {false, true}) {
        const std::vector<AutoPlaySource> levels = modeSources(breakout);
        const int count = static_cast<int>(levels.size());
        ASSERT_LT(2 * kAround, count);
        std::map<int, std::string> taught;  // page number -> the one piece it teaches
        for (int number = 0; number < count; ++number) {
            const std::string kinds = levelAttribute(levels[number], "teaches");
            if (!kinds.empty() && kinds.find(' ') == std::string::npos)
                taught[number] = kinds;
        }
        std::map<int, double> share;  // measured once per level
        auto shareOf = [&](int number) {
            if (!share.count(number))
                share[number] = measureLevel(levels[number], plans).winShare();
            return share[number];
        };
        for (const auto& [page, piece] : taught) {
            ++pages;
            const int first = std::clamp(page - kAround, 0, count - 1 - 2 * kAround);
            std::vector<double> around;
            for (int number = first; number <= first + 2 * kAround; ++number)
                around.push_back(shareOf(number));
            std::sort(around.begin(), around.end());
            const double median = around[kAround];
            AutoPlaySource without = levels[page];
            without.withoutKinds = {piece};
            const LevelDifficulty bare = measureLevel(without, plans);
            std::printf(
                "%s level %d teaching %s: won by %.0f%% of %d plans (median of levels "
                "%d to %d: %.0f%%); without it %d wins\n",
                modeName(breakout), page, piece.c_str(), 100 * shareOf(page), kPlans, first,
                first + 2 * kAround, 100 * median, bare.wins);
            EXPECT_GE(shareOf(page), median - allowance(shareOf(page), median))
                << modeName(breakout) << " level " << page << " teaching " << piece
                << " is harder than the levels around it, draw " << draw;
            EXPECT_EQ(0, bare.wins) << modeName(breakout) << " level " << page << " is won without "
                                    << piece << ", draw " << draw;
        }
    }
    EXPECT_LT(0, pages) << "no page teaches one piece";
}

}  // namespace
