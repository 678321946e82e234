// Whole plays through the real classes: the player launches the ball, draws
// a stroke under it, and the ball breaks a block; the same script always
// gives the same world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/input_event.h"
#include "tests/support/effects_fixtures.h"
#include "tests/support/play/run_draw.h"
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
    // A short stroke up from just above the waiting ball pushes it straight
    // down (a lone click there would launch it up the diagonal); then a
    // stroke under the falling ball.
    world.replay({{0, ScriptedInput::kPress, Vec2(0, 1.5f)},
                  {0, ScriptedInput::kDrag, Vec2(0, 2.5f)},
                  {0, ScriptedInput::kRelease, Vec2(0, 2.5f)},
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

// The waiting ball's first move. A lone click whose dot pushes it, on its
// drawn disc or beside it (the dot reaches 16 pixels from the ball's centre
// on the screen, its radius and the ball's), sends it from its start up a
// diagonal at the balls' speed, away from the click's side, whichever pixel
// was clicked; a click on the centre's column sends it up to the right, and
// the click leaves no ink. A dot that does not reach the ball leaves it
// waiting; a stroke drawn from it pushes the ball as ink always does,
// straight away from the ink, and stays.
enum class ClickOutcome { kLaunched, kPushed, kWaits };

// A press on the ball's start plus an offset, dragged to another (the same
// for a click), and what the ball and the ink do after a dozen steps.
void expectFirstMove(ScriptedPlay& world, const Vec2& start, const Vec2& press, const Vec2& dragTo,
                     ClickOutcome outcome, float dirX, float dirY) {
    const Vec2 from(start.x + press.x, start.y + press.y);
    const Vec2 to(start.x + dragTo.x, start.y + dragTo.y);
    world.replay({{0, ScriptedInput::kPress, from},
                  {0, ScriptedInput::kDrag, to},
                  {0, ScriptedInput::kRelease, to}},
                 12);
    const Particle& ball = world.balls().particles[0];
    const bool inkLeft = !world.field().paddle->particles[0].isFree();
    if (outcome == ClickOutcome::kWaits) {
        EXPECT_TRUE(ball.position.equals(start) && ball.previous.equals(start));
        EXPECT_TRUE(world.field().launchPending);
        EXPECT_TRUE(inkLeft);
        return;
    }
    Vec2 way = moveOf(ball);
    EXPECT_NEAR(BallSet::kNormalSpeed, way.length(), 1e-4f);
    way.normalize();
    EXPECT_NEAR(dirX, way.x, 0.02f);
    EXPECT_NEAR(dirY, way.y, 0.02f);
    EXPECT_EQ(outcome == ClickOutcome::kPushed, inkLeft);
    if (outcome == ClickOutcome::kLaunched) {  // on the diagonal from its start
        EXPECT_NEAR(std::fabs(ball.position.x - start.x), ball.position.y - start.y, 1e-3f);
    }
}

// A world whose one empty level puts the waiting ball at the start.
std::unique_ptr<ScriptedPlay> ballWaitingAt(const Vec2& start) {
    auto world = std::make_unique<ScriptedPlay>();
    world->level().ballStart = start;
    world->begin();
    world->runUntilBallWaits();
    return world;
}

constexpr float kDiagonal = 0.70710678f;
constexpr float kPixel = 0.125f;  // world units in the game's view

TEST(ScriptedPlay, AClickOnTheWaitingBallSendsItUpTheDiagonalAwayFromTheClick) {
    using O = ClickOutcome;
    struct Case {
        const char* what;
        Vec2 press, dragTo;  // from the ball's start; a click when the same
        O outcome;
        float dirX, dirY;
    };
    const float d = kDiagonal;
    const Case cases[] = {
        {"centre", Vec2(0, 0), Vec2(0, 0), O::kLaunched, d, d},
        {"left of the centre", Vec2(-0.5f, 0), Vec2(-0.5f, 0), O::kLaunched, d, d},
        {"right of the centre", Vec2(0.5f, 0), Vec2(0.5f, 0), O::kLaunched, -d, d},
        {"under the centre", Vec2(0, -0.5f), Vec2(0, -0.5f), O::kLaunched, d, d},
        {"over the centre", Vec2(0, 0.75f), Vec2(0, 0.75f), O::kLaunched, d, d},
        {"over, right", Vec2(0.375f, 0.5f), Vec2(0.375f, 0.5f), O::kLaunched, -d, d},
        {"under, left", Vec2(-0.75f, -0.625f), Vec2(-0.75f, -0.625f), O::kLaunched, d, d},
        {"the disc's rim", Vec2(0, -1), Vec2(0, -1), O::kLaunched, d, d},
        {"beside, under", Vec2(0, -1.25f), Vec2(0, -1.25f), O::kLaunched, d, d},
        {"beside, right", Vec2(1.5f, 0), Vec2(1.5f, 0), O::kLaunched, -d, d},
        {"beside, a pixel outside the disc", Vec2(-9 * kPixel, 3 * kPixel),
         Vec2(-9 * kPixel, 3 * kPixel), O::kLaunched, d, d},
        {"the dot's last reach, over, left", Vec2(-11 * kPixel, 11 * kPixel),
         Vec2(-11 * kPixel, 11 * kPixel), O::kLaunched, d, d},
        {"the dot's last reach, right", Vec2(15 * kPixel, 0), Vec2(15 * kPixel, 0), O::kLaunched,
         -d, d},
        {"the dot just touching, under", Vec2(0, -2), Vec2(0, -2), O::kWaits, 0, 0},
        {"beyond the dot's reach, left", Vec2(-17 * kPixel, 0), Vec2(-17 * kPixel, 0), O::kWaits, 0,
         0},
        {"a stroke down from under the centre", Vec2(0, -0.75f), Vec2(0, -3.75f), O::kPushed, 0, 1},
    };
    const Vec2 start(0, -10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto world = ballWaitingAt(start);
        expectFirstMove(*world, start, c.press, c.dragTo, c.outcome, c.dirX, c.dirY);
    }
}

// Pixels beside the ball's drawn disc, within the dot's reach and beyond it,
// drawn on each run with the ball's start (on whole pixels, anywhere on the
// field): each click within reach launches the ball, each beyond leaves it
// waiting.
TEST(ScriptedPlay, AClickBesideTheWaitingBallLaunchesItWhereItsDotReachesTheBall) {
    std::mt19937 draw(runDraw("QUORVEL_RING_CLICK_DRAW"));
    constexpr int kReach = 16;  // pixels: the dot's radius and the ball's
    constexpr int kBeyond = 24;
    constexpr int kClicks = 24;
    std::uniform_int_distribution<int> offset(-kBeyond, kBeyond);
    std::uniform_int_distribution<int> startPixel(-160, 80);
    int within = 0, beyond = 0;
    while (within + beyond < kClicks) {
        const int x = offset(draw), y = offset(draw);
        const int squared = x * x + y * y;
        if (squared <= 8 * 8 || squared > kBeyond * kBeyond)
            continue;  // on the disc, or far off
        const bool reaches = squared < kReach * kReach;
        if (reaches ? within >= kClicks / 2 : beyond >= kClicks / 2)
            continue;
        (reaches ? within : beyond) += 1;
        const Vec2 start(startPixel(draw) * kPixel, startPixel(draw) * kPixel);
        std::printf("ball at (%g, %g), a click %d px right and %d px down of its centre\n", start.x,
                    start.y, x, y);
        SCOPED_TRACE(::testing::Message() << "ball at (" << start.x << ", " << start.y
                                          << "), click " << x << " px right, " << y << " px down");
        auto world = ballWaitingAt(start);
        // The picture's y runs down, the world's up.
        const Vec2 click(x * kPixel, -y * kPixel);
        const float dirX = x > 0 ? -kDiagonal : kDiagonal;
        expectFirstMove(*world, start, click, click,
                        reaches ? ClickOutcome::kLaunched : ClickOutcome::kWaits, dirX, kDiagonal);
    }
}

// While the view shakes, the picture the player clicks on was drawn before
// the frame's shake update moved the view again. A click on the pixel of
// the drawn ball's centre column, or one left of it, sends the ball up to
// the right, one right of it up to the left, at every step of a shake.
TEST(ScriptedPlay, TheSamePixelOfTheDrawnBallGivesTheSameLaunchWhileTheViewShakes) {
    struct Shake {
        const char* what;
        float amplitude, frequency, seconds;
    };
    const Shake shakes[] = {{"a rock monster's stamp", 4, 35, 3},
                            {"a rock monster's rumble", 2, 35, 1},
                            {"a bomb", 6, 25, 0.2f}};
    const Vec2 start(0, -10);
    for (const Shake& shake : shakes) {
        int moved = 0;  // clicks whose press the view's shake moved
        for (int steps = 0; steps < 8; ++steps)
            for (int x : {-1, 0, 1}) {
                SCOPED_TRACE(::testing::Message() << shake.what << ", " << steps
                                                  << " steps into it, " << x << " px right");
                auto world = ballWaitingAt(start);
                world->view.startShake(shake.amplitude, shake.amplitude, shake.frequency,
                                       shake.frequency * 1.4f, shake.seconds);
                world->run(steps);
                IntPoint at = world->view.worldToScreen(start);  // as drawn now
                const int shownShake = world->view.shakeOffsetX;
                at.x += x;
                world->press(world->view.screenToWorld(at));
                world->release(world->view.screenToWorld(at));
                world->step();
                moved += world->view.shakeOffsetX != shownShake;
                world->run(11);
                Vec2 way = moveOf(world->balls().particles[0]);
                way.normalize();
                EXPECT_NEAR(x > 0 ? -kDiagonal : kDiagonal, way.x, 0.02f);
                EXPECT_NEAR(kDiagonal, way.y, 0.02f);
            }
        EXPECT_LT(0, moved) << shake.what;
    }
}

// A new ball spawns somewhere else than the last one waited, and the press
// comes in the same frame, before the play field's next update: the click
// is judged against the new ball's pixel.
TEST(ScriptedPlay, APressInTheFrameOfASpawnIsJudgedAgainstTheNewBall) {
    const Vec2 before(-12, -10), after(12, -10);
    for (int x : {-1, 0, 1}) {
        SCOPED_TRACE(::testing::Message() << x << " px right of the new ball's centre");
        auto world = ballWaitingAt(before);
        world->level().ballStart = after;
        world->field().spawnBall();
        IntPoint at = world->view.worldToScreen(after);
        at.x += x;
        InputEvent press(InputEvent::kMouseDown, at.x, at.y, InputEvent::kButtonLeft);
        press.button = InputEvent::kButtonLeft;
        world->field().handleInput(press);
        world->runUntilBallWaits();
        world->run(12);
        Vec2 way = moveOf(world->balls().particles[0]);
        way.normalize();
        EXPECT_NEAR(x > 0 ? -kDiagonal : kDiagonal, way.x, 0.02f);
        EXPECT_NEAR(kDiagonal, way.y, 0.02f);
    }
}

}  // namespace
