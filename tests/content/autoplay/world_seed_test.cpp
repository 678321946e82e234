// The automated player at other world seeds: the game seeds its random
// numbers from the clock, so a level must be won whatever the seed, and the
// seed a play is given must be the one its world draws from.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/run_draw.h"

namespace {

using ShippedLevels = DataFolder;

// What a play did, as text: equal texts are equal plays.
std::string playText(const AutoPlayResult& result) {
    return std::to_string(result.won) + " " + std::to_string(result.steps) + " " +
           std::to_string(result.ballsLost) + " " + result.strokeText();
}

// The same plan at the same world seed plays the same, and the world seed
// reaches the world: among the first levels of each mode, one plays
// differently from one seed to another.
TEST_F(ShippedLevels, AWorldSeedGivesItsOwnPlayAndTheSamePlayAgain) {
    AutoPlan plan;
    for (bool breakout : {false, true}) {
        std::vector<AutoPlaySource> levels = modeSources(breakout);
        ASSERT_LE(20u, levels.size());
        bool differs = false;
        for (int index = 0; index < 20 && !differs; ++index) {
            std::set<std::string> plays;
            for (unsigned seed = 1; seed <= 4; ++seed) {
                levels[index].worldSeed = seed;
                const std::string once = playText(playPlan(levels[index], plan));
                EXPECT_EQ(once, playText(playPlan(levels[index], plan)))
                    << sourceName(levels[index]) << " at world seed " << seed;
                plays.insert(once);
            }
            differs = plays.size() > 1;
        }
        EXPECT_TRUE(differs) << modeName(breakout)
                             << ": the first 20 levels play the same at world seeds 1 to 4";
    }
}

// The search's plans: the grid's first (every launch direction, at two
// mirror distances), then plans that vary every choice, as many as the
// attempts allow.
TEST(SearchPlans, TriesTheGridThenVariedPlansUpToTheAttempts) {
    for (int attempts : {1, 32, 64, 100}) {
        AutoPlayLimits limits;
        limits.maxAttempts = attempts;
        const std::vector<AutoPlan> plans = searchPlans(limits);
        ASSERT_EQ(static_cast<size_t>(attempts), plans.size());
        std::set<int> launches;
        std::set<float> offsets;
        for (size_t i = 0; i < plans.size(); ++i) {
            launches.insert(plans[i].launch);
            offsets.insert(plans[i].launchOffset);
            if (i < 32) {
                EXPECT_EQ(0.0f, plans[i].launchOffset) << attempts << " attempts, plan " << i;
            }
        }
        EXPECT_EQ(static_cast<size_t>(std::min(attempts / 2 + 1, launchDirectionCount())),
                  std::min(launches.size(), static_cast<size_t>(launchDirectionCount())))
            << attempts << " attempts";
        // Beyond the grid's first 32, every plan is turned its own way.
        EXPECT_EQ(static_cast<size_t>(1 + std::max(0, attempts - 32)), offsets.size())
            << attempts << " attempts";
    }
}

// A few levels of each mode drawn at random, played at a world seed drawn
// from the whole range (the game takes one from its clock): each must be
// won within the game's three lives, by the wider search. The draw is
// printed; QUORVEL_WORLD_SEED_DRAW set to it replays the same levels at the
// same seed.
TEST_F(ShippedLevels, WinsARandomSampleAtARandomWorldSeed) {
    const unsigned draw = runDraw("QUORVEL_WORLD_SEED_DRAW");
    std::mt19937 pick(draw);
    const unsigned worldSeed = 1 + pick() % 4000000000u;
    std::printf("world seed %u\n", worldSeed);
    for (bool breakout : {false, true}) {
        std::vector<AutoPlaySource> levels = modeSources(breakout);
        ASSERT_FALSE(levels.empty());
        for (int k = 0; k < 3; ++k) {
            const size_t index = pick() % levels.size();
            levels[index].worldSeed = worldSeed;
            const AutoPlayResult result = autoPlay(levels[index], widerLimits());
            std::printf(
                "%s level %zu at world seed %u: %s in %d steps, %d balls lost, %d attempts\n",
                modeName(breakout), index, worldSeed, result.won ? "won" : "lost", result.steps,
                result.ballsLost, result.attempts);
            EXPECT_TRUE(result.won)
                << modeName(breakout) << " level " << index << " (" << sourceName(levels[index])
                << ") at world seed " << worldSeed << ", draw " << draw << ": " << result.ballsLost
                << " balls lost";
        }
    }
}

}  // namespace
