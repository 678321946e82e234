// A ball launched while a monster is mid-attack, or while it roams across
// the ball's way, has its start: for the launch's grace the main ball
// passes the dragon's fire, its body and the rock monster's boulders
// untouched (a ball that carries a bomb still bursts on a body); before the
// launch and after the grace they take or bounce it as ever.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/world/monsters/monster_world.h"
#include "world/monsters/dragon.h"
#include "world/monsters/rock_monster.h"
#include "world/obstacles/shapes.h"
#include "world/play/ball_set.h"
#include "world/play/playfield.h"

namespace {

using monstertest::MonsterWorld;

// A dragon whose fire takes a ball, as the game's does.
const char* const kDragon =
    "<entities><entity name=\"wyrm\" type=\"dragon\">"
    "<obstacle name=\"scale\" origin=\"-2,0\"/><obstacle name=\"scale\"/>"
    "<obstacle name=\"burning\" origin=\"0,-2\"/>"
    "</entity></entities>";
const char* const kBurning =
    "<obstacles><obstacle name=\"burning\" type=\"box\" extents=\"2,2\">"
    "<state nextStateOnContact=\"false\" nodeMultiplier=\"0\"/></obstacle></obstacles>";
// A rock monster of one rock and one boulder.
const char* const kGolem =
    "<entities><entity name=\"golem\" type=\"rockMonster\">"
    "<obstacle name=\"scale\" origin=\"0,2\"/><endGroup/><obstacle name=\"scale\"/><endGroup/>"
    "<obstacle name=\"scale\"/></entity></entities>";

enum Met { kFire, kScale, kBoulder };

struct Case {
    const char* name;
    Met met;            // what meets the ball
    float afterLaunch;  // seconds since the click that launched it; below 0: never launched
    bool bomb;          // the ball carries a bomb
    bool passes;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LaunchGrace : public MonsterWorld, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        ScriptedPlay::defineObstacles(kBurning);
        dragon = place<Dragon>(kDragon, "wyrm", Vec2(0, 15));
        golem = place<RockMonster>(kGolem, "golem", Vec2(-15, 0));
        ASSERT_NE(nullptr, dragon);
        ASSERT_NE(nullptr, golem);
        world->level().ballStart = Vec2(10, -10);
        world->begin();
        world->runUntilBallWaits();
    }
    // A lone click on the waiting ball's centre, then the steps of that
    // many seconds.
    void launchAndFly(float seconds) {
        const Vec2 at = ball().position;
        world->stroke({at, at});
        ASSERT_TRUE(runUntil([&] { return !world->field().launchPending; }, 5))
            << "the click launched the ball";
        run(stepsOf(seconds) - 1);
    }
    static int stepsOf(float seconds) { return static_cast<int>(seconds / App::kStep + 0.5f); }
    Particle& ball() const { return world->balls().particles[0]; }

    Dragon* dragon = nullptr;
    RockMonster* golem = nullptr;
};

TEST_P(LaunchGrace, TheJustLaunchedBallPassesMonsters) {
    const Case& c = GetParam();
    if (c.afterLaunch >= 0)
        launchAndFly(c.afterLaunch);
    ASSERT_FALSE(ball().isFree()) << "nothing took the ball on its way";
    Obstacle* met = c.met == kFire    ? dragon->fire()
                    : c.met == kScale ? dragon->head()
                                      : golem->part(golem->groupStart(RockMonster::kBoulders));
    met->active = true;
    ball().bombLevel = c.bomb ? 1 : 0;
    EXPECT_EQ(c.passes, met->owner->letsPass(*met, &world->balls(), 0));
    if (c.bomb)
        return;  // a bomb goes off on contact: only the answer counts
    // The ball at rest in the middle of the part (a boulder dropped onto
    // it): the fire takes it unless it passes; a scale or the boulder
    // pushes it out unless it passes.
    if (c.met == kBoulder) {
        Particle* boulder = golem->boulders->particle(0);
        boulder->position = boulder->previous = met->position = ball().position;
    }
    ball().position = ball().previous = ball().integrated = met->position;
    step();
    if (c.met == kFire) {
        EXPECT_EQ(c.passes, !ball().isFree());
        return;
    }
    const float reach = met->def->radius + ball().radius;
    const Vec2 apart(ball().position.x - met->position.x, ball().position.y - met->position.y);
    EXPECT_EQ(c.passes, apart.dot(apart) < 0.25f * reach * reach)
        << "ball at (" << ball().position.x << "," << ball().position.y << "), part at ("
        << met->position.x << "," << met->position.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Monsters, LaunchGrace,
    ::testing::Values(
        Case{"fire just after the launch", kFire, 0.1f, false, true},
        Case{"fire near the grace's end", kFire, Playfield::kLaunchGrace - 0.2f, false, true},
        Case{"fire after the grace", kFire, Playfield::kLaunchGrace + 0.2f, false, false},
        Case{"fire on a ball that waits", kFire, -1.0f, false, false},
        Case{"fire on a bomb ball just after", kFire, 0.1f, true, true},
        Case{"its head just after the launch", kScale, 0.1f, false, true},
        Case{"its head after the grace", kScale, Playfield::kLaunchGrace + 0.2f, false, false},
        Case{"its head on a bomb ball just after", kScale, 0.1f, true, false},
        Case{"boulder just after the launch", kBoulder, 0.5f, false, true},
        Case{"boulder on a bomb ball just after", kBoulder, 0.5f, true, true},
        Case{"boulder after the grace", kBoulder, Playfield::kLaunchGrace + 0.2f, false, false}));

}  // namespace
