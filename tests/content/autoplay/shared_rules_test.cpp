// The automated player reads the level as the game does: what holds a
// level's exit and what counts as a block to break are the world's rules.
// Each test sets the player's answer beside the world's on cases where a
// copy of the rule would drift.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/scripted_play.h"
#include "world/entities/entity.h"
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

}  // namespace
