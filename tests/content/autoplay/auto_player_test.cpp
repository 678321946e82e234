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

// The rest rule: a level is a rest only over both bounds, twice its
// neighbours' mean and 0.2 above it, its neighbours being up to three on
// each side (fewer at the ends of a mode).
TEST(Difficulty, FindsTheLevelsWonFarMoreThanTheirNeighbours) {
    struct Case {
        const char* what;
        std::vector<double> shares;
        std::vector<int> rests;
    };
    const Case cases[] = {
        {"an even mode", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {}},
        {"a spike among hard levels", {0.1, 0.1, 0.1, 0.8, 0.1, 0.1, 0.1, 0.1}, {3}},
        // Twice the mean (0.15) but only 0.15 above it: not a rest.
        {"twice but near", {0.15, 0.15, 0.15, 0.3, 0.15, 0.15, 0.15}, {}},
        // 0.3 above the mean (0.6) but under twice it: not a rest.
        {"far above but under twice", {0.6, 0.6, 0.6, 0.9, 0.6, 0.6, 0.6}, {}},
        {"both bounds passed", {0.3, 0.3, 0.3, 0.9, 0.3, 0.3, 0.3}, {3}},
        // The first level has only the three after it: mean 0.1.
        {"at the start", {0.5, 0.1, 0.1, 0.1, 0.5, 0.5, 0.5}, {0}},
        // Levels 4 to 6 are not level 0's neighbours: with them its
        // neighbours' mean would be 0.05 and 0.28 a rest.
        {"beyond the neighbours", {0.28, 0.1, 0.1, 0.1, 0.0, 0.0, 0.0}, {}},
        {"at the end", {0.3, 0.3, 0.3, 0.0, 0.05, 0.05, 0.6}, {6}},
        {"two rests side by side", {0.0, 0.0, 0.0, 0.9, 0.9, 0.0, 0.0, 0.0}, {3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rests, restLevels(c.shares)) << c.what;
    EXPECT_DOUBLE_EQ(0.6, restBound(0.3));
    EXPECT_DOUBLE_EQ(0.3, restBound(0.1));
    EXPECT_DOUBLE_EQ(0.2, restBound(0.0));
    // The script pools the level tables of reports: each row read back.
    const std::vector<double> shares = {0.25, 0.1, 0.1, 0.1, 0.9};
    std::vector<LevelDifficulty> levels(shares.size());
    for (size_t i = 0; i < shares.size(); ++i) {
        levels[i].name = "levels.xml#" + std::to_string(i);
        levels[i].plans = 20;
        levels[i].wins = static_cast<int>(shares[i] * 20 + 0.5);
    }
    const std::string report = difficultyReport("normal (20 plans, seed 5)", levels);
    EXPECT_NE(std::string::npos, report.find("Rest among its neighbours: level 4")) << report;
    EXPECT_EQ(std::string::npos, report.find("level 0,")) << report;
    std::vector<double> read(shares.size(), -1);
    int plans = 0, rows = 0;
    for (size_t at = 0, end; at < report.size(); at = end + 1) {
        end = report.find('\n', at);
        const std::string line = report.substr(at, end - at);
        int level = 0;
        double share = 0;
        plans += reportPlans(line);
        if (parseLevelRow(line, &level, &share)) {
            ++rows;
            ASSERT_LT(static_cast<size_t>(level), read.size()) << line;
            read[level] = share;
        }
    }
    EXPECT_EQ(20, plans);
    EXPECT_EQ(static_cast<int>(shares.size()), rows);  // not the quarter table's rows
    for (size_t i = 0; i < shares.size(); ++i)
        EXPECT_NEAR(shares[i], read[i], 0.005) << "level " << i;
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
