// What the shipped levels give away to a ball launched and left alone, read
// from the built data folder as the game reads it. A ball clicked on its
// centre (as the first level's hint asks), or a pixel beside it, lives its
// first two seconds on every level of both modes, at one of the world seeds
// drawn on each run (printed; QUORVEL_LAUNCH_SEED replays it). On a sample
// of levels, each at a world seed drawn too, evenly spaced launch directions
// turned by an offset drawn on each run, and the centre click, win alone no
// more often than the goals allow. The sample and the offset are printed;
// QUORVEL_LAUNCH_LEVELS ("normal:12:3,breakout:40:1": mode, level and world
// seed) and QUORVEL_LAUNCH_OFFSET (0 to 1, in steps between two directions)
// replay them. scripts/measure_launch_alone.sh measures every level at every
// seed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/content/goals/data_folder.h"
#include "tests/support/play/auto_player.h"
#include "tests/support/play/difficulty.h"

namespace {

// Levels of each mode the sweep samples, each at a world seed drawn too:
// one of the first ones, the rest from the levels after them.
constexpr int kSampleFirst = 1, kSampleLater = 1;

struct Sampled {
    bool breakout;
    int level;
    unsigned seed;
};

using LaunchAlone = DataFolder;

const char* modeName(bool breakout) {
    return breakout ? "breakout" : "normal";
}

// The world seed of a run: QUORVEL_LAUNCH_SEED, or one of the measure's
// drawn at random (the first seconds hardly depend on it).
unsigned runSeed(std::mt19937& draw) {
    if (const char* given = std::getenv("QUORVEL_LAUNCH_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return launchSeeds()[draw() % launchSeeds().size()];
}

TEST_F(LaunchAlone, ABallClickedOnItsCentreLivesItsFirstTwoSeconds) {
    std::mt19937 draw(std::random_device{}());
    const unsigned seed = runSeed(draw);
    std::printf("world seed %u (replay with QUORVEL_LAUNCH_SEED=%u)\n", seed, seed);
    for (bool breakout : {false, true}) {
        const std::vector<AutoPlaySource> levels = modeSources(breakout);
        ASSERT_LT(0u, levels.size());
        int lost = 0;
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            const LaunchSweep start = centreClickStart(levels[i], i, seed);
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

// The levels to sweep: QUORVEL_LAUNCH_LEVELS, or drawn at random.
std::vector<Sampled> sampleLevels(std::mt19937& draw) {
    std::vector<Sampled> sample;
    if (const char* given = std::getenv("QUORVEL_LAUNCH_LEVELS")) {
        std::stringstream in(given);
        for (std::string item; std::getline(in, item, ',');) {
            char mode[16];
            int level = 0;
            unsigned seed = 1;
            if (std::sscanf(item.c_str(), "%15[a-z]:%d:%u", mode, &level, &seed) >= 2)
                sample.push_back({std::string(mode) == "breakout", level, seed});
        }
        return sample;
    }
    const std::vector<unsigned>& seeds = launchSeeds();
    for (bool breakout : {false, true}) {
        const int count = static_cast<int>(modeSources(breakout).size());
        for (int k = 0; k < kSampleFirst + kSampleLater; ++k) {
            const int level =
                k < kSampleFirst ? static_cast<int>(draw() % kFirstLevels)
                                 : kFirstLevels + static_cast<int>(draw() % (count - kFirstLevels));
            sample.push_back({breakout, level, seeds[draw() % seeds.size()]});
        }
    }
    return sample;
}

TEST_F(LaunchAlone, ASampleOfLevelsIsNotWonByTheLaunchAlone) {
    std::mt19937 draw(std::random_device{}());
    double offset = static_cast<double>(draw() % 10000) / 10000.0;
    if (const char* given = std::getenv("QUORVEL_LAUNCH_OFFSET"))
        offset = std::atof(given);
    const std::vector<Sampled> sample = sampleLevels(draw);
    std::string replay;
    for (const Sampled& one : sample)
        replay += (replay.empty() ? "" : ",") + std::string(modeName(one.breakout)) + ":" +
                  std::to_string(one.level) + ":" + std::to_string(one.seed);
    std::printf("replay with QUORVEL_LAUNCH_LEVELS=%s QUORVEL_LAUNCH_OFFSET=%.4f\n", replay.c_str(),
                offset);
    ASSERT_FALSE(sample.empty());
    for (const Sampled& one : sample) {
        const std::vector<AutoPlaySource> levels = modeSources(one.breakout);
        ASSERT_LT(one.level, static_cast<int>(levels.size()))
            << modeName(one.breakout) << " " << one.level;
        const LaunchSweep sweep =
            sweepLaunches(levels[one.level], one.level, kLaunchDirections, offset, one.seed);
        EXPECT_EQ("", launchFaults(sweep)) << modeName(one.breakout) << " level " << one.level
                                           << " (" << sweep.name << ") at world seed " << one.seed;
        std::printf("%s %d (%s) seed %u: %d of %d launches and the centre click win alone\n",
                    modeName(one.breakout), one.level, sweep.name.c_str(), one.seed,
                    sweep.wins + sweep.centreWins, sweep.directions + 1);
    }
}

}  // namespace
