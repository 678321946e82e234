// No wasted piece strands a level: on a level that holds sources of an
// explosion, with every one of them spent where it stands before the
// launch (each bomb handed to the waiting ball goes off at the start, each
// keg and firecracker is set off in place), the automated player must
// still win within the game's three lives, by the search of widerLimits,
// at whatever world seed the game draws from its clock, since every piece
// a win needs comes back some seconds after it is spent.
//
// Playing every such level takes long, so each run plays a few of each
// mode drawn at random, each at world seeds drawn at random too; the draw
// is printed and QUORVEL_SPENT_DRAW set to it replays the same levels at
// the same seeds. scripts/play_spent_levels.sh plays them all.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/run_draw.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"

namespace {

using ShippedLevels = DataFolder;

// Levels of each mode played on a run, and world seeds each is played at.
constexpr int kSampleEach = 4, kSeedsEach = 4;

// Every level of the mode that holds a source of an explosion.
std::vector<AutoPlaySource> levelsWithExplosives(bool breakout, std::vector<int>& numbers) {
    std::vector<AutoPlaySource> found;
    inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
        for (int i = 0; i < level.obstacleCount(); ++i)
            if (!level.obstacle(i)->owner && explosiveSource(*level.obstacle(i)->def)) {
                found.push_back(source);
                numbers.push_back(number);
                return;
            }
    });
    return found;
}

TEST_F(ShippedLevels, AreWonWithEveryExplosiveSpentBeforeTheLaunch) {
    const unsigned draw = runDraw("QUORVEL_SPENT_DRAW");
    std::mt19937 pick(draw);
    for (bool breakout : {false, true}) {
        std::vector<int> numbers;
        const std::vector<AutoPlaySource> levels = levelsWithExplosives(breakout, numbers);
        ASSERT_FALSE(levels.empty()) << modeName(breakout) << ": no level holds explosives";
        for (int k = 0; k < kSampleEach; ++k) {
            const size_t index = pick() % levels.size();
            AutoPlaySource source = levels[index];
            source.spendExplosives = true;
            for (int s = 0; s < kSeedsEach; ++s) {
                const unsigned worldSeed = 1 + pick() % 4000000000u;
                source.worldSeed = worldSeed;
                const AutoPlayResult result = autoPlay(source, widerLimits());
                std::printf(
                    "%s level %d (%s), explosives spent, world seed %u: %s in %d steps, "
                    "%d balls lost, %d attempts\n",
                    modeName(breakout), numbers[index], sourceName(source).c_str(), worldSeed,
                    result.won ? "won" : "lost", result.steps, result.ballsLost, result.attempts);
                std::fflush(stdout);
                EXPECT_TRUE(result.won)
                    << modeName(breakout) << " level " << numbers[index] << " ("
                    << sourceName(source) << ") with every explosive spent, world seed "
                    << worldSeed << ", draw " << draw << ": not won by " << result.attempts
                    << " plans";
            }
        }
    }
}

}  // namespace
