// The automated player reads the level as the game does: what holds a
// level's exit and what counts as a block to break are the world's rules,
// and a mode's level files are the list the game's reader loads. Each test
// sets the player's answer beside the world's on cases where a copy of the
// rule would drift.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "tests/support/play/scripted_play.h"
#include "tests/support/scratch_folder.h"
#include "world/entities/entity.h"
#include "world/levels/level_xml_handler.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// A door that opens when the exit rule lets it; a key stone, lit in its
// second state; blocks: a plain one, the sand block, a sand look-alike, and
// a block that is also a key.
const char* const kTypes =
    "<obstacles>"
    "<obstacle name=\"door\" type=\"box\" extents=\"2,2\">"
    "<state nextStateOnContact=\"false\"/><state exit=\"true\" nextStateOnContact=\"false\"/>"
    "</obstacle>"
    "<obstacle name=\"keyStone\" type=\"box\" extents=\"1,1\"><state/>"
    "<state key=\"true\" nextStateOnContact=\"false\"/></obstacle>"
    "<obstacle name=\"blockStone\" type=\"box\" extents=\"2,1\" breakable=\"true\"><state/>"
    "</obstacle>"
    "<obstacle name=\"sandBlock\" type=\"box\" extents=\"2,1\" breakable=\"true\"><state/>"
    "</obstacle>"
    "<obstacle name=\"sandBlockHard\" type=\"box\" extents=\"2,1\" breakable=\"true\"><state/>"
    "</obstacle>"
    "<obstacle name=\"keyBlock\" type=\"box\" extents=\"2,1\" breakable=\"true\"><state/>"
    "<state key=\"true\" nextStateOnContact=\"false\"/></obstacle>"
    "</obstacles>";

// A monster whose own hold on the exit the case sets.
class HoldingMonster : public Entity {
public:
    bool blocksExit() override { return holding; }
    bool holding = false;
};

struct PartCase {
    const char* what;
    const char* type;  // the monster's one part
    int state;         // the part's state
    bool active;
    bool monsterHolds;  // the monster's own hold on the exit
};

const PartCase kPartCases[] = {
    {"an unlit key part", "keyStone", 0, true, false},
    {"a lit key part", "keyStone", 1, true, false},
    {"an unlit key part switched off", "keyStone", 0, false, false},
    {"a plain part, the monster holding the exit", "keyStone", 1, true, true},
    {"a block part", "blockStone", 0, true, false},
    {"a block part switched off", "blockStone", 0, false, false},
    {"a sand block part", "sandBlock", 0, true, false},
    {"a sand look-alike part", "sandBlockHard", 0, true, false},
    {"a block part that is an unlit key", "keyBlock", 0, true, false},
    {"a block part that is a lit key", "keyBlock", 1, true, false},
};

// A level holding only a door and a monster of one part, as the case says.
struct MonsterLevel {
    explicit MonsterLevel(const PartCase& c) {
        // The world empties the type library when it ends.
        ScriptedPlay::defineObstacles(kTypes);
        world.selectLevel(1);
        door = world.place("door", Vec2(0, 20));
        ObstacleDef* def = ObstacleXMLHandler::instance()->find(String(c.type));
        Obstacle* part = def->createInstance(&world.level(), Vec2(0, 0));
        part->activate();
        part->enterState(c.state, false);
        part->active = c.active;
        monster = new HoldingMonster;
        monster->holding = c.monsterHolds;
        monster->parts.push_back(part);
        part->owner = monster;
        world.level().addEntity(monster);
        door->activate();
    }
    ScriptedPlay world;
    Obstacle* door = nullptr;
    HoldingMonster* monster = nullptr;
};

TEST(SharedRules, ThePlayerHoldsTheMonsterToTheLevelAsTheWorldDoes) {
    for (const PartCase& c : kPartCases) {
        {
            // Normal mode: the door's own exit rule, one step of it.
            MonsterLevel level(c);
            level.door->update(0.033f);
            const bool held = !level.door->currentState()->exit;
            EXPECT_EQ(held, monsterHoldsLevel(level.monster, false)) << c.what << ", normal";
        }
        {
            // Breakout: whether the level still has a block to break.
            MonsterLevel level(c);
            const bool held = level.world.level().blocksLeft() > 0;
            EXPECT_EQ(held, monsterHoldsLevel(level.monster, true)) << c.what << ", breakout";
        }
    }
}

TEST(SharedRules, TheBlocksLeftAreThoseThePlayerAimsAt) {
    ScriptedPlay world;
    ScriptedPlay::defineObstacles(kTypes);
    world.selectLevel(1);
    int counted = 0;
    for (const char* type : {"blockStone", "sandBlock", "sandBlockHard", "keyBlock", "keyStone"})
        for (bool active : {true, false}) {
            Obstacle* o = world.place(type, Vec2(0, 0));
            o->active = active;
            counted += o->isBlockLeft() ? 1 : 0;
        }
    // The plain block, the look-alike and the key block, each while active.
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(world.level().blocksLeft(), counted);
}

// A level file of n empty levels.
std::string levelFile(int n) {
    std::string text = "<levels>";
    for (int i = 0; i < n; ++i)
        text += "<level name=\"l" + std::to_string(i) + "\"/>";
    return text + "</levels>";
}

TEST(SharedRules, ThePlayerReadsTheLevelFilesTheGameReads) {
    testsupport::ScratchFolder data("mode-files");
    data.write("config/animatedSprites.xml", "<animatedSprites/>");
    data.write("config/obstacles.xml", "<obstacles/>");
    data.write("config/entities.xml", "<entities/>");
    data.write("config/levels_cn.xml", levelFile(2));
    data.write("config/levelsBreakout_cn.xml", levelFile(1));
    // The folder's files as the reader takes them: in name order, the
    // suffix in any case, hidden files and other suffixes left out.
    data.write("levelsBreak/b.xml", levelFile(3));
    data.write("levelsBreak/a.xml", levelFile(1));
    data.write("levelsBreak/c.XML", levelFile(2));
    data.write("levelsBreak/.draft.xml", levelFile(4));
    data.write("levelsBreak/notes.txt", levelFile(5));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(data.path());
    const std::vector<std::string> expected[] = {
        {"config/levels_cn.xml"},
        {"levelsBreak\\a.xml", "levelsBreak\\b.xml", "levelsBreak\\c.XML",
         "config/levelsBreakout_cn.xml"}};
    const std::vector<std::string> expectedLevels[] = {
        {"levels_cn.xml#0", "levels_cn.xml#1"},
        {"a.xml#0", "b.xml#0", "b.xml#1", "b.xml#2", "c.XML#0", "c.XML#1",
         "levelsBreakout_cn.xml#0"}};
    for (int mode = 0; mode < 2; ++mode) {
        EXPECT_EQ(modeLevelFiles(mode), expected[mode]) << "mode " << mode;
        // The game's reader loads those files, and the player plays each of
        // their levels in that order.
        LevelList read;
        LevelXMLHandler reader;
        reader.loadMode(mode, read);
        EXPECT_EQ(read.size(), expectedLevels[mode].size()) << "mode " << mode;
        std::vector<std::string> played;
        for (const AutoPlaySource& source : modeSources(mode == 1))
            played.push_back(sourceName(source));
        EXPECT_EQ(played, expectedLevels[mode]) << "mode " << mode;
    }
    std::filesystem::current_path(previous);
}

// What the built player prints for the arguments (its standard output),
// run on SDL's dummy drivers in the built data folder.
std::string playerOutput(const std::string& arguments) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                std::string(QUORVEL_BINARY_DIR) + "/tests/quorvel_autoplay " +
                                std::string(QUORVEL_BINARY_DIR) + "/data " + arguments +
                                " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// The scripts ask the built player how many levels a mode holds and run
// its monster and spent-explosives searches without restating them: the
// player answers from the game's list of files, from monsterLimits and from
// widerLimits.
TEST_F(DataFolder, TheScriptsAskThePlayerWhatItKnows) {
    ASSERT_TRUE(
        std::filesystem::exists(std::string(QUORVEL_BINARY_DIR) + "/tests/quorvel_autoplay"))
        << "build quorvel_autoplay";
    struct Search {
        const char* option;
        AutoPlayLimits limits;
        const char* named;  // how the last line names what the search asks
    };
    const Search searches[] = {{"--monsters", monsterLimits(), ", every monster beaten"},
                               {"--spend-explosives", widerLimits(), ", every explosive spent"}};
    for (bool breakout : {false, true}) {
        const std::string mode = modeName(breakout);
        EXPECT_EQ(playerOutput(mode + " --count"),
                  std::to_string(modeSources(breakout).size()) + "\n")
            << mode;
        // No level played (first after last): only the table's head and its
        // last line, which names the search.
        for (const Search& search : searches) {
            const std::string expected = "(at most " + std::to_string(search.limits.maxAttempts) +
                                         " plans of " + std::to_string(search.limits.maxSteps) +
                                         " steps" + search.named + ")";
            const std::string shown = playerOutput(mode + " " + search.option + " 1 0");
            EXPECT_NE(shown.find(expected), std::string::npos) << search.option << ": " << shown;
        }
        // The command line still narrows it.
        const std::string narrowed = playerOutput(mode + " --monsters 1 0 --steps 7 --attempts 3");
        EXPECT_NE(narrowed.find("(at most 3 plans of 7 steps, every monster beaten)"),
                  std::string::npos)
            << narrowed;
    }
}

}  // namespace
