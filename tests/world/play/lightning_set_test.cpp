// The lightning balls die on the first wall or obstacle they touch, but the
// ink stroke does not touch them.

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/effects_fixtures.h"
#include "tests/support/play/scripted_play.h"
#include "tests/world/play/play_checks.h"
#include "world/play/lightning_set.h"
#include "world/play/paddle.h"
#include "world/play/playfield.h"

namespace {

// Sets one lightning ball moving by hand, runs a whole step of a playing world and checks whether
// the ball was freed, with a "lightningHit" emitter and no sound. The stroke is laid before the
// step, so all four cases meet the same walls, post and stroke. A second test reads the fixed
// properties of the set as it is built.
struct BoltCase {
    const char* name;
    Vec2 from;
    Vec2 velocity;
    bool dies;
};

TEST(LightningBalls, DieOnWallsAndObstaclesButNotOnTheStroke) {
    // The obstacle bolt starts 3 from the post's centre and travels 1, ending well inside the 2.5
    // at which they touch. The stroke bolt travels from -15.5 to -14.5, right onto the segment, so
    // any reaction to the stroke would show.
    const BoltCase cases[] = {
        {"wall", Vec2(25.4f, -20), Vec2(1, 0), true},
        {"obstacle", Vec2(-13, -20), Vec2(1, 0), true},
        {"stroke", Vec2(0, -15.5f), Vec2(0, 1), false},
        {"openSpace", Vec2(-5, -5), Vec2(0, 1), false},
    };
    for (const BoltCase& c : cases) {
        ScriptedPlay::defineSpouts({"lightningHit"});
        ScriptedPlay world;
        ObstacleDef* post = world.defineType("post", kShapeBox);
        addState(post);
        post->finalize();
        world.place(post, Vec2(-10, -20));  // its face is 2.5 from a bolt's centre
        world.begin();
        world.runUntilBallWaits();
        world.paddle().startStroke(Vec2(0, -14.5f));
        world.field().setLightning(true);
        Particle& bolt = world.lightning().particles[4];
        bolt.state = Particle::kStateLive;
        bolt.position = c.from;
        bolt.previous = c.from;
        // Velocity is position minus previous, so stepping previous back by it sets the ball
        // moving.
        bolt.previous.subtract(c.velocity);
        // Removes what the main ball's spawn left on the layer, so only the bolt's own hit is
        // counted.
        world.effectLayer()->clear();
        ScopedPlayLog sounds;
        world.step();
        EXPECT_EQ(bolt.isFree(), c.dies) << c.name;
        EXPECT_EQ(emitterNames(world.effectLayer()),
                  c.dies ? std::vector<std::string>{"lightningHit"} : std::vector<std::string>{})
            << c.name;
        EXPECT_TRUE(sounds.plays.empty()) << c.name;
    }
}

TEST(LightningBalls, AreSmallFastMiniballsThatNeverBounce) {
    ScriptedPlay world;
    LightningSet& bolts = world.lightning();
    EXPECT_EQ(bolts.count, 50u);
    EXPECT_EQ(bolts.bounceMask, 0u);
    EXPECT_FLOAT_EQ(bolts.speed, 1.0f);
    EXPECT_TRUE(bolts.fixedSpeed);
    for (uint32_t i = 0; i < bolts.count; ++i) {
        EXPECT_TRUE(bolts.particles[i].miniball);
        EXPECT_FLOAT_EQ(bolts.particles[i].radius, 0.5f);
        EXPECT_TRUE(bolts.particles[i].isFree());
    }
}

}  // namespace
