// The astrolabe: the rings spin faster as the core loses hit points, every
// hit of the core counts, and once dying it slows and bursts part by part.

#include <gtest/gtest.h>

#include <vector>

#include "tests/world/monsters/monster_world.h"
#include "world/monsters/astrolabe.h"
#include "world/play/ball_set.h"

namespace {

using monstertest::MonsterWorld;

// Drives an astrolabe of five one-part groups, built from the XML below, through spinning, hits
// and dying. The fixture places it at the origin and restarts the level before each test. The
// tests then call the parts' hit methods directly, so the hits land between steps. What a step
// changes is found by comparing values taken before and after it, both for the angle and for the
// parts that burst.
const char* const kAstrolabe =
    "<entities><entity name=\"orrery\" type=\"astrolabe\">"
    "<obstacle name=\"scale\"/><endGroup/><obstacle name=\"scale\"/><endGroup/>"
    "<obstacle name=\"scale\"/><endGroup/><obstacle name=\"scale\"/><endGroup/>"
    "<obstacle name=\"scale\"/>"
    "</entity></entities>";

class AstrolabeTest : public MonsterWorld {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        astrolabe = place<Astrolabe>(kAstrolabe, "orrery", Vec2(0, 0));
        ASSERT_NE(nullptr, astrolabe);
        restart();
    }

    Astrolabe* astrolabe = nullptr;
};

TEST_F(AstrolabeTest, SpinsFasterAsItLosesHitPoints) {
    struct Case {
        int hits;
        float radiansPerSecond;
    };
    const Case cases[] = {{0, 0.8f}, {1, 1.5f}, {2, 2.0f}};
    for (const Case& c : cases) {
        // The restart gives back the points lost in the case before, so two hits leave one of
        // three and the monster still spins.
        restart();
        for (int i = 0; i < c.hits; ++i)
            astrolabe->core()->onBomb();
        const float before = astrolabe->angle;
        step();
        EXPECT_NEAR(c.radiansPerSecond * App::kStep, astrolabe->angle - before, 1e-5f)
            << c.hits << " hits";
        EXPECT_EQ(Astrolabe::kSpinning, astrolabe->state);
    }
    // The first ring piece circles the core at 11 units.
    const float a = astrolabe->angle;
    // The monster stands at the origin, so the ring piece's position is the bare circle point,
    // with no offset to add.
    EXPECT_NEAR(11.0f * std::cos(a), astrolabe->ring(1)->position.x, 1e-4f);
    EXPECT_NEAR(11.0f * std::sin(a), astrolabe->ring(1)->position.y, 1e-4f);
}

TEST_F(AstrolabeTest, EveryHitOfTheCoreCountsOthersDoNot) {
    astrolabe->ring(2)->onBomb();
    EXPECT_EQ(3, astrolabe->hitPoints);
    astrolabe->core()->onBomb();
    astrolabe->core()->onBomb();
    EXPECT_EQ(1, astrolabe->hitPoints) << "two bombs in one step";
    // No step has run since the hits, so the 0.3 seconds of the scale's hurt state cannot have run
    // out yet.
    EXPECT_EQ(2, astrolabe->core()->stateIndex) << "the hurt picture";
}

TEST_F(AstrolabeTest, ABombBallTouchingItDoesNotGoOff) {
    Particle& ball = world->balls().particles[1];
    ball.state = Particle::kStateLive;
    ball.bombLevel = 1;
    astrolabe->ring(1)->onParticleContact(&world->balls(), 1);
    EXPECT_EQ(1, ball.bombLevel);
}

TEST_F(AstrolabeTest, DyingSlowsDownThenBurstsPartByPart) {
    for (int i = 0; i < 3; ++i)
        astrolabe->core()->onBomb();
    ASSERT_EQ(Astrolabe::kDying, astrolabe->state);
    EXPECT_EQ(1, astrolabe->core()->stateIndex);
    std::vector<int> burstSteps;
    std::vector<float> burstTimes;
    for (int n = 1; n <= 400 && astrolabe->state == Astrolabe::kDying; ++n) {
        // The flags are copied before the step because a burst shows only as a part going from
        // active to inactive.
        std::vector<bool> before;
        for (Obstacle* p : astrolabe->parts)
            before.push_back(p->active);
        const int effects = effectCount();
        // Read before the step, since the burst itself starts a shake and would hide whether the
        // dying one was still running.
        const bool wasShaking = world->view.isShaking();
        step();
        for (int k = 0; k < astrolabe->partCount(); ++k)
            if (before[k] && !astrolabe->part(k)->active) {
                EXPECT_NE(0, k) << "the core never bursts";
                burstSteps.push_back(n);
                burstTimes.push_back(astrolabe->clock);
                EXPECT_GE(effectCount(), effects + 3) << "chunks, smoke and flash";
                // A burst shakes anew even while the dying shake runs.
                EXPECT_EQ(0.5f, world->view.shakeDuration) << "burst at step " << n;
                if (burstSteps.size() == 1) {
                    EXPECT_TRUE(wasShaking);
                }
            }
    }
    EXPECT_EQ(Astrolabe::kDead, astrolabe->state);
    // Five parts less the core at index 0 leave four to burst.
    ASSERT_EQ(4u, burstSteps.size());
    // 0.96 to the power 56 is about 0.102 and to the power 57 about 0.098, so step 57 is the first
    // below 0.1.
    EXPECT_EQ(57, burstSteps[0]) << "spin below 0.1 after 57 steps of 0.96";
    for (size_t i = 1; i < burstTimes.size(); ++i)
        EXPECT_GT(burstTimes[i] - burstTimes[i - 1], 0.2f);
    EXPECT_TRUE(astrolabe->core()->active);
}

}  // namespace
