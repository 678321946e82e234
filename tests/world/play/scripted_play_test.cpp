// Whole plays through the real classes: the player launches the ball, draws
// a stroke under it, and the ball breaks a block; the same script always
// gives the same world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tests/support/effects_fixtures.h"
#include "tests/support/play/scripted_play.h"
#include "tests/world/play/play_checks.h"
#include "world/obstacles/obstacle.h"
#include "world/play/ball_set.h"
#include "world/play/paddle.h"
#include "world/play/playfield.h"

namespace {

// A particle's move over its last step.
Vec2 moveOf(const Particle& particle) {
    Vec2 move = particle.position;
    move.subtract(particle.previous);
    return move;
}

struct PlayResult {
    std::string world;
    int score;
    bool brickActive;
    std::vector<std::string> events;
    int liveBalls;
};

// A brick above the ball start; breaking it scores 100 and, when asked, hands
// out a multiball (which draws on the random generator).
// With fromFile the brick's type and the level are read as the obstacle and
// level files give them.
PlayResult playBrickScript(unsigned seed, bool multiball, bool fromFile = false) {
    ScriptedPlay world(seed);
    Obstacle* target = nullptr;
    if (fromFile) {
        ScriptedPlay::defineObstacles(
            std::string("<obstacles><obstacle name=\"brick\" type=\"box\" extents=\"10,1\" "
                        "breakable=\"true\"><state score=\"100\">") +
            (multiball ? "<command text=\"multiball\"/>" : "") + "</state></obstacle></obstacles>");
        world.loadLevels(
            "<levels><level ballStart=\"0,0\"><intro text=\"Brick\"/>"
            "<obstacle name=\"brick\" origin=\"0,15\"/></level></levels>");
        target = world.level().obstacleCount() == 1 ? world.obstacle(0) : nullptr;
    } else {
        ObstacleDef* brick = world.defineType("brick", kShapeBox);
        brick->breakable = true;
        brick->extents = Vec2(10, 1);
        ObstacleState* whole = addState(brick);
        whole->score = 100;
        if (multiball)
            whole->commands.push_back(String("multiball"));
        brick->finalize();
        target = world.place(brick, Vec2(0, 15));
    }
    EXPECT_NE(target, nullptr);
    if (!target)
        return PlayResult{};
    world.level().ballStart = Vec2(0, 0);

    world.begin();
    world.runUntilBallWaits();
    // A press just above the waiting ball sends it down; then a stroke under
    // the falling ball.
    world.replay({{0, ScriptedInput::kPress, Vec2(0, 1.5f)},
                  {0, ScriptedInput::kRelease, Vec2(0, 1.5f)},
                  {5, ScriptedInput::kPress, Vec2(-6, -12)},
                  {5, ScriptedInput::kDrag, Vec2(0, -12)},
                  {5, ScriptedInput::kDrag, Vec2(6, -12)},
                  {6, ScriptedInput::kRelease, Vec2(6, -12)}},
                 7);
    world.runUntil([&] { return world.scoreValue > 0; }, 200);
    world.run(20);
    return PlayResult{world.snapshot(), world.scoreValue, target->active, world.namedEvents,
                      static_cast<int>(liveIndices(world.balls()).size())};
}

TEST(ScriptedPlay, AStrokeUnderAFallingBallSendsItUpToBreakAndScoreABlock) {
    PlayResult play = playBrickScript(7, false);
    EXPECT_EQ(play.score, 100);
    EXPECT_FALSE(play.brickActive);
    EXPECT_TRUE(play.events.empty());
    EXPECT_EQ(play.liveBalls, 1);
}

TEST(ScriptedPlay, ALevelReadFromFilesPlaysAsOneBuiltInCode) {
    PlayResult built = playBrickScript(7, true);
    PlayResult read = playBrickScript(7, true, true);
    EXPECT_EQ(read.score, 100);
    EXPECT_FALSE(read.brickActive);
    EXPECT_TRUE(built.world == read.world);
}

TEST(ScriptedPlay, NumbersEachStepAsTheAppsFrameDoes) {
    // Monsters take one hit per numbered step: a world whose steps all
    // carried one number would let no bomb hurt them.
    ScriptedPlay world(1);
    world.begin();
    const int before = world.stepCount;
    world.run(5);
    EXPECT_EQ(before + 5, world.stepCount);
}

TEST(ScriptedPlay, TheSameScriptAndSeedGiveTheSameWorldBitForBit) {
    PlayResult first = playBrickScript(7, true);
    PlayResult second = playBrickScript(7, true);
    EXPECT_EQ(first.liveBalls, 3);
    EXPECT_TRUE(first.world == second.world);
    // The snapshot does see the random generator: another seed sends the
    // multiball's extra balls elsewhere.
    PlayResult other = playBrickScript(8, true);
    EXPECT_FALSE(first.world == other.world);
}

TEST(ScriptedPlay, AShieldCarriesTheBallThroughAKillingObstacleSilently) {
    for (bool shielded : {false, true}) {
        ScriptedPlay::defineSpouts({"ballDie"});
        ScriptedPlay world;
        ObstacleDef* spikes = world.defineType("spikes", kShapeSphere);
        spikes->radius = 1.0f;
        ObstacleState* deadly = addState(spikes);
        deadly->nodeMultiplier = 0;
        deadly->nextStateOnContact = false;
        spikes->finalize();
        world.place(spikes, Vec2(6, 0));
        world.begin();
        world.runUntilBallWaits();
        if (shielded)
            world.field().applyPowerUp(String("shield"), Vec2(0, 0));
        ScopedPlayLog sounds;
        Particle& ball = world.balls().particles[0];
        // Rolling toward the spikes, a little aslant.
        ball.previous = Vec2(-0.45f, -0.05f);
        world.run(15);
        EXPECT_EQ(ball.isFree(), !shielded) << shielded;
        EXPECT_EQ(emitterNames(world.effectLayer()).empty(), shielded) << shielded;
        int deaths = 0;
        for (const std::string& played : sounds.plays)
            deaths += played == "die";
        EXPECT_EQ(deaths, shielded ? 0 : 1) << shielded;
    }
}

// A helper ball of a multiball or of satellites is lost for free; the main
// ball costs a life, as the help page says.
TEST(ScriptedPlay, OnlyTheMainBallLostCostsALife) {
    for (const char* powerUp : {"multiball", "satellite"}) {
        SCOPED_TRACE(powerUp);
        ScriptedPlay world;
        world.begin();
        world.runUntilBallWaits();
        world.field().applyPowerUp(String(powerUp), Vec2(0, 0));
        ASSERT_FALSE(world.balls().particles[1].isFree());
        world.balls().killParticle(1);
        world.run(60);
        EXPECT_EQ(kStartingLives, world.lives());
        EXPECT_EQ(Playfield::kPlaying, world.field().playPhase);
        world.balls().killParticle(0);
        world.run(60);
        EXPECT_EQ(kStartingLives - kLivesPerLostBall, world.lives());
    }
}

// The waiting ball's first move. A lone click on its drawn disc (within its
// radius of its centre, 8 pixels on the screen) sends it from its start up
// a diagonal at the balls' speed, away from the click's side, whichever
// pixel was clicked; a click on the centre's column sends it up to the
// right, and the click leaves no ink. A click beside the disc, or a stroke
// drawn from it, pushes the ball as ink always does, straight away from
// the ink, and stays.
TEST(ScriptedPlay, AClickOnTheWaitingBallSendsItUpTheDiagonalAwayFromTheClick) {
    struct Case {
        const char* what;
        Vec2 press, dragTo;  // from the ball's start; a click when the same
        float dirX, dirY;
        bool onDisc;  // the ball's launch: from its start, the click's ink taken away
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {"centre", Vec2(0, 0), Vec2(0, 0), d, d, true},
        {"left of the centre", Vec2(-0.5f, 0), Vec2(-0.5f, 0), d, d, true},
        {"right of the centre", Vec2(0.5f, 0), Vec2(0.5f, 0), -d, d, true},
        {"under the centre", Vec2(0, -0.5f), Vec2(0, -0.5f), d, d, true},
        {"over the centre", Vec2(0, 0.75f), Vec2(0, 0.75f), d, d, true},
        {"over, right", Vec2(0.375f, 0.5f), Vec2(0.375f, 0.5f), -d, d, true},
        {"under, left", Vec2(-0.75f, -0.625f), Vec2(-0.75f, -0.625f), d, d, true},
        {"the disc's rim", Vec2(0, -1), Vec2(0, -1), d, d, true},
        {"beside, under", Vec2(0, -1.25f), Vec2(0, -1.25f), 0, 1, false},
        {"beside, right", Vec2(1.5f, 0), Vec2(1.5f, 0), -1, 0, false},
        {"a stroke down from under the centre", Vec2(0, -0.75f), Vec2(0, -3.75f), 0, 1, false},
    };
    const Vec2 start(0, -10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlay world;
        world.level().ballStart = start;
        world.begin();
        world.runUntilBallWaits();
        const Vec2 press(start.x + c.press.x, start.y + c.press.y);
        const Vec2 to(start.x + c.dragTo.x, start.y + c.dragTo.y);
        world.replay({{0, ScriptedInput::kPress, press},
                      {0, ScriptedInput::kDrag, to},
                      {0, ScriptedInput::kRelease, to}},
                     12);
        const Particle& ball = world.balls().particles[0];
        Vec2 way = moveOf(ball);
        EXPECT_NEAR(BallSet::kNormalSpeed, way.length(), 1e-4f);
        way.normalize();
        EXPECT_NEAR(c.dirX, way.x, 0.02f);
        EXPECT_NEAR(c.dirY, way.y, 0.02f);
        EXPECT_EQ(c.onDisc, world.field().paddle->particles[0].isFree());
        if (c.onDisc) {
            EXPECT_NEAR(std::fabs(ball.position.x - start.x), ball.position.y - start.y, 1e-3f);
        }
    }
}

}  // namespace
