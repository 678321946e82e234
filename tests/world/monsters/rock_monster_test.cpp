// The rock monster: its cycle of breathing, smashing, rolling and breathing
// again, the boulder rain, the alternating rolls, breaking apart and the exit
// it holds shut until then.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/world/monsters/monster_world.h"
#include "world/monsters/rock_monster.h"
#include "world/paths/node_path.h"
#include "world/play/ball_set.h"
#include "world/play/playfield.h"

namespace {

using monstertest::MonsterWorld;

// Transforms for the body (part 0) and the three rocks (parts 1 to 3).
std::string pose(float bodyY) {
    // std::to_string writes six decimals, so pose(2) gives the body the origin "0,2.000000". Only
    // the body's height varies; the rocks stay at x -2, 0 and 2 on the monster's own ground line.
    return "<obstacleTransform origin=\"0," + std::to_string(bodyY) +
           "\"/><obstacleTransform origin=\"-2,0\"/><obstacleTransform origin=\"0,0\"/>"
           "<obstacleTransform origin=\"2,0\"/>";
}

// An animation of one move lasting the seconds; looping or not.
std::string animation(const char* name, float seconds, bool loop) {
    // A looping animation carries no loop attribute at all and relies on the reader's default. The
    // second frame has no duration, so the first frame's time is the length of the whole move.
    return std::string("<animation name=\"") + name + "\"" + (loop ? "" : " loop=\"false\"") +
           "><frame duration=\"" + std::to_string(seconds) + "\">" + pose(2) + "</frame><frame>" +
           pose(2.5f) + "</frame></animation>";
}

// Each endGroup closes a group, which makes part 0 the body, parts 1 to 3 the rocks and parts 4 to
// 6 the boulders of group 2. The smash lasts 4 seconds, which leaves room for the drops the cycle
// test expects after 3.55 seconds.
std::string rockMonsterFile() {
    return "<entities><entity name=\"golem\" type=\"rockMonster\">"
           "<obstacle name=\"scale\" origin=\"0,2\"/><endGroup/>"
           "<obstacle name=\"scale\" origin=\"-2,0\"/><obstacle name=\"scale\"/>"
           "<obstacle name=\"scale\" origin=\"2,0\"/><endGroup/>"
           "<obstacle name=\"scale\"/><obstacle name=\"scale\"/><obstacle name=\"scale\"/>" +
           animation("formFromRubble", 0.5f, false) + animation("breathe", 1.0f, true) +
           animation("hulkSmash", 4.0f, false) + animation("enterBoulder", 2.0f, false) +
           animation("leaveBoulder", 0.5f, false) + "</entity></entities>";
}

// Each test starts with a freshly reset monster one step into its first state, a rectangular path
// for its roll and a door whose state shows whether the exit is open.
class RockMonsterTest : public MonsterWorld {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        NodePath* path = new NodePath("rockMonster");
        // The order of the corners matters: the cycle test expects a forward roll to head from
        // (-10, -20) to the right and a backward one to head up to (-10, -16).
        for (const Vec2& p : {Vec2(-10, -20), Vec2(10, -20), Vec2(10, -16), Vec2(-10, -16)})
            path->addPoint(p);
        world->level().addPath(path);
        golem = place<RockMonster>(rockMonsterFile(), "golem", Vec2(0, 0));
        // A fatal failure here keeps the test body from running, so the tests may use golem
        // without checking it for null.
        ASSERT_NE(nullptr, golem);
        door = world->place("door", Vec2(0, 20));
        restart();
        step();
    }
    // The step after the hit is needed when hits follow each other: several hits within one step
    // cost a single hit point, so three calls of hitBody() cost three.
    void hitBody() {
        golem->onPartHit(golem->part(0));
        step();
    }
    // groupEnd is one past the last part of the group. A boulder counts as soon as its part is
    // active, so a rise between two steps means that one was dropped.
    int activeBoulders() const {
        int n = 0;
        for (int i = golem->groupStart(2); i < golem->groupEnd(2); ++i)
            n += golem->part(i)->active ? 1 : 0;
        return n;
    }

    RockMonster* golem = nullptr;
    Obstacle* door = nullptr;
};

TEST_F(RockMonsterTest, StandsOnTheFloorWithItsBouldersHidden) {
    EXPECT_EQ(RockMonster::kForm, golem->state);
    // The monster was placed at (0, 0) and its poses give rock 1 a height of 0, so the -26 can
    // only come from the monster having settled on the floor.
    EXPECT_NEAR(-26.0f, golem->part(1)->position.y, 0.01f) << "lowest rock on the floor";
    EXPECT_EQ(0, activeBoulders());
    EXPECT_TRUE(golem->blocksExit());
}

// The loop runs step by step until two rolls have ended, noting the states entered, the drops and
// where the monster rolls. The limit of 4000 steps ends it if the cycle gets stuck.
TEST_F(RockMonsterTest, CycleOfSmashesRollAndBoulderRain) {
    std::vector<int> states{golem->state};
    // A negative time means no drop so far, so the first drop is not measured against an earlier
    // one.
    float lastDrop = -1.0f;
    int drops = 0;
    int rolls = 0;
    std::vector<Vec2> rollDirections;
    std::vector<Vec2> rolling;
    for (int i = 0; i < 4000 && rolls < 2; ++i) {
        const int before = golem->state;
        const float secondsBefore = golem->seconds();
        const int boulders = activeBoulders();
        step();
        // After the first smash Breathe is entered again from Breathe, so the state number does
        // not change. Only the state's clock falling back shows the new start, which is why both
        // are compared.
        if (golem->state != before || golem->seconds() < secondsBefore)
            states.push_back(golem->state);
        // A boulder that drops in the same step as another breaks leaves the count unchanged and
        // is missed here. The number of drops is therefore a lower bound, which is enough for the
        // check at the end.
        if (activeBoulders() > boulders) {
            ++drops;
            EXPECT_EQ(RockMonster::kBreathe, golem->state);
            EXPECT_GT(golem->seconds(), 3.55f);
            EXPECT_TRUE(golem->def->animation(golem->animationIndex)->name.equals("hulkSmash"));
            if (lastDrop >= 0.0f) {
                EXPECT_GT(world->clock - lastDrop, 0.4f);
            }
            lastDrop = world->clock;
        }
        // The direction of the run, from its second rolling step on.
        if (golem->state == RockMonster::kRoll && golem->seconds() > 3.0f &&
            golem->seconds() < 3.2f)
            rolling.push_back(golem->origin);
        // The state was already recorded above in this same step, so the Breathe that follows the
        // second roll is still in the list when the loop ends.
        if (before == RockMonster::kRoll && golem->state != RockMonster::kRoll) {
            ++rolls;
            ASSERT_GE(rolling.size(), 3u);
            // Neighbouring samples lie one step apart, so the difference is the travel of a single
            // step, and the limits of 0.1 below are distances per step.
            rollDirections.push_back(
                Vec2(rolling[2].x - rolling[1].x, rolling[2].y - rolling[1].y));
            // Without this the second roll would be judged by the samples of the first.
            rolling.clear();
        }
    }
    // The first smash leads back to Breathe, the second to the roll.
    const std::vector<int> expected = {RockMonster::kForm,    RockMonster::kBreathe,
                                       RockMonster::kBreathe, RockMonster::kEnterBoulder,
                                       RockMonster::kRoll,    RockMonster::kBreathe,
                                       RockMonster::kBreathe, RockMonster::kEnterBoulder,
                                       RockMonster::kRoll,    RockMonster::kBreathe};
    // The list starts with Form, taken before the loop, and has each cycle as two entries of
    // Breathe, then EnterBoulder and Roll.
    EXPECT_EQ(expected, states);
    EXPECT_GT(drops, 3) << "boulders rain in every smash";
    ASSERT_EQ(2u, rollDirections.size());
    // The loop starts at (-10, -20): forward runs right along the floor,
    // backward up the left side.
    EXPECT_GT(rollDirections[0].x, 0.1f);
    // The second roll goes the other way round the loop, from (-10, -20) towards (-10, -16), so y
    // grows while x stays the same.
    EXPECT_GT(rollDirections[1].y, 0.1f);
    EXPECT_NEAR(0.0f, rollDirections[1].x, 0.01f);
}

TEST_F(RockMonsterTest, ABombedBoulderBreaksAtOnceWithoutCostingAHitPoint) {
    ASSERT_TRUE(runUntil([&] { return activeBoulders() > 0; }, 400));
    Obstacle* boulder = nullptr;
    for (int i = golem->groupStart(2); i < golem->groupEnd(2); ++i)
        if (golem->part(i)->active)
            boulder = golem->part(i);
    const int effects = effectCount();
    // No step follows the bomb, so the checks below see only what onBomb() does by itself.
    boulder->onBomb();
    EXPECT_FALSE(boulder->active);
    EXPECT_EQ(3, golem->hitPoints);
    EXPECT_EQ(0, boulder->attachmentCount()) << "no effect on a part that is not drawn";
    EXPECT_EQ(effects + 1, effectCount()) << "the pieces fly in the effect layer";
}

TEST_F(RockMonsterTest, AFallingBoulderBreaksOnTheFloor) {
    ASSERT_TRUE(runUntil([&] { return activeBoulders() > 0; }, 400));
    Obstacle* boulder = golem->part(golem->groupStart(2));
    ASSERT_TRUE(boulder->active) << "the first hidden boulder drops first";
    EXPECT_GT(boulder->position.y, 23.5f) << "dropped from the top";
    float lowest = boulder->position.y;
    for (int i = 0; i < 100 && boulder->active; ++i) {
        // The height is noted before each step, so it ends as the last one at which the boulder
        // was still active, whatever happens to its position when it breaks.
        lowest = boulder->position.y;
        step();
    }
    EXPECT_FALSE(boulder->active);
    EXPECT_LT(lowest, -20.0f) << "it broke on the floor, not on the way";
    EXPECT_EQ(3, golem->hitPoints);
}

// While the main ball waits for its launch no boulder falls where it would
// touch the ball, wherever the ball waits (the middle, beside either wall);
// boulders still rain on either side of it.
TEST_F(RockMonsterTest, NoBoulderFallsOntoTheWaitingBall) {
    // Sixty drops are collected for each place of the ball, and each must start at least the two
    // radii away from it sideways.
    const float boulderRadius = golem->part(golem->groupStart(2))->def->radius;
    const Particle& ball = world->balls().particles[0];
    for (float ballX : {0.0f, 6.5f, -23.0f, 23.5f}) {
        restart();
        // A new ball spawning at (ballX, 10), over the roll's path, then
        // waiting there.
        world->field().spawnBall();
        Particle& waiting = world->balls().particles[0];
        // Setting all three positions alike leaves the ball without any motion of its own.
        waiting.position = waiting.previous = waiting.integrated = Vec2(ballX, 10);
        std::vector<float> drops;
        for (int i = 0; i < 6000 && drops.size() < 60; ++i) {
            // The flags from before the step tell a new drop from a boulder already falling, and
            // the position read right after the step is where it was let go.
            std::vector<bool> shown;
            for (int b = golem->groupStart(2); b < golem->groupEnd(2); ++b)
                shown.push_back(golem->part(b)->active);
            step();
            for (int b = golem->groupStart(2); b < golem->groupEnd(2); ++b)
                if (golem->part(b)->active && !shown[b - golem->groupStart(2)])
                    drops.push_back(golem->part(b)->position.x);
        }
        ASSERT_EQ(60u, drops.size()) << ballX;
        // If the ball had been launched or had moved, the distances below would prove nothing.
        ASSERT_TRUE(world->field().mainBallWaits()) << ballX;
        EXPECT_TRUE(ball.position.equals(Vec2(ballX, 10))) << ballX;
        int left = 0, right = 0;
        for (float x : drops) {
            EXPECT_GE(std::fabs(x - ballX), boulderRadius + ball.radius)
                << "a boulder dropped at x " << x << " onto the ball waiting at " << ballX;
            left += x < ballX;
            right += x > ballX;
        }
        // Beside a wall there may be no room for a boulder on the outer side, so only the places 0
        // and 6.5 must see drops on both sides.
        if (std::fabs(ballX) < 20) {
            EXPECT_LT(0, left) << ballX;
            EXPECT_LT(0, right) << ballX;
        }
    }
}

TEST_F(RockMonsterTest, AHitShowsTheRocksHurtWithoutChangingState) {
    run(20);
    const int stateBefore = golem->state;
    hitBody();
    EXPECT_EQ(2, golem->hitPoints);
    EXPECT_EQ(stateBefore, golem->state);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(2, golem->part(i)->stateIndex) << "rock " << i;
    // Of the three rocks only part 3 has an index divisible by three.
    EXPECT_GE(golem->part(3)->attachmentCount(), 3) << "every third part index sheds pieces";
    // Two bombs in one step cost one point.
    golem->onPartHit(golem->part(1));
    golem->onPartHit(golem->part(2));
    EXPECT_EQ(1, golem->hitPoints);
}

TEST_F(RockMonsterTest, BreaksApartAndOnlyThenLetsTheExitOpen) {
    for (int hit = 0; hit < 3; ++hit)
        hitBody();
    ASSERT_EQ(RockMonster::kBreaking, golem->state);
    EXPECT_FALSE(golem->part(0)->active) << "the body goes at once";
    EXPECT_TRUE(golem->blocksExit());
    // The run stops on the very step that ends Breaking. The door is still shut then and opens
    // only in the step() further down.
    ASSERT_TRUE(runUntil([&] { return golem->state != RockMonster::kBreaking; }, 100));
    EXPECT_EQ(0, door->stateIndex) << "shut while breaking";
    EXPECT_EQ(RockMonster::kDefeated, golem->state);
    EXPECT_FALSE(golem->blocksExit());
    for (Obstacle* p : golem->parts)
        EXPECT_FALSE(p->active);
    step();
    EXPECT_EQ(1, door->stateIndex) << "open once defeated";
}

TEST_F(RockMonsterTest, DustOnlyOnRocksThatAreShown) {
    struct Case {
        const char* what;
        bool defeated;
    };
    for (const Case c : {Case{"breathing", false}, Case{"defeated", true}}) {
        restart();
        if (c.defeated) {
            for (int hit = 0; hit < 3; ++hit)
                hitBody();
            ASSERT_TRUE(runUntil([&] { return golem->state == RockMonster::kDefeated; }, 100));
        }
        // Hits shed pieces that are attached to the rocks too. Clearing them leaves only what the
        // next 300 steps add, so the count below is about dust.
        for (Obstacle* p : golem->parts)
            p->clearAttachments();
        run(300);
        int dusty = 0;
        for (int i = 1; i <= 3; ++i)
            dusty += golem->part(i)->attachmentCount() > 0 ? 1 : 0;
        if (c.defeated) {
            EXPECT_EQ(0, dusty) << c.what;
        } else {
            EXPECT_GT(dusty, 0) << c.what;
        }
    }
}

}  // namespace
