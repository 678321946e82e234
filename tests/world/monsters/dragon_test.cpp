// The dragon: hit points counted once per step, the fire column's timeline,
// hurt and dying, and the bounce smoke it owns.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/spout.h"
#include "tests/world/monsters/monster_world.h"
#include "world/monsters/dragon.h"
#include "world/play/ball_set.h"

namespace {

using monstertest::MonsterWorld;

// A tail of three scales, the head, then the fire column under it.
const char* const kDragon =
    "<entities><entity name=\"wyrm\" type=\"dragon\">"
    "<obstacle name=\"scale\" origin=\"-6,0\"/><obstacle name=\"scale\" origin=\"-4,0\"/>"
    "<obstacle name=\"scale\" origin=\"-2,0\"/><obstacle name=\"scale\"/>"
    "<obstacle name=\"flame\" origin=\"0,-2\"/>"
    "</entity></entities>";

// Holds a five-part dragon: parts 0 to 2 are the tail, 3 the head and 4 the fire. Loops that stop
// at i + 1 < partCount() therefore leave out the fire, which has no hurt or dying picture.
class DragonTest : public MonsterWorld {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        dragon = place<Dragon>(kDragon, "wyrm", Vec2(0, 10));
        ASSERT_NE(nullptr, dragon);
        restart();
        step();
    }
    // A bomb ball goes off at the point: every active part in its reach is
    // hit, as in play.
    void bombAt(const Vec2& point) {
        // Particle 1 stands in for an extra ball, apart from the main ball at index 0. State and
        // bomb level are set on each call, so a test can set off several bombs with the same
        // particle.
        Particle& ball = world->balls().particles[1];
        ball.state = Particle::kStateLive;
        ball.position = point;
        // Equal positions give the ball no travel, so the blast is centred on the point alone.
        ball.previous = point;
        ball.bombLevel = 1;
        world->balls().explodeBomb(1);
    }
    int partsInReach(const Vec2& point) const {
        int n = 0;
        for (Obstacle* p : dragon->parts)
            n += p->active && p->touchesCircle(point, Obstacle::kBombRadius) ? 1 : 0;
        return n;
    }

    Dragon* dragon = nullptr;
};

// The hit rule goes by the App's step count, which moves only in step(). Both blasts fall under
// one count and take a single point, 3 to 2; after a step the next blast takes another.
TEST_F(DragonTest, OneHitPointPerStepHowEverManyPartsTheBlastCovers) {
    const Vec2 at = dragon->head()->position;
    ASSERT_GE(partsInReach(at), 3) << "the blast must cover several parts";
    bombAt(at);
    bombAt(at);
    EXPECT_EQ(2, dragon->hitPoints) << "two bombs in one step";
    EXPECT_EQ(Dragon::kHurt, dragon->state);
    step();
    // The head's position is read again because the step may have moved it.
    bombAt(dragon->head()->position);
    EXPECT_EQ(1, dragon->hitPoints) << "a bomb in the next step";
}

TEST_F(DragonTest, HurtShowsTheLastStateAndSlithersAgainAfterOneAndAHalfSeconds) {
    dragon->onPartHit(dragon->head());
    EXPECT_EQ(Dragon::kHurt, dragon->state);
    for (int i = 0; i + 1 < dragon->partCount(); ++i)
        EXPECT_EQ(2, dragon->part(i)->stateIndex) << "part " << i;
    EXPECT_FALSE(dragon->fire()->active);
    int steps = 0;
    while (dragon->state == Dragon::kHurt && steps < 100) {
        step();
        ++steps;
    }
    EXPECT_EQ(Dragon::kSlither, dragon->state);
    // Whole steps seldom add up to exactly 1.5 s, hence the margin of two steps.
    EXPECT_NEAR(1.5f, steps * App::kStep, 2 * App::kStep);
}

TEST_F(DragonTest, SlithersFromSideToSideBeforeTheFire) {
    // Over 7 s of slithering the fire waits for the head to be far enough
    // from the centre line; it is lit only out there.
    bool waitedNearTheCentre = false;
    float headX = 0.0f;
    for (int i = 0; i < 400 && dragon->state == Dragon::kSlither; ++i) {
        // Taken before the step, so after the loop it still holds the place from which the last
        // step lit the fire.
        headX = dragon->head()->position.x;
        // True when this step carries the state's clock past 7 s. With the head at 10 the dragon
        // must then go on slithering; at 17 it may light the fire.
        const bool late = dragon->seconds() + App::kStep > 7.0f;
        step();
        if (late && std::fabs(headX) <= 16.0f) {
            EXPECT_EQ(Dragon::kSlither, dragon->state) << "head at " << headX;
            waitedNearTheCentre = true;
        }
    }
    ASSERT_EQ(Dragon::kFire, dragon->state);
    EXPECT_GT(std::fabs(headX), 16.0f);
    EXPECT_TRUE(waitedNearTheCentre) << "the head was near the centre after 7 s";
}

TEST_F(DragonTest, FireColumnGrowsHoldsAndGoesOut) {
    ASSERT_TRUE(runUntil([&] { return dragon->state == Dragon::kFire; }, 400));
    struct Checkpoint {
        float seconds;
        float length;  // the fire type's half height
        bool burning;
    };
    // The lengths fit a growth of 20 units a second from 1 s on: 20 at 2.0 s and 26 at 2.3 s. Once
    // out, the column is back at the 2 units its type started with.
    const Checkpoint checkpoints[] = {
        {1.0f, 0.0f, true},  {2.0f, 20.0f, true}, {2.3f, 26.0f, true},
        {4.9f, 26.0f, true}, {5.1f, 2.0f, false},
    };
    // One step's growth, because runUntil stops at the first step at or past the wanted time and
    // may overshoot it by part of a step.
    const float tolerance = 20.0f * App::kStep;
    for (const Checkpoint& c : checkpoints) {
        ASSERT_TRUE(runUntil([&] { return dragon->seconds() >= c.seconds; }, 300));
        EXPECT_NEAR(c.length, dragon->fire()->def->extents.y, tolerance) << "at " << c.seconds;
        EXPECT_EQ(c.burning, dragon->fire()->active) << "at " << c.seconds;
    }
    // From 2.3 s to 5 s the column keeps its full length.
    while (dragon->seconds() < 4.95f) {
        if (dragon->seconds() >= 2.3f) {
            EXPECT_EQ(26.0f, dragon->fire()->def->extents.y) << dragon->seconds();
        }
        step();
    }
    EXPECT_EQ(1, dragon->head()->attachmentCount()) << "the fire is lit once";
    ASSERT_TRUE(runUntil([&] { return dragon->state != Dragon::kFire; }, 100));
    EXPECT_EQ(Dragon::kSlither, dragon->state);
}

TEST_F(DragonTest, BounceSmokeStartsWhereTheColumnReachesTheFloor) {
    ASSERT_TRUE(runUntil([&] { return dragon->state == Dragon::kFire; }, 400));
    while (dragon->seconds() < 4.0f) {
        const float length = dragon->fire()->def->extents.y;
        // The length is a half height, so the column's lower end lies two lengths under the head.
        // With the head at y = 10 it passes the floor at -26 once the length exceeds 18.
        const bool below =
            dragon->fire()->active && dragon->head()->position.y - 2.0f * length < -26.0f;
        // Checked before the step: while the column is still too short, no earlier step may have
        // started the smoke.
        if (!below) {
            EXPECT_EQ(nullptr, dragon->bounceSmoke) << dragon->seconds();
        }
        step();
        if (below)
            break;
    }
    // Also fails if the column never reached the floor, since the loop then ends at 4 s with no
    // smoke.
    ASSERT_NE(nullptr, dragon->bounceSmoke);
    // Kept only to compare addresses: a restarted smoke would be another emitter.
    SpoutEmitter* smoke = dragon->bounceSmoke.get();
    run(5);
    EXPECT_EQ(smoke, dragon->bounceSmoke.get()) << "not started again while it runs";
    // A hit puts the fire out and lets the smoke die away.
    dragon->onPartHit(dragon->head());
    EXPECT_EQ(0, dragon->head()->attachmentCount());
    EXPECT_FALSE(dragon->fire()->active);
}

TEST_F(DragonTest, DyingBreaksOnePartAtATimeThenDead) {
    for (int hit = 0; hit < 3; ++hit) {
        dragon->onPartHit(dragon->head());
        // Without a step between them the three hits would count as one and the dragon would not
        // die.
        step();
    }
    ASSERT_EQ(Dragon::kDying, dragon->state);
    for (int i = 0; i + 1 < dragon->partCount(); ++i)
        EXPECT_EQ(1, dragon->part(i)->stateIndex) << "dying picture on part " << i;
    // A hit while dying must not bring it back to Hurt.
    step();
    // The step before this hit moves the count on, so it is the dying state that turns the hit
    // away and not the once-per-step rule.
    dragon->onPartHit(dragon->head());
    EXPECT_EQ(Dragon::kDying, dragon->state);
    EXPECT_EQ(0, dragon->hitPoints);

    std::vector<float> breaks;
    std::vector<int> order;
    for (int i = 0; i < 400 && dragon->state == Dragon::kDying; ++i) {
        std::vector<bool> before;
        for (Obstacle* p : dragon->parts)
            before.push_back(p->active);
        step();
        // Two parts broken in one step would both be recorded with the same clock, and the gap of
        // 0 would fail the check on the breaks below.
        for (int k = 0; k < dragon->partCount(); ++k)
            if (before[k] && !dragon->part(k)->active) {
                breaks.push_back(dragon->clock);
                order.push_back(k);
                // seconds() restarts when a state is entered, so this is the time since dying
                // began: the first 2.5 s pass with no part broken.
                EXPECT_GT(dragon->seconds(), 2.5f);
            }
    }
    EXPECT_EQ(Dragon::kDead, dragon->state);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), order) << "tail first, the fire never";
    for (size_t i = 1; i < breaks.size(); ++i)
        EXPECT_GT(breaks[i] - breaks[i - 1], 0.05f);
}

// The fire is lit and a point lost first, so that the restart has both to undo, along with a clock
// that has run.
TEST_F(DragonTest, ResetBringsBackThreeHitPointsAndPutsTheFireOut) {
    ASSERT_TRUE(runUntil([&] { return dragon->fire()->active; }, 400));
    dragon->onPartHit(dragon->head());
    restart();
    EXPECT_EQ(3, dragon->hitPoints);
    EXPECT_EQ(Dragon::kSlither, dragon->state);
    EXPECT_FALSE(dragon->fire()->active);
    EXPECT_EQ(0.0f, dragon->clock);
}

}  // namespace
