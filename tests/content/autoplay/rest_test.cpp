// No level is a rest among its neighbours (restLevels' rule): the
// automated player plays a set of plans drawn at random on each run, each
// at its own world seed drawn too, on every level of a mode. The shares are
// samples, so a level breaks the rule here only when it lies over both of
// the rule's bounds by more than kSigmas times the sampling error of that
// difference: a level within the rule passes whatever the draw, and a
// clear rest (a share near 0.8 among neighbours near 0.15, as a level whose
// hazards were all cleared away) fails.
// scripts/measure_difficulty.sh judges the rule on the shares themselves,
// with many more plans.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/difficulty.h"
#include "tests/support/play/run_draw.h"

namespace {

// Plans per level: the normal mode's 103 levels take about two minutes of
// one core, breakout's less. With 40, a level at 0.75 among neighbours at
// 0.12 lies six errors over its bound; with four errors allowed, a level
// at the bound itself fails at fewer than 4 in 100,000 runs.
constexpr int kPlans = 40;
constexpr double kSigmas = 4.0;

// The variance of one plan's win on a level won `wins` times in kPlans,
// pulled towards a half so that a level never or always won keeps an error.
double planVariance(int wins) {
    const double p = (wins + 2.0) / (kPlans + 4.0);
    return p * (1 - p);
}

// How far the level's share lies over each bound of the rule, in sampling
// errors of that difference (the lesser of the two): over kSigmas only for
// a level clearly a rest.
double restErrors(const std::vector<LevelDifficulty>& levels, int level) {
    std::vector<double> shares;
    for (const LevelDifficulty& l : levels)
        shares.push_back(l.winShare());
    const double around = neighbourShare(shares, level);
    const std::vector<int> others = neighbourLevels(level, static_cast<int>(levels.size()));
    double aroundVariance = 0;  // of the neighbours' sum, per plan
    for (int other : others)
        aroundVariance += planVariance(levels[other].wins);
    const double count = static_cast<double>(others.size());
    // The variances of the neighbours' mean share and of the level's own.
    const double meanVariance = aroundVariance / (count * count * kPlans);
    const double own = planVariance(levels[level].wins) / kPlans;
    const double overFactor = (shares[level] - kRestFactor * around) /
                              std::sqrt(own + kRestFactor * kRestFactor * meanVariance);
    const double overExcess =
        (shares[level] - around - kRestExcess) / std::sqrt(own + meanVariance);
    return std::min(overFactor, overExcess);
}

class RestRule : public DataFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(RestRule, NoLevelIsARestAmongItsNeighbours) {
    const bool breakout = GetParam();
    const unsigned draw = runDraw("QUORVEL_REST_DRAW");
    std::mt19937 random(draw);
    const std::vector<AutoPlan> plans = seededPlans(random(), kPlans);
    std::vector<unsigned> worldSeeds;
    for (int k = 0; k < kPlans; ++k)
        worldSeeds.push_back(random() | 1u);
    const std::vector<AutoPlaySource> sources = modeSources(breakout);
    ASSERT_LT(2 * kRestNeighbours, static_cast<int>(sources.size()));
    std::vector<LevelDifficulty> levels;
    for (const AutoPlaySource& source : sources)
        levels.push_back(measureLevel(source, plans, 3000, worldSeeds));
    std::vector<double> shares;
    for (const LevelDifficulty& l : levels)
        shares.push_back(l.winShare());
    for (int level = 0; level < static_cast<int>(levels.size()); ++level) {
        const double around = neighbourShare(shares, level);
        const double errors = restErrors(levels, level);
        std::printf(
            "%s %d: won by %d of %d plans against %.2f around it (bound %.2f, %+.1f errors)\n",
            modeName(breakout), level, levels[level].wins, kPlans, around, restBound(around),
            errors);
        EXPECT_LE(errors, kSigmas)
            << modeName(breakout) << " level " << level << " (" << sourceName(sources[level])
            << ") is a rest: won by " << shares[level] << " against " << around
            << " around it, draw " << draw;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RestRule, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(modeName(info.param));
                         });

}  // namespace
