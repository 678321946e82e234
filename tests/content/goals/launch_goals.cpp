// What the shipped levels give away to a ball launched and left alone, read
// from the built data folder as the game reads it. A ball clicked on its
// centre (as the first level's hint asks), or a pixel beside it, lives its
// first two seconds on every level of both modes, at one of the world seeds
// drawn on each run. On a sample of levels, each at a world seed drawn too,
// evenly spaced launch directions turned by an offset drawn on each run, and
// the centre click, win alone no more often than the goals allow. Each test
// prints its draw; QUORVEL_LAUNCH_DRAW set to it replays the run.
// scripts/measure_launch_alone.sh measures every level at every seed.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/difficulty.h"
#include "tests/support/play/run_draw.h"

namespace {

// Levels of each mode the sweep samples, each at a world seed drawn too:
// one of the first ones, the rest from the levels after them.
constexpr int kSampleFirst = 1, kSampleLater = 1;

struct Sampled {
    bool breakout;
    int level;
    AutoPlaySource source;  // at the world seed drawn
};

using LaunchAlone = DataFolder;

// A world seed of the measure's (the first seconds hardly depend on it).
unsigned drawSeed(std::mt19937& draw) {
    return launchSeeds()[draw() % launchSeeds().size()];
}

TEST_F(LaunchAlone, ABallClickedOnItsCentreLivesItsFirstTwoSeconds) {
    std::mt19937 draw(runDraw("QUORVEL_LAUNCH_DRAW"));
    const unsigned seed = drawSeed(draw);
    std::printf("world seed %u\n", seed);
    for (bool breakout : {false, true}) {
        std::vector<AutoPlaySource> levels = modeSources(breakout);
        ASSERT_LT(0u, levels.size());
        int lost = 0;
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            levels[i].worldSeed = seed;
            const LaunchSweep start = centreClickStart(levels[i], i);
            if (start.centreLossStep < 0)
                continue;
            ++lost;
            ADD_FAILURE() << modeName(breakout) << " level " << i << " (" << sourceName(levels[i])
                          << ") at world seed " << seed
                          << ": a ball clicked on its centre is lost at step "
                          << start.centreLossStep << " of " << kCentreSafeSteps;
        }
        std::printf("%s: %d of %zu levels lose the centre-clicked ball early\n", modeName(breakout),
                    lost, levels.size());
    }
}

// The levels to sweep, drawn.
std::vector<Sampled> sampleLevels(std::mt19937& draw) {
    std::vector<Sampled> sample;
    for (bool breakout : {false, true}) {
        const std::vector<AutoPlaySource> levels = modeSources(breakout);
        const int count = static_cast<int>(levels.size());
        for (int k = 0; k < kSampleFirst + kSampleLater; ++k) {
            const int level =
                k < kSampleFirst ? static_cast<int>(draw() % kFirstLevels)
                                 : kFirstLevels + static_cast<int>(draw() % (count - kFirstLevels));
            AutoPlaySource source = levels[level];
            source.worldSeed = drawSeed(draw);
            sample.push_back({breakout, level, source});
        }
    }
    return sample;
}

TEST_F(LaunchAlone, ASampleOfLevelsIsNotWonByTheLaunchAlone) {
    std::mt19937 draw(runDraw("QUORVEL_LAUNCH_DRAW"));
    const double offset = static_cast<double>(draw() % 10000) / 10000.0;
    const std::vector<Sampled> sample = sampleLevels(draw);
    std::printf("launch offset %.4f\n", offset);
    ASSERT_FALSE(sample.empty());
    for (const Sampled& one : sample) {
        const LaunchSweep sweep = sweepLaunches(one.source, one.level, kLaunchDirections, offset);
        EXPECT_EQ("", launchFaults(sweep))
            << modeName(one.breakout) << " level " << one.level << " (" << sweep.name
            << ") at world seed " << sweep.seed;
        std::printf("%s %d (%s) seed %u: %d of %d launches and the centre click win alone\n",
                    modeName(one.breakout), one.level, sweep.name.c_str(), sweep.seed,
                    sweep.wins + sweep.centreWins, sweep.directions + 1);
    }
}

}  // namespace
