// The automated player: it wins what can be won, says so when a level cannot
// be won, and wins a fixed sample of the shipped levels of both modes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/difficulty.h"
#include "tests/support/scratch_folder.h"

namespace {

// Two kinds are enough for small levels: a key stone that lights at a touch
// (or, as "sealedKey", only under a bomb, which these levels never give)
// and an exit that opens when every key is lit.
const char* const kTypes =
    "<obstacles>"
    "<obstacle name=\"key\" type=\"box\" extents=\"1.5,1.5\"><state/>"
    "<state key=\"true\" nextStateOnContact=\"false\"/></obstacle>"
    "<obstacle name=\"sealedKey\" type=\"box\" extents=\"1.5,1.5\"><state bombableOnly=\"true\"/>"
    "<state key=\"true\" nextStateOnContact=\"false\"/></obstacle>"
    "<obstacle name=\"exit\" type=\"box\" extents=\"2.5,2.5\">"
    "<state nextStateOnContact=\"false\"/><state exit=\"true\" nextStateOnContact=\"false\"/>"
    "</obstacle>"
    "<obstacle name=\"block\" type=\"box\" extents=\"2,1\" breakable=\"true\"><state/></obstacle>"
    "<obstacle name=\"sandBlock\" type=\"box\" extents=\"2,1\" breakable=\"true\"><state/>"
    "</obstacle>"
    // A post that kills a ball at a touch.
    "<obstacle name=\"hazard\" type=\"box\" extents=\"3,1\">"
    "<state nodeMultiplier=\"0\" nextStateOnContact=\"false\"/></obstacle>"
    "<obstacle name=\"hazardWall\" type=\"box\" extents=\"6,0.5\">"
    "<state nodeMultiplier=\"0\" nextStateOnContact=\"false\"/></obstacle>"
    // A band across the field that the first ball passing through takes as
    // a bomb, and a block beyond the top wall that no ball can touch: only a
    // blast near the top breaks it.
    "<obstacle name=\"bombBand\" type=\"box\" extents=\"26,0.5\">"
    "<state bouncy=\"false\"><command text=\"bomb\"/></state>"
    "</obstacle>"
    "<obstacle name=\"farBlock\" type=\"box\" extents=\"26,1\" breakable=\"true\"><state/>"
    "</obstacle>"
    "</obstacles>";

struct Case {
    const char* what;
    const char* level;
    bool breakout;
    bool winnable;
};

TEST(AutoPlayer, WinsWhatCanBeWonAndOwnsUpToTheRest) {
    const Case cases[] = {
        {"an exit far up, with a key to the side",
         "<obstacle name=\"exit\" origin=\"0,20\"/><obstacle name=\"key\" origin=\"-15,5\"/>",
         false, true},
        {"a key in a corner behind the start",
         "<obstacle name=\"exit\" origin=\"18,-18\"/><obstacle name=\"key\" origin=\"-20,20\"/>",
         false, true},
        {"a key only a bomb lights",
         "<obstacle name=\"exit\" origin=\"0,20\"/><obstacle name=\"sealedKey\" origin=\"10,5\"/>",
         false, false},
        {"breakout: blocks to clear, sand may stay",
         "<obstacle name=\"block\" origin=\"-10,18\"/><obstacle name=\"block\" origin=\"12,14\"/>"
         "<obstacle name=\"sandBlock\" origin=\"0,-20\"/>",
         true, true},
    };
    testsupport::ScratchFolder folder("auto-player");
    const std::string types = folder.path() + "/obstacles.xml";
    testsupport::writeFile(types, kTypes);
    for (const Case& c : cases) {
        const std::string levels = folder.path() + "/levels.xml";
        testsupport::writeFile(levels, std::string("<levels><level ballStart=\"0,0\">") + c.level +
                                           "</level></levels>");
        AutoPlayLimits limits;
        limits.maxSteps = 1500;
        limits.maxAttempts = c.winnable ? 24 : 3;
        AutoPlayResult result = autoPlay({"", types, "", levels, 0, c.breakout, {}}, limits);
        EXPECT_EQ(c.winnable, result.won) << c.what << ": " << result.strokeText();
        if (result.won) {
            EXPECT_FALSE(result.strokes.empty()) << c.what << ": the ball never moves unpushed";
            EXPECT_LT(result.steps, limits.maxSteps) << c.what;
        }
    }
}

// Plays keep the game's lives: a lost ball costs one, the next ball is
// launched another way, and the play is lost with the last life. A bomb goes
// off when its fuse (the real animation's length) ends.
TEST(AutoPlayer, PlaysWithLivesAndRealBombFuses) {
    struct LifeCase {
        const char* what;
        const char* start;  // the ball's
        const char* level;
        bool breakout;
        bool animations;  // the data folder's animations, with their fuses
        bool won;
        int ballsLost;  // -1: any
    };
    const LifeCase cases[] = {
        {"a killing post right over the start", "0,0",
         "<obstacle name=\"exit\" origin=\"15,18\"/><obstacle name=\"hazard\" origin=\"0,7\"/>",
         false, true, true, 1},
        {"a killing wall between the start and the exit, steered round", "0,-20",
         "<obstacle name=\"exit\" origin=\"0,20\"/><obstacle name=\"hazardWall\" origin=\"0,8\"/>",
         false, true, true, 0},
        {"a start walled in by killing walls", "0,0",
         "<obstacle name=\"exit\" origin=\"0,20\"/>"
         "<obstacle name=\"hazardWall\" origin=\"0,6\"/>"
         "<obstacle name=\"hazardWall\" origin=\"0,-6\"/>"
         "<obstacle name=\"hazardWall\" origin=\"6,0\" rotation=\"90\"/>"
         "<obstacle name=\"hazardWall\" origin=\"-6,0\" rotation=\"90\"/>",
         false, true, false, 3},
        {"a block only a blast reaches, with fuses", "0,-10",
         "<obstacle name=\"bombBand\" origin=\"0,-6\"/><obstacle name=\"farBlock\" "
         "origin=\"0,28.5\"/>",
         true, true, true, -1},
        {"the same block without fuses", "0,-10",
         "<obstacle name=\"bombBand\" origin=\"0,-6\"/><obstacle name=\"farBlock\" "
         "origin=\"0,28.5\"/>",
         true, false, false, -1},
    };
    testsupport::ScratchFolder folder("auto-player-lives");
    const std::string types = folder.path() + "/obstacles.xml";
    testsupport::writeFile(types, kTypes);
    const std::string animations =
        std::string(QUORVEL_BINARY_DIR) + "/data/config/animatedSprites.xml";
    for (const LifeCase& c : cases) {
        const std::string levels = folder.path() + "/levels.xml";
        testsupport::writeFile(levels, std::string("<levels><level ballStart=\"") + c.start +
                                           "\">" + c.level + "</level></levels>");
        AutoPlayLimits limits;
        limits.maxAttempts = c.won ? 32 : 2;
        AutoPlayResult result = autoPlay(
            {c.animations ? animations : "", types, "", levels, 0, c.breakout, {}}, limits);
        EXPECT_EQ(c.won, result.won) << c.what << ": " << result.strokeText();
        if (c.ballsLost >= 0) {
            EXPECT_EQ(c.ballsLost, result.ballsLost) << c.what;
        }
        EXPECT_EQ(3 - result.ballsLost, result.livesLeft) << c.what;
        if (!c.won && c.ballsLost == 3) {
            EXPECT_LT(result.steps, limits.maxSteps) << c.what << ": play goes on without lives";
        }
    }
}

// A teaching page names what it teaches on its level element; the level
// reader passes over the attribute, and the player can play the page with
// those types taken out.
TEST(AutoPlayer, ReadsTheTeachingMarkerAndPlaysWithoutWhatIsTaught) {
    testsupport::ScratchFolder folder("auto-player-teaches");
    const std::string types = folder.path() + "/obstacles.xml";
    testsupport::writeFile(types, kTypes);
    const std::string animations =
        std::string(QUORVEL_BINARY_DIR) + "/data/config/animatedSprites.xml";
    const std::string body =
        "<obstacle name=\"bombBand\" origin=\"0,-6\"/>"
        "<obstacle name=\"farBlock\" origin=\"0,28.5\"/></level></levels>";
    const std::string marked = folder.path() + "/marked.xml";
    testsupport::writeFile(marked,
                           "<levels><level ballStart=\"0,-10\"/><level "
                           "teaches=\"bombBand\" ballStart=\"0,-10\">" +
                               body);
    const std::string plain = folder.path() + "/plain.xml";
    testsupport::writeFile(
        plain, "<levels><level ballStart=\"0,-10\"/><level ballStart=\"0,-10\">" + body);
    AutoPlaySource source{animations, types, "", marked, 1, true, {}};
    EXPECT_EQ("bombBand", levelAttribute(source, "teaches"));
    source.levelIndex = 0;
    EXPECT_EQ("", levelAttribute(source, "teaches"));
    source.levelIndex = 1;
    // The marker changes nothing in the play.
    AutoPlaySource unmarked = source;
    unmarked.levelFile = plain;
    const AutoPlayResult a = autoPlay(source), b = autoPlay(unmarked);
    EXPECT_TRUE(a.won);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.strokeText(), b.strokeText());
    source.withoutKinds = {"bombBand"};
    AutoPlayLimits limits;
    limits.maxAttempts = 2;
    EXPECT_FALSE(autoPlay(source, limits).won);
}

// The trend figure of the difficulty report: ranks with ties shared, and
// the quarters of a mode.
TEST(Difficulty, RanksAgainstLevelIndexAndSplitsQuarters) {
    struct Trend {
        std::vector<double> shares;
        double expected;
    };
    const Trend trends[] = {
        {{1.0, 0.9, 0.5, 0.1}, -1.0},
        {{0.1, 0.2, 0.3, 0.9}, 1.0},
        {{1.0, 1.0, 1.0, 1.0}, 0.0},  // no trend in a constant series
        // Tied shares take their mean rank: ranks 1, 2.5, 2.5, 4 against 1..4.
        {{0.1, 0.5, 0.5, 0.9}, 0.9486833},
        {{0.5, 0.1, 0.9, 0.3}, 0.0},
    };
    for (const Trend& t : trends) {
        std::vector<double> index;
        for (size_t i = 0; i < t.shares.size(); ++i)
            index.push_back(static_cast<double>(i));
        EXPECT_NEAR(t.expected, spearman(index, t.shares), 1e-6);
    }
    const int starts[] = {0, 26, 52, 78, 103};
    for (int q = 0; q <= 4; ++q)
        EXPECT_EQ(starts[q], quarterStart(q, 103)) << "quarter " << q;
    // The same plans on every run and every level.
    const std::vector<AutoPlan> a = seededPlans(7, 24), b = seededPlans(7, 24);
    ASSERT_EQ(24u, a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].launch, b[i].launch);
        EXPECT_EQ(a[i].mirrorAhead, b[i].mirrorAhead);
        EXPECT_EQ(a[i].pick, b[i].pick);
    }
}

// CI's sample of the shipped levels, always the same ones: ten levels of
// each mode spread evenly over the set, and every level of either mode that
// holds a monster (the rock monster keeps the exit shut until three bombs
// have hit it, each in a step of its own). Each must be won within the
// game's three lives.
TEST(AutoPlayer, WinsTheSampleOfTheShippedLevelsOfBothModes) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::string(QUORVEL_BINARY_DIR) + "/data");
    int normalMonsterLevels = 0;
    for (bool breakout : {false, true}) {
        const std::vector<AutoPlaySource> all = modeSources(breakout);
        std::vector<bool> monster;
        for (const AutoPlaySource& source : all)
            monster.push_back(entityCount(source) > 0);
        ASSERT_FALSE(all.empty());
        const size_t spread = std::min<size_t>(10, all.size());
        std::vector<bool> chosen(monster);
        for (size_t k = 0; k < spread; ++k)
            chosen[k * all.size() / spread] = true;
        for (size_t index = 0; index < all.size(); ++index) {
            if (!chosen[index])
                continue;
            normalMonsterLevels += !breakout && monster[index];
            AutoPlayResult result = autoPlay(all[index]);
            EXPECT_TRUE(result.won)
                << (breakout ? "breakout " : "normal ") << "level " << index << " ("
                << all[index].levelFile << "): " << result.ballsLost << " balls lost";
            std::printf("%s level %zu%s: %s in %d steps, %d balls lost, strokes %s\n",
                        breakout ? "breakout" : "normal", index, monster[index] ? " (monster)" : "",
                        result.won ? "won" : "lost", result.steps, result.ballsLost,
                        result.strokeText().c_str());
        }
    }
    // Five monsters, each in more than one level.
    EXPECT_LE(10, normalMonsterLevels);
    std::filesystem::current_path(previous);
}

// Every level of a mode that holds a monster: with the real fuses and the
// game's three lives the player beats each monster of the level as the
// monster's own code ends it (the rock monster and the medusa defeated, the
// dragon and the astrolabe dead, every follower of a swarm dropped out),
// and then wins. Each kind appears in several levels of the mode.
void beatsEveryMonster(bool breakout) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::string(QUORVEL_BINARY_DIR) + "/data");
    std::map<std::string, int> levels, beaten;
    const std::vector<AutoPlaySource> all = modeSources(breakout);
    for (size_t index = 0; index < all.size(); ++index) {
        if (entityCount(all[index]) == 0)
            continue;
        const std::string kind = monsterKind(all[index]);
        const AutoPlayResult result = autoPlay(all[index], monsterLimits());
        ++levels[kind];
        beaten[kind] += result.won;
        EXPECT_TRUE(result.won) << sourceName(all[index]) << " (" << kind
                                << "): " << result.monstersBeaten << " of " << result.monsters
                                << " beaten, " << result.ballsLost << " balls lost";
        if (result.won) {
            EXPECT_EQ(result.monsters, result.monstersBeaten) << sourceName(all[index]);
            EXPECT_LT(0, result.livesLeft) << sourceName(all[index]);
        }
    }
    for (const char* kind : {"dragon", "rockMonster", "swarm", "medusa", "astrolabe"}) {
        EXPECT_LE(2, levels[kind]) << kind;
        std::printf("%s %s: %d of %d levels beaten\n", breakout ? "breakout" : "normal", kind,
                    beaten[kind], levels[kind]);
    }
    std::filesystem::current_path(previous);
}

TEST(AutoPlayer, BeatsEveryMonsterOfTheNormalLevels) {
    beatsEveryMonster(false);
}

TEST(AutoPlayer, BeatsEveryMonsterOfTheBreakoutLevels) {
    beatsEveryMonster(true);
}

}  // namespace
