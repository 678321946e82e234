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
        // Rolling toward the spikes, a little aslant: a first move straight
        // along the start's row would be turned up the diagonal.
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

// The waiting ball's first move: a click on its centre, or level with it,
// sends it up the diagonal (away from the click, never back along the row
// onto the click's dot); a click off the row, or straight below it, pushes
// it straight away from the click as ever.
TEST(ScriptedPlay, AClickLevelWithTheWaitingBallSendsItUpTheDiagonal) {
    struct Case {
        Vec2 click;  // from the ball's start
        float dirX, dirY;
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {Vec2(0, 0), d, d},         {Vec2(-0.5f, 0), d, d},
        {Vec2(0.5f, 0), -d, d},     {Vec2(0, -0.5f), 0, 1},
        {Vec2(-0.5f, -0.5f), d, d}, {Vec2(0.5f, -0.25f), -0.8944272f, 0.4472136f}};
    for (const Case& c : cases) {
        ScriptedPlay world;
        world.level().ballStart = Vec2(0, -10);
        world.begin();
        world.runUntilBallWaits();
        const Vec2 at(c.click.x, c.click.y - 10);
        world.replay({{0, ScriptedInput::kPress, at}, {0, ScriptedInput::kRelease, at}}, 12);
        Vec2 way = moveOf(world.balls().particles[0]);
        way.normalize();
        EXPECT_NEAR(c.dirX, way.x, 0.02f) << c.click.x << "," << c.click.y;
        EXPECT_NEAR(c.dirY, way.y, 0.02f) << c.click.x << "," << c.click.y;
    }
}

// A lone click straight above the waiting ball sends it down onto a ledge,
// one straight below it up against a post: the ball comes back along its
// column onto the click's dot, goes through it and on up or down the
// diagonal, and leaves the start's row, where it used to bounce for good
// between the dot and the ledge or post. A stroke drawn after the click
// takes the dot away, and the ball keeps to its column.
TEST(ScriptedPlay, ABallComingBackOntoItsLaunchingDotGoesThroughItOntoTheDiagonal) {
    struct Case {
        float click;    // above (+) or below the ball's centre
        float barrier;  // the ledge's or post's height over the start
        bool drawAfter;
    };
    const Case cases[] = {{0.5f, -3.2f, false}, {-0.5f, 3.5f, false}, {0.5f, -3.2f, true}};
    for (const Case& c : cases) {
        ScriptedPlay world;
        ObstacleDef* wall = world.defineType("wall", kShapeBox);
        wall->extents = Vec2(4, 0.75f);
        addState(wall);
        wall->finalize();
        world.place(wall, Vec2(0, -10 + c.barrier));
        world.level().ballStart = Vec2(0, -10);
        world.begin();
        world.runUntilBallWaits();
        const Vec2 at(0, -10 + c.click);
        std::vector<ScriptedInput> inputs = {{0, ScriptedInput::kPress, at},
                                             {0, ScriptedInput::kRelease, at}};
        if (c.drawAfter) {  // a stroke far off, drawn at once
            inputs.push_back({1, ScriptedInput::kPress, Vec2(-20, 20)});
            inputs.push_back({1, ScriptedInput::kDrag, Vec2(-16, 20)});
            inputs.push_back({1, ScriptedInput::kRelease, Vec2(-16, 20)});
        }
        world.replay(inputs, 2);
        float farthest = 0;
        world.runUntil(
            [&] {
                const Particle& ball = world.balls().particles[0];
                farthest = std::max(farthest, std::fabs(ball.position.y + 10));
                return false;
            },
            150);
        if (c.drawAfter) {  // the new stroke took the dot: straight on
            EXPECT_NEAR(0, moveOf(world.balls().particles[0]).x, 1e-4f);
        } else {
            EXPECT_GT(farthest, 3.0f) << c.click;
        }
    }
}

}  // namespace
