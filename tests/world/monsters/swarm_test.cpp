// The swarm: followers flock around the swaying leader and face it; a bombed
// follower drops to the floor while the others calm down and flock on.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/monsters/monster_world.h"
#include "world/monsters/swarm.h"

namespace {

using monstertest::MonsterWorld;

// The first bee is the leader, part 0, and the other four are followers. A part and its flock
// particle share the same index.
const char* const kSwarm =
    "<entities><entity name=\"hive\" type=\"swarm\">"
    "<obstacle name=\"bee\"/><obstacle name=\"bee\"/><obstacle name=\"bee\"/>"
    "<obstacle name=\"bee\"/><obstacle name=\"bee\"/>"
    "</entity></entities>";

// Each test starts from a reset swarm centred on (0, 10), so the leader's sway starts at time
// zero.
class SwarmTest : public MonsterWorld {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        swarm = place<Swarm>(kSwarm, "hive", Vec2(0, 10));
        ASSERT_NE(nullptr, swarm);
        restart();
    }
    // A follower level with the leader or to its right must have flip 1, one to its left flip 0:
    // with the leader at x 5, a follower at 7 has 1 and one at 3 has 0. Dropped followers are
    // skipped because they keep the flip they had.
    void expectFollowersFaceTheLeader(const char* when) {
        const float leaderX = swarm->part(0)->position.x;
        for (int i = 1; i < swarm->partCount(); ++i) {
            if (swarm->flock->particles[i].state != Particle::kStateLive)
                continue;
            const int expected = swarm->part(i)->position.x >= leaderX ? 1 : 0;
            EXPECT_EQ(expected, swarm->part(i)->flip) << when << ", follower " << i;
        }
    }

    Swarm* swarm = nullptr;
};

TEST_F(SwarmTest, FollowersStartAroundTheLeaderAndFlockAfterIt) {
    for (int i = 1; i < swarm->partCount(); ++i) {
        const Vec2& p = swarm->part(i)->position;
        EXPECT_LE(std::fabs(p.x), 4.0f) << i;
        EXPECT_LE(std::fabs(p.y - 10.0f), 4.0f) << i;
        // State 1 is the flocking state; a hit on one follower puts the others in state 0.
        EXPECT_EQ(1, swarm->part(i)->stateIndex) << i;
    }
    run(60);
    // The leader's x is 15 times the sine of the seconds since the reset, here those of 60 steps.
    const float sway = 15.0f * std::sin(60 * App::kStep);
    EXPECT_NEAR(sway, swarm->part(0)->position.x, 0.01f) << "the leader sways";
    for (int i = 1; i < swarm->partCount(); ++i) {
        // subtract() changes the vector itself, so it works on a copy of the position.
        Vec2 apart = swarm->part(i)->position;
        apart.subtract(swarm->part(0)->position);
        EXPECT_LT(apart.length(), 12.0f) << i;
    }
    expectFollowersFaceTheLeader("flocking");
}

TEST_F(SwarmTest, ABombedFollowerFallsToTheFloorTheOthersCalmDown) {
    run(10);
    Obstacle* hit = swarm->part(2);
    hit->onBomb();
    EXPECT_EQ(2, hit->stateIndex);
    EXPECT_EQ(SwarmParticles::kStateReleased, swarm->flock->particles[2].state);
    // Only the look of the others changes; their particles stay live and go on flocking.
    for (int i : {1, 3, 4}) {
        EXPECT_EQ(0, swarm->part(i)->stateIndex) << i;
        EXPECT_EQ(Particle::kStateLive, swarm->flock->particles[i].state) << i;
    }
    const uint8_t flipWhenHit = hit->flip;
    run(120);
    EXPECT_NEAR(-25.0f, hit->position.y, 0.01f) << "resting on the floor of the world box";
    EXPECT_EQ(flipWhenHit, hit->flip) << "a dropped follower keeps its flip";
    for (int i : {1, 3, 4})
        EXPECT_GT(swarm->part(i)->position.y, 0.0f) << "still flying: " << i;
    expectFollowersFaceTheLeader("after the hit");
    // A reset brings the fallen follower back into the flock.
    restart();
    EXPECT_EQ(Particle::kStateLive, swarm->flock->particles[2].state);
    EXPECT_EQ(1, hit->stateIndex);
}

TEST_F(SwarmTest, AHitLeaderKeepsSwaying) {
    // Unlike a follower, the leader neither drops nor loses its place in the sway: after 30 steps
    // it is where it would be without the hit.
    swarm->part(0)->onBomb();
    run(30);
    EXPECT_NEAR(15.0f * std::sin(30 * App::kStep), swarm->part(0)->position.x, 0.01f);
}

}  // namespace
