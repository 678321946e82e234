// The hint pages of the swarm, the dragon, the medusa, the rock monster and
// the magic sun tell the player that the level goes on only once that
// monster or sun is beaten or destroyed, and the sun's that explosives
// destroy it. Every level that can show one of those pages (it holds an
// obstacle of that page) must keep the word in both modes: with every
// source of an explosion taken out it is not won, and with them the
// automated player, beating every monster first, wins it. The first is
// sought with the second's plans and steps, any win counting.
//
// Playing every such level takes long, so each run plays one level of each
// page and mode drawn at random; the draw is printed and
// QUORVEL_MONSTER_PAGES_SEED set to it replays it. QUORVEL_MONSTER_PAGES_ALL=1 plays
// every such level (scripts/check_monster_pages.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/run_draw.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// The pages whose word is checked here, by their topic names.
const char* const kPages[] = {"swarm", "dragon", "medusa", "rockMonster", "sun"};
// Levels of each page and mode played on a run that does not play them all.
constexpr size_t kSampleEach = 1;

struct PageLevel {
    AutoPlaySource source;
    std::string name;                // "normal level 20 (file#index)"
    std::string page;                // the topic of the first checked page it holds
    std::vector<std::string> bombs;  // the explosive types placed in it
};

// Every level of the mode that holds an obstacle of one of the pages.
std::vector<PageLevel> pageLevels(bool breakout) {
    std::vector<PageLevel> found;
    inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
        PageLevel one{source, "", "", {}};
        for (int i = 0; i < level.obstacleCount(); ++i) {
            const ObstacleDef& def = *level.obstacle(i)->def;
            for (const char* page : kPages)
                if (one.page.empty() && def.tooltipLevelBegin == tooltipIndex(page))
                    one.page = page;
            const std::string kind = def.name.c_str();
            if (!level.obstacle(i)->owner && explosiveSource(def) &&
                std::find(one.bombs.begin(), one.bombs.end(), kind) == one.bombs.end())
                one.bombs.push_back(kind);
        }
        if (one.page.empty())
            return;
        one.name = std::string(modeName(breakout)) + " level " + std::to_string(number) + " (" +
                   sourceName(source) + ", " + one.page + ")";
        found.push_back(one);
    });
    return found;
}

// The levels to play this run: all of them when asked, else a few of each
// page drawn with the seed.
std::vector<PageLevel> chosen(const std::vector<PageLevel>& all, unsigned seed, bool everyLevel) {
    if (everyLevel)
        return all;
    std::mt19937 random(seed);
    std::vector<PageLevel> picked;
    for (const char* page : kPages) {
        std::vector<const PageLevel*> of;
        for (const PageLevel& level : all)
            if (level.page == page)
                of.push_back(&level);
        std::shuffle(of.begin(), of.end(), random);
        for (size_t k = 0; k < of.size() && k < kSampleEach; ++k)
            picked.push_back(*of[k]);
    }
    return picked;
}

// The search that wins a page level with its explosives, beating every
// monster first.
AutoPlayLimits winSearch() {
    return monsterLimits();
}

// The search that must not win it without them: at least as long and as
// wide as the win's, each plan aiming at the level's own goal, so that any
// win counts, a monster left or not.
struct LossSearch {
    std::vector<AutoPlan> plans;
    int maxSteps;
};
LossSearch lossSearch() {
    return LossSearch{anyWinPlans(winSearch()), winSearch().maxSteps};
}

bool everyLevelAsked() {
    const char* text = std::getenv("QUORVEL_MONSTER_PAGES_ALL");
    return text && std::strcmp(text, "1") == 0;
}

// Every plan the win tries, the loss tries too (only the win's demand to
// beat every monster first left out), each for at least as many steps.
TEST(MonsterPageSearch, TheLossIsSoughtAtLeastAsWidelyAsTheWin) {
    const AutoPlayLimits win = winSearch();
    const LossSearch loss = lossSearch();
    EXPECT_TRUE(win.beatMonsters);
    EXPECT_GE(loss.maxSteps, win.maxSteps);
    const std::vector<AutoPlan> winPlans = searchPlans(win);
    ASSERT_GE(loss.plans.size(), winPlans.size());
    for (size_t i = 0; i < winPlans.size(); ++i) {
        const AutoPlan& a = winPlans[i];
        const AutoPlan& b = loss.plans[i];
        EXPECT_TRUE(a.launch == b.launch && a.launchOffset == b.launchOffset &&
                    a.mirrorAhead == b.mirrorAhead && a.pick == b.pick &&
                    a.armFirst == b.armFirst && a.launchOnly == b.launchOnly)
            << "plan " << i;
        EXPECT_FALSE(b.beatMonsters) << "plan " << i;
    }
}

TEST_F(DataFolder, TheBombSourcesAreFoundByWhatTheyDo) {
    // Shipped types the rule must take out, and ones it must leave: the sun
    // (a bomb's target), the fire inkwell and plain pieces.
    const std::map<std::string, bool> expected = {{"inkwellBomb", true}, {"inkwellBombSuper", true},
                                                  {"powderKeg", true},   {"firecracker", true},
                                                  {"sun", false},        {"inkwellFire", false},
                                                  {"blockStone", false}, {"keyStone", false}};
    std::map<std::string, int> seen;
    for (bool breakout : {false, true})
        inspectMode(breakout, [&](int, const AutoPlaySource&, PlayLevel& level) {
            for (int i = 0; i < level.obstacleCount(); ++i) {
                const ObstacleDef& def = *level.obstacle(i)->def;
                const auto it = expected.find(def.name.c_str());
                if (it != expected.end() && seen[it->first]++ == 0) {
                    EXPECT_EQ(it->second, explosiveSource(def)) << it->first;
                }
            }
        });
    for (const auto& kind : expected)
        EXPECT_LT(0, seen[kind.first]) << kind.first << " is in no level";
}

TEST_F(DataFolder, MonsterAndSunPagesHoldTheLevelUntilBeaten) {
    const unsigned seed = runDraw("QUORVEL_MONSTER_PAGES_SEED");
    const bool everyLevel = everyLevelAsked();
    for (bool breakout : {false, true}) {
        const std::vector<PageLevel> all = pageLevels(breakout);
        // Both modes show every one of these pages somewhere.
        for (const char* page : kPages)
            EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                    [&](const PageLevel& l) { return l.page == page; }))
                << modeName(breakout) << ": no level shows the page of " << page;
        for (const PageLevel& level : chosen(all, seed + (breakout ? 1u : 0u), everyLevel)) {
            EXPECT_FALSE(level.bombs.empty()) << level.name << ": no explosives to beat it with";
            AutoPlaySource bare = level.source;
            bare.withoutKinds = level.bombs;
            const LossSearch loss = lossSearch();
            const AutoPlayResult without = autoPlay(bare, loss.plans, loss.maxSteps);
            EXPECT_FALSE(without.won)
                << level.name << ": won without explosives, strokes " << without.strokeText();
            const AutoPlayResult with = autoPlay(level.source, winSearch());
            EXPECT_TRUE(with.won) << level.name << ": not won with its explosives ("
                                  << with.monstersBeaten << " of " << with.monsters
                                  << " monsters beaten)";
            std::printf("%s: with explosives %s (%d attempts); without them %s (%d attempts)\n",
                        level.name.c_str(), with.won ? "won" : "lost", with.attempts,
                        without.won ? "won" : "lost", without.attempts);
            std::fflush(stdout);
        }
    }
}

}  // namespace
