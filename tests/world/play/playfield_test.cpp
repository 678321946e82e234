// The play field: the phases of a ball's life, the launch, input, the
// power-up table, lightning and the stuck-ball rule.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/menu.h"
#include "tests/support/effects_fixtures.h"
#include "tests/support/play/scripted_play.h"
#include "tests/world/play/play_checks.h"
#include "world/effects/popup.h"
#include "world/obstacles/obstacle.h"
#include "world/paths/motion_path.h"
#include "world/paths/node_path.h"
#include "world/play/ball_set.h"
#include "world/play/lightning_set.h"
#include "world/play/paddle.h"
#include "world/play/playfield.h"

namespace {

// Runs the play field through its phases, either in whole steps of a scripted world or with single
// calls and a clock set by hand. A ball spawns, waits at rest and is launched by its first move;
// once the main ball is gone the field waits about a second, takes a life and spawns again or ends
// the game. Power-ups enter by name through applyPowerUp, which changes balls, lightning, lives
// and captions together. Most set-ups choose the start point and define spouts and animations
// before play begins, since the spawn uses them. The remaining tests cover demos, stuck balls,
// drawing and the start of a level.
const Vec2 kStart(2, 3);

// A world whose main ball waits at rest at kStart after its spawn.
std::unique_ptr<ScriptedPlay> waitingWorld(int levelIndex = 1) {
    std::unique_ptr<ScriptedPlay> world(new ScriptedPlay);
    // Index 0 would bring up the start hint and the help menu as well; the default of 1 keeps them
    // out of the tests that do not ask for them. The start point is set after this choice and
    // before begin, so the spawn finds it.
    world->selectLevel(levelIndex);
    world->level().ballStart = kStart;
    world->begin();
    world->runUntilBallWaits();
    return world;
}

// The captions shown in the play field's layer, oldest first.
std::vector<std::string> captions(const ScriptedPlay& world) {
    std::vector<std::string> texts;
    EffectLayer* layer = world.field().effectLayer();
    for (int i = 0; i < layer->effectCount(); ++i) {
        // The layer may hold other kinds of effect, for which the cast gives null. Popups without
        // a label or a text are passed over too.
        Popup* popup = dynamic_cast<Popup*>(layer->effect(i));
        if (popup && popup->label && popup->label->text)
            texts.push_back(popup->label->text);
    }
    return texts;
}

TEST(Spawn, SpoutAndSoundAfterAFewHundredthsBallAfterOnePointTwoSeconds) {
    ScriptedPlay::defineSpouts({"ballSpawn"});
    ScriptedPlay::defineAnimation("startArrow", 0.5f, true);
    ScriptedPlay world;
    world.level().ballStart = kStart;
    ScopedPlayLog sounds;
    world.begin();
    // Beginning play only starts the spawn: the clock stays stopped, and it is the launch that
    // sets it going.
    EXPECT_EQ(world.field().playPhase, Playfield::kSpawning);
    EXPECT_FALSE(world.clockRunning);
    world.step();  // 0.033 s
    EXPECT_EQ(world.field().effectLayer()->emitterCount(), 0);
    world.step();  // 0.066 s
    ASSERT_EQ(emitterNames(world.field().effectLayer()), std::vector<std::string>{"ballSpawn"});
    EXPECT_TRUE(world.field().effectLayer()->emitter(0)->front);
    // Two steps have gone already, so this makes 36, or 1.188 seconds. The next one crosses 1.2
    // and brings the ball.
    world.run(34);  // 1.188 s
    EXPECT_TRUE(world.balls().particles[0].isFree());
    world.step();  // 1.221 s
    const Particle& ball = world.balls().particles[0];
    ASSERT_FALSE(ball.isFree());
    EXPECT_TRUE(ball.position.equals(kStart));
    EXPECT_TRUE(ball.previous.equals(kStart));
    EXPECT_EQ(world.field().playPhase, Playfield::kPlaying);
    // Counts the spawn sound alone, so other sounds in the log do not matter. Exactly one is
    // expected over the whole spawn.
    int spawnSounds = 0;
    for (const std::string& s : sounds.plays)
        spawnSounds += s == "spawn";
    EXPECT_EQ(spawnSounds, 1);
    IntPoint at = world.view.worldToScreen(kStart);
    ASSERT_NE(world.field().startArrow, nullptr);
    EXPECT_EQ(world.field().startArrow->x, at.x);
    // Screen y grows downwards, so subtracting puts the arrow 20 pixels above the ball.
    EXPECT_EQ(world.field().startArrow->y, at.y - 20);
    EXPECT_TRUE(world.field().startArrow->visible);
}

TEST(Spawn, TheStartHintShowsFiftyPixelsUpOnAModesFirstLevelOnly) {
    for (int level : {0, 1}) {
        // Declared before the world, so it is destroyed after it and the world's pointer to it
        // stays valid.
        Menu help("Help", nullptr, 0, 0);
        ScriptedPlay world;
        world.help = &help;
        world.selectLevel(level);
        world.level().ballStart = kStart;
        world.begin();
        // The menu slides in as soon as play begins, while the hint is checked only after the ball
        // has arrived.
        EXPECT_EQ(help.state, level == 0 ? Menu::kSlidingIn : Menu::kHidden) << level;
        world.runUntilBallWaits();
        const TextLabel& hint = world.field().hintLabel;
        IntPoint at = world.view.worldToScreen(kStart);
        EXPECT_EQ(hint.visible, level == 0) << level;
        if (level == 0) {
            // "点击球开始"
            EXPECT_STREQ(hint.text, "\xb5\xe3\xbb\xf7\xc7\xf2\xbf\xaa\xca\xbc");
            EXPECT_EQ(hint.x, at.x);
            EXPECT_EQ(hint.y, at.y - 50);
        }
        world.help = nullptr;
    }
}

TEST(BallLost, WithTwoLivesALifeGoesAfterASecondAndANewBallSpawns) {
    auto world = waitingWorld();
    world->livesValue = 2;
    world->balls().killParticle(0);
    world->step();
    EXPECT_EQ(world->field().playPhase, Playfield::kBallLost);
    // With the step above this makes 30 steps, or 0.99 seconds, just short of the wait. The two
    // steps further down carry it over the second.
    world->run(29);
    EXPECT_EQ(world->livesValue, 2);
    EXPECT_EQ(world->field().playPhase, Playfield::kBallLost);
    world->run(2);
    EXPECT_EQ(world->livesValue, 1);
    EXPECT_EQ(world->field().playPhase, Playfield::kSpawning);
    // The start position is already in the particle while the new ball is still spawning.
    EXPECT_TRUE(world->balls().particles[0].position.equals(kStart));
}

TEST(BallLost, TheLastLifeEndsPlayWithoutASpawn) {
    auto world = waitingWorld();
    world->livesValue = 1;
    world->balls().killParticle(0);
    // Forty steps are 1.32 seconds, enough for the wait to end. The last life goes, the game state
    // changes and the phase stays where it was, so no spawn follows.
    world->run(40);
    EXPECT_EQ(world->livesValue, 0);
    EXPECT_EQ(world->stateId, ScriptedPlay::kGameOverState);
    EXPECT_EQ(world->field().playPhase, Playfield::kBallLost);
}

TEST(BallLost, AMultiballDoesNotBringBackAMainBallThatDied) {
    auto world = waitingWorld();
    world->balls().killParticle(0);
    world->field().applyPowerUp(String("multiball"), Vec2(0, 0));
    EXPECT_TRUE(world->balls().particles[0].isFree());
    // The extras take slots 1 and 2 as usual although slot 0 is empty.
    EXPECT_EQ(liveIndices(world->balls()), (std::vector<int>{1, 2}));
    world->step();
    // The main ball alone decides: two live extras do not keep the field from losing a life.
    EXPECT_EQ(world->field().playPhase, Playfield::kBallLost);
    world->run(31);
    EXPECT_EQ(world->livesValue, 2);
}

// A gate that opens on the main ball's first move, and one that must not.
struct LaunchWorld {
    LaunchWorld() {
        world.reset(new ScriptedPlay);
        ObstacleDef* gate = world->defineType("gate", kShapeSphere);
        gate->radius = 0.5f;
        // Each trigger moves the gate on by one state. With a second state that also listens, a
        // repeated trigger would take it to state 2 instead of leaving it at 1.
        addState(gate)->triggerReceive = true;
        addState(gate)->triggerReceive = true;  // a second trigger would show
        addState(gate);
        gate->finalize();
        clicked = world->place(gate, Vec2(-20, -20));
        clicked->setTriggerName("ballClicked");
        other = world->place(gate, Vec2(20, -20));
        // The name starts with the one that is sent, so a match on the first letters only would
        // open this gate too.
        other->setTriggerName("ballClickedToo");
        world->level().ballStart = kStart;
        world->level().startActive = false;
        world->begin();
        world->runUntilBallWaits();
    }
    std::unique_ptr<ScriptedPlay> world;
    Obstacle* clicked;
    Obstacle* other;
};

TEST(Launch, TheFirstMoveStartsClockAndLevelAndTriggersBallClickedOnce) {
    LaunchWorld l;
    ScriptedPlay& world = *l.world;
    // Waiting alone must start nothing; it takes a move of the ball.
    world.run(5);
    EXPECT_FALSE(world.clockRunning);
    EXPECT_FALSE(world.level().active);
    EXPECT_EQ(l.clicked->stateIndex, 0);
    // A press just under the ball pushes it up.
    world.press(Vec2(kStart.x, kStart.y - 1.5f));
    world.step();  // the press is taken after this step's update
    world.step();  // the stroke pushes the ball; the field sees the move
    EXPECT_TRUE(world.clockRunning);
    EXPECT_TRUE(world.level().active);
    // No arrow animation is defined in this world, so the pointer may be null and has to be tested
    // first.
    EXPECT_FALSE(world.field().startArrow && world.field().startArrow->visible);
    EXPECT_EQ(l.clicked->stateIndex, 1);
    EXPECT_EQ(l.other->stateIndex, 0);
    // The ball keeps moving through these steps, which gives a launch detected again on each move
    // the chance to show itself.
    world.run(30);
    EXPECT_EQ(l.clicked->stateIndex, 1);
    // Shows that the stroke really pushed the ball up and away, so the launch came from a real
    // move.
    EXPECT_GT(world.balls().particles[0].position.y, kStart.y + 5);
}

TEST(Launch, WithoutAnArrowAnimationTheClockStillStarts) {
    LaunchWorld l;  // no "startArrow" animation is defined here
    // Guards the assumption of the test: the launch code meets a null arrow here and must still
    // start the clock and send the trigger.
    ASSERT_EQ(l.world->field().startArrow, nullptr);
    l.world->press(Vec2(kStart.x, kStart.y - 1.5f));
    l.world->run(2);
    EXPECT_TRUE(l.world->clockRunning);
    EXPECT_EQ(l.clicked->stateIndex, 1);
}

// A level that waits for the launch, with a block that sweeps through the
// ball's start and back every two seconds once the level runs.
struct SweptStart {
    SweptStart() {
        world.reset(new ScriptedPlay);
        ObstacleDef* block = world->defineType("sweeper", kShapeBox);
        block->extents = Vec2(1, 1);
        addState(block);
        block->finalize();
        sweeper = world->place(block, Vec2(kStart.x - 6, kStart.y));
        // From x = -4 the block goes 12 to the right, through the ball's start at 2 and on to 8,
        // and comes back in the next second.
        for (float dx : {12.0f, -12.0f}) {
            MotionSegment* leg = new MotionSegment;
            leg->duration = 1.0f;
            leg->delta = Vec2(dx, 0);
            sweeper->addMotionSegment(leg);
        }
        world->level().ballStart = kStart;
        world->level().startActive = false;
    }
    // Presses just under the waiting ball, pushing it up: the launch.
    void launch() {
        world->press(Vec2(kStart.x, kStart.y - 1.5f));
        // Two steps are needed because the press is taken only after the first one's update; the
        // push comes in the second.
        world->run(2);
    }
    std::unique_ptr<ScriptedPlay> world;
    Obstacle* sweeper;
};

TEST(Launch, EveryNewBallWaitsInAStillLevelUntilItIsLaunched) {
    SweptStart s;
    ScriptedPlay& world = *s.world;
    const Vec2 rest = s.sweeper->position;
    world.begin();
    world.runUntilBallWaits();
    // Almost three seconds, longer than a full sweep, so a level that was running would have
    // driven the block through the waiting ball.
    world.run(90);
    EXPECT_FALSE(world.level().active);
    EXPECT_TRUE(s.sweeper->position.equals(rest));
    EXPECT_TRUE(world.balls().particles[0].position.equals(kStart));
    s.launch();
    EXPECT_TRUE(world.level().active);
    world.run(10);
    EXPECT_FALSE(s.sweeper->position.equals(rest));
    // The ball is lost while the block is at one end of its sweep, a second
    // before it reaches the other: the next ball waits as the first did, the
    // level standing still from its spawn to its launch.
    ASSERT_TRUE(world.runUntil([&] { return s.sweeper->position.x < kStart.x - 5.5f; }, 90));
    world.balls().killParticle(0);
    ASSERT_TRUE(
        world.runUntil([&] { return world.field().playPhase == Playfield::kSpawning; }, 60));
    // The level stops as soon as the new spawn begins and not only when the ball appears;
    // otherwise the block could move on during the spawn.
    EXPECT_FALSE(world.level().active);
    const Vec2 held = s.sweeper->position;
    world.runUntilBallWaits();
    world.run(90);
    EXPECT_TRUE(s.sweeper->position.equals(held));
    EXPECT_TRUE(world.balls().particles[0].position.equals(kStart));
    // One life for one lost ball: the long waits at rest cost nothing.
    EXPECT_EQ(world.livesValue, kStartingLives - 1);
    s.launch();
    EXPECT_TRUE(world.level().active);
}

TEST(Launch, ALevelThatRunsFromTheStartKeepsRunningForANewBall) {
    SweptStart s;
    ScriptedPlay& world = *s.world;
    // The only difference from the test above. The sweeper must move in the very first step of the
    // spawn, so losing a ball does not halt a level of this kind.
    world.level().startActive = true;
    world.begin();
    world.runUntilBallWaits();
    world.balls().killParticle(0);
    ASSERT_TRUE(
        world.runUntil([&] { return world.field().playPhase == Playfield::kSpawning; }, 60));
    const Vec2 before = s.sweeper->position;
    world.step();
    EXPECT_TRUE(world.level().active);
    EXPECT_FALSE(s.sweeper->position.equals(before));
}

TEST(Input, StrokesOnlyWhilePlayableAndInEveryPhase) {
    ScriptedPlay world;
    world.begin();  // spawning
    // Input that arrives while the world is not playable is dropped and not kept for later: the
    // paddle is still empty after the step.
    world.playable = false;
    world.press(Vec2(0, 0));
    world.drag(Vec2(3, 0));
    world.step();
    EXPECT_TRUE(liveIndices(world.paddle()).empty());
    world.playable = true;
    world.press(Vec2(0, 0));
    world.drag(Vec2(3, 0));
    world.step();
    // One segment for the press and six for a drag of three units, laid half a unit apart.
    EXPECT_EQ(liveIndices(world.paddle()).size(), 7u);
    EXPECT_EQ(world.field().playPhase, Playfield::kSpawning);
    // A drag without the button held lays nothing.
    world.release(Vec2(3, 0));
    world.drag(Vec2(6, 0));
    world.step();
    // The index is still that of the sixth drag segment, so the second drag added nothing.
    EXPECT_EQ(world.paddle().lastSegment, 6);
}

// What a waiting main ball and its world should look like after one power-up. The live list shows
// how many balls were added, and the four values after the sprite are read from the main ball
// only.
struct PowerUpCase {
    const char* name;
    float speed;
    const char* caption;  // null: none
    std::vector<int> live;
    const char* mainSprite;
    bool passThrough, indestructible, burning;
    int bombLevel;
    bool lightning;
    int lives;
};

class PowerUps : public ::testing::TestWithParam<PowerUpCase> {};

TEST_P(PowerUps, SetSpeedFlagsBallsAndCaption) {
    const PowerUpCase& c = GetParam();
    // Both bombs are defined so that the ball can take on the animation as its sprite. The world
    // does not step after the power-up, so neither fuse can run out before the checks.
    ScriptedPlay::defineAnimation("bomb", 1.0f, false);
    ScriptedPlay::defineAnimation("bombSuper", 1.0f, false);
    auto world = waitingWorld();
    world->field().applyPowerUp(String(c.name), Vec2(1, 1));
    const BallSet& balls = world->balls();
    EXPECT_FLOAT_EQ(balls.speed, c.speed);
    EXPECT_EQ(captions(*world),
              c.caption ? std::vector<std::string>{c.caption} : std::vector<std::string>{});
    EXPECT_EQ(liveIndices(balls), c.live);
    const Particle& main = balls.particles[0];
    EXPECT_EQ(spriteName(main), c.mainSprite);
    EXPECT_EQ(main.passThrough, c.passThrough);
    EXPECT_EQ(main.indestructible, c.indestructible);
    EXPECT_EQ(main.burning, c.burning);
    EXPECT_EQ(main.bombLevel, c.bombLevel);
    EXPECT_EQ(world->field().lightningOn, c.lightning);
    EXPECT_EQ(world->livesValue, c.lives);
}

// A waiting ball already has speed 0.45, the plain sprite and three lives, so a row with these
// values and no caption is a name that did nothing. "Fast" is such a row, which shows that
// capitals matter. A plain bomb gives level 1 and a super bomb level 2.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerUps,
    ::testing::Values(
        // "快速球", "超级快速球"
        PowerUpCase{"fast", 0.8f, "\xbf\xec\xcb\xd9\xc7\xf2", {0}, "ballPurple", 0, 0, 0, 0, 0, 3},
        PowerUpCase{"fastest",
                    1.4f,
                    "\xb3\xac\xbc\xb6\xbf\xec\xcb\xd9\xc7\xf2",
                    {0},
                    "ballPurple",
                    0,
                    0,
                    0,
                    0,
                    0,
                    3},
        // "慢速球"; only exactly "slow" counts
        PowerUpCase{"slow", 0.35f, "\xc2\xfd\xcb\xd9\xc7\xf2", {0}, "ball", 0, 0, 0, 0, 0, 3},
        PowerUpCase{"slower", 0.45f, nullptr, {0}, "ball", 0, 0, 0, 0, 0, 3},
        // "奖励生命"
        PowerUpCase{
            "add life", 0.45f, "\xbd\xb1\xc0\xf8\xc9\xfa\xc3\xfc", {0}, "ball", 0, 0, 0, 0, 0, 4},
        // "卫星", "超级卫星"
        PowerUpCase{"satellite", 0.45f, "\xce\xc0\xd0\xc7", {0, 1}, "ball", 0, 0, 0, 0, 0, 3},
        PowerUpCase{"satelliteSuper",
                    0.45f,
                    "\xb3\xac\xbc\xb6\xce\xc0\xd0\xc7",
                    {0, 1, 2, 3},
                    "ball",
                    0,
                    0,
                    0,
                    0,
                    0,
                    3},
        // "火球"
        PowerUpCase{"fireball", 0.45f, "\xbb\xf0\xc7\xf2", {0}, "ballRed", 1, 0, 1, 0, 0, 3},
        // "盾"
        PowerUpCase{"shield", 0.45f, "\xb6\xdc", {0}, "glowBlue", 0, 1, 0, 0, 0, 3},
        // "炸药", "超级炸药"
        PowerUpCase{"bomb", 0.45f, "\xd5\xa8\xd2\xa9", {0}, "bomb", 0, 0, 0, 1, 0, 3},
        PowerUpCase{"bombSuper",
                    0.45f,
                    "\xb3\xac\xbc\xb6\xd5\xa8\xd2\xa9",
                    {0},
                    "bombSuper",
                    0,
                    0,
                    0,
                    2,
                    0,
                    3},
        // "闪电球"
        PowerUpCase{
            "thunderball", 0.45f, "\xc9\xc1\xb5\xe7\xc7\xf2", {0}, "thunderball", 0, 0, 0, 0, 1, 3},
        // "分身球", "超级分身球"
        PowerUpCase{
            "multiball", 0.45f, "\xb7\xd6\xc9\xed\xc7\xf2", {0, 1, 2}, "ball", 0, 0, 0, 0, 0, 3},
        PowerUpCase{"multiballSuper",
                    0.45f,
                    "\xb3\xac\xbc\xb6\xb7\xd6\xc9\xed\xc7\xf2",
                    {0, 1, 2, 3, 4, 5},
                    "ball",
                    0,
                    0,
                    0,
                    0,
                    0,
                    3},
        PowerUpCase{"Fast", 0.45f, nullptr, {0}, "ball", 0, 0, 0, 0, 0, 3}),
    [](const ::testing::TestParamInfo<PowerUpCase>& info) {
        // GoogleTest allows only letters, digits and underscores in the name of a parameterized
        // test, so "add life" becomes "add_life".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(PowerUpTable, AShieldBallCarriesItsColourAsAChild) {
    auto world = waitingWorld();
    world->field().applyPowerUp(String("shield"), Vec2(0, 0));
    const Sprite* glow = world->balls().particles[0].sprite.get();
    // The glow is the ball's own sprite and the coloured ball hangs under it. The count is
    // asserted because the next line reads child 0.
    ASSERT_EQ(glow->childCount(), 1);
    EXPECT_STREQ(glow->child(0)->name.c_str(), "ballBlue");
    EXPECT_EQ(static_cast<const AlphaSurfaceSprite*>(glow)->blend, BlendAdditive);
}

TEST(PowerUpTable, AddLifeLeavesTheBallsAsTheyAre) {
    auto world = waitingWorld();
    world->field().applyPowerUp(String("fireball"), Vec2(0, 0));
    // Adding a life touches only the number of lives, so a fire that is burning goes on.
    world->field().applyPowerUp(String("add life"), Vec2(0, 0));
    EXPECT_TRUE(world->balls().particles[0].burning);
}

TEST(PowerUpTable, ALaterMultiballKeepsTheRunningOnesAndTheirPowerUps) {
    auto world = waitingWorld();
    BallSet& balls = world->balls();
    world->field().applyPowerUp(String("multiballSuper"), Vec2(0, 0));
    // Set by hand after the first multiball. If the second one reset the balls' power-ups, the
    // speed would be back at normal in the last check.
    balls.speed = 0.8f;  // stands for any power-up the balls carry
    Vec2 first = balls.particles[1].position;
    Vec2 second = balls.particles[2].position;
    world->field().applyPowerUp(String("multiball"), Vec2(0, 0));
    // The name asks for a total and does not add to it: five extras are cut to two by freeing 3, 4
    // and 5, while 1 and 2 stay where they are.
    EXPECT_EQ(liveIndices(balls), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(balls.particles[1].position.equals(first));
    EXPECT_TRUE(balls.particles[2].position.equals(second));
    EXPECT_FLOAT_EQ(balls.speed, 0.8f);
}

TEST(PowerUpTable, AMultiballClearsSatellitesFirst) {
    auto world = waitingWorld();
    BallSet& balls = world->balls();
    world->field().applyPowerUp(String("satelliteSuper"), Vec2(0, 0));
    // The satellites sit in slots 1 to 3, which the extras need. The mode is switched off first,
    // so slots 1 and 2 come back as miniballs without noBounce and slot 3 stays free.
    world->field().applyPowerUp(String("multiball"), Vec2(0, 0));
    EXPECT_FALSE(balls.satelliteMode);
    EXPECT_EQ(liveIndices(balls), (std::vector<int>{0, 1, 2}));
    for (int i = 1; i <= 2; ++i) {
        const Particle& ball = balls.particles[i];
        EXPECT_TRUE(ball.miniball);
        EXPECT_FALSE(ball.noBounce);
        EXPECT_TRUE(ball.previous.equals(kStart));
        EXPECT_FALSE(ball.position.equals(kStart));  // a random push off the main ball
        // The push must have a sideways part as well; a purely vertical one would fail here.
        EXPECT_NE(ball.position.x, ball.previous.x);
    }
}

TEST(PowerUpTable, ASatelliteAfterASuperSatelliteDropsTwo) {
    auto world = waitingWorld();
    world->field().applyPowerUp(String("satelliteSuper"), Vec2(0, 0));
    world->field().applyPowerUp(String("satellite"), Vec2(0, 0));
    // As with multiballs, the power-up sets how many satellites there are: slots 2 and 3 are freed
    // and one remains.
    EXPECT_EQ(liveIndices(world->balls()), (std::vector<int>{0, 1}));
}

TEST(Demo, PlaysFromTheDemoStartWithItsVelocityAndCommandsAtTheOrigin) {
    ScriptedPlay world;
    LevelDemo* demo = new LevelDemo;
    demo->ballStart = Vec2(-4, 5);
    demo->hasBallStart = true;
    demo->ballVelocity = Vec2(0.3f, -0.4f);
    demo->addCommand("fast");
    world.level().setDemo(demo);
    // A demo starts from a reset field, without begin and without a spawn, so the ball is in play
    // as soon as startDemo returns.
    world.field().resetPlay();
    world.field().startDemo();
    EXPECT_EQ(world.field().playPhase, Playfield::kPlaying);
    const Particle& ball = world.balls().particles[0];
    EXPECT_FALSE(ball.isFree());
    EXPECT_TRUE(ball.position.equals(Vec2(-4, 5)));
    // The velocity is stored in previous, as start minus velocity: -4 - 0.3 = -4.3 and 5 + 0.4 =
    // 5.4. The "fast" command changes the speed of the set but not this first step.
    EXPECT_FLOAT_EQ(ball.previous.x, -4.3f);
    EXPECT_FLOAT_EQ(ball.previous.y, 5.4f);
    EXPECT_FLOAT_EQ(world.balls().speed, 0.8f);
    Popup* caption = dynamic_cast<Popup*>(world.field().effectLayer()->effect(0));
    ASSERT_NE(caption, nullptr);
    // A demo command has no pick-up point, so its caption appears at the world's origin and not at
    // the ball.
    IntPoint origin = world.view.worldToScreen(Vec2(0, 0));
    EXPECT_EQ(caption->position.x, static_cast<float>(origin.x));
    EXPECT_EQ(caption->position.y, static_cast<float>(origin.y));
    EXPECT_TRUE(caption->fade);
    EXPECT_FLOAT_EQ(caption->delay, 0.5f);
    EXPECT_FLOAT_EQ(caption->acceleration.y, -150.0f);
}

TEST(Demo, ALevelThatWaitsForTheLaunchRunsInItsDemo) {
    SweptStart s;
    ScriptedPlay& world = *s.world;
    LevelDemo* demo = new LevelDemo;
    // Only the velocity is given; this demo sets no start of its own.
    demo->ballVelocity = Vec2(0, 0.5f);
    world.level().setDemo(demo);
    const Vec2 rest = s.sweeper->position;
    world.field().resetPlay();
    EXPECT_FALSE(world.level().active);
    // Nobody presses in a demo, so starting it has to set the level running even though
    // startActive is false.
    world.field().startDemo();
    EXPECT_TRUE(world.level().active);
    world.run(10);
    EXPECT_FALSE(s.sweeper->position.equals(rest));
}

TEST(Demo, ALevelWithoutADemoIsLeftIdle) {
    ScriptedPlay world;
    world.field().resetPlay();
    // Without a demo the call must leave the field as the reset left it: idle and with no ball in
    // play.
    world.field().startDemo();
    EXPECT_EQ(world.field().playPhase, Playfield::kIdle);
    EXPECT_TRUE(world.balls().particles[0].isFree());
}

TEST(Lightning, ABallLeavesTheMainBallEveryFifthOfASecondOfTheLevelClock) {
    ScriptedPlay::defineSpouts({"lightning"});
    auto world = waitingWorld();
    world->field().applyPowerUp(String("thunderball"), Vec2(0, 0));
    Playfield& field = world->field();
    // The clock is set by hand and the update takes zero seconds, so only clockSeconds can make a
    // lightning ball due.
    world->clockSeconds = 0.2f;
    field.update(0.0f);
    EXPECT_TRUE(liveIndices(world->lightning()).empty());  // not above 0.2 yet
    world->clockSeconds = 0.25f;
    field.update(0.0f);
    ASSERT_EQ(liveIndices(world->lightning()), std::vector<int>{0});
    // The time kept is the clock's own 0.25 and not the 0.2 at which a ball became due. The next
    // one therefore has to wait until the clock is past 0.45.
    EXPECT_FLOAT_EQ(field.lastLightningTime, 0.25f);
    const Particle& bolt = world->lightning().particles[0];
    // The ball starts from the main ball: previous is the main ball's place and position is
    // already a step away, which gives it its velocity.
    EXPECT_TRUE(bolt.previous.equals(kStart));
    EXPECT_FALSE(bolt.position.equals(kStart));
    world->clockSeconds = 0.45f;
    field.update(0.0f);
    EXPECT_EQ(liveIndices(world->lightning()).size(), 1u);
    world->clockSeconds = 0.46f;
    field.update(0.0f);
    EXPECT_EQ(liveIndices(world->lightning()).size(), 2u);
}

TEST(Lightning, AtMostFiftyAndTheTimeIsNotTakenWithoutAFreeBall) {
    auto world = waitingWorld();
    world->field().applyPowerUp(String("thunderball"), Vec2(0, 0));
    LightningSet& bolts = world->lightning();
    // Uses up the whole set, so a lightning ball is long overdue at clock 5 but there is no slot
    // for it.
    for (uint32_t i = 0; i < bolts.count; ++i)
        bolts.particles[i].state = Particle::kStateLive;
    world->clockSeconds = 5.0f;
    world->field().update(0.0f);
    EXPECT_FLOAT_EQ(world->field().lastLightningTime, 0.0f);
    bolts.particles[7].state = Particle::kStateFree;
    // Because the failed try left lastLightningTime at 0, the ball goes out in the first update
    // after a slot is freed. Had the time been taken, it would have waited another fifth of a
    // second.
    world->field().update(0.0f);
    EXPECT_FLOAT_EQ(world->field().lastLightningTime, 5.0f);
    EXPECT_FALSE(bolts.particles[7].isFree());
}

TEST(Lightning, ANewBallOrAnotherPowerUpStopsItButAddLifeDoesNot) {
    // Names that leave the balls alone, such as "add life" or an unknown one, keep the lightning
    // on; the ones that change the balls switch it off.
    const std::pair<const char*, bool> cases[] = {
        {"add life", true}, {"fast", false}, {"multiball", false}, {"unknown", true}};
    for (const auto& c : cases) {
        auto world = waitingWorld();
        world->field().applyPowerUp(String("thunderball"), Vec2(0, 0));
        // A ball already in flight, to show that switching off also frees those under way and does
        // not just stop new ones.
        world->lightning().particles[3].state = Particle::kStateLive;
        world->field().applyPowerUp(String(c.first), Vec2(0, 0));
        EXPECT_EQ(world->field().lightningOn, c.second) << c.first;
        EXPECT_EQ(world->lightning().enabled, c.second) << c.first;
        EXPECT_EQ(world->lightning().particles[3].isFree(), !c.second) << c.first;
    }
    auto world = waitingWorld();
    world->field().applyPowerUp(String("thunderball"), Vec2(0, 0));
    world->field().spawnBall();
    EXPECT_FALSE(world->field().lightningOn);
}

// A level with one static box, and a ball to be stuck in it.
struct StuckWorld {
    StuckWorld() {
        world.reset(new ScriptedPlay);
        block = world->defineType("block", kShapeBox);
        // Needed by the case of a pass-through ball, which is let off here because the box can be
        // broken.
        block->breakable = true;
        addState(block);
        block->finalize();
        box = world->place(block, Vec2(0, 0));
        world->level().restart();
        Particle& ball = world->balls().particles[0];
        ball.state = Particle::kStateLive;
        ball.previous = Vec2(0, 3.5f);
        ball.position = Vec2(0, 2.5f);  // 0.5 deep in the box
    }
    Particle& ball() { return world->balls().particles[0]; }
    std::unique_ptr<ScriptedPlay> world;
    ObstacleDef* block;
    Obstacle* box;
};

TEST(StuckBall, ABallDeepInAStaticObstacleGoesBackAndTheStrokeLetsGo) {
    StuckWorld s;
    s.world->field().pushBackStuckBalls();
    // The ball returns to its previous place, where it is clear of the box, and the stroke is
    // suspended so that it cannot press the ball straight back in.
    EXPECT_TRUE(s.ball().position.equals(Vec2(0, 3.5f)));
    EXPECT_EQ(s.ball().stuckSteps, 1);
    EXPECT_EQ(s.world->paddle().collisionPause, Playfield::kStuckPause);
}

TEST(StuckBall, TheRuleTableOfWhoCountsAsStuck) {
    struct Case {
        const char* name;
        Vec2 position;
        bool satellite, passThrough, moving;
        int stuckSteps;
        bool movedBack;
    };
    // Touching by 0.1 is not deep enough, and a ball that passes through a breakable box is not
    // stuck. A moving obstacle or a place outside the square does count and suspends the stroke,
    // but the ball is not put back.
    const Case cases[] = {
        {"justTouching", Vec2(0, 2.9f), false, false, false, 0, false},
        {"satellite", Vec2(0, 2.5f), true, false, false, 0, false},
        {"passThroughBreakable", Vec2(0, 2.5f), false, true, false, 0, false},
        {"movingObstacle", Vec2(0, 2.5f), false, false, true, 1, false},
        {"outsideTheSquare", Vec2(26.5f, 10), false, false, false, 1, false},
    };
    for (const Case& c : cases) {
        StuckWorld s;
        s.ball().position = c.position;
        // Starting at 4 tells three results apart: 5 means the step was counted, 0 that the count
        // was cleared, and 4 that the ball was not looked at, as expected for a satellite.
        s.ball().stuckSteps = 4;
        s.ball().noBounce = c.satellite;
        s.ball().passThrough = c.passThrough;
        std::unique_ptr<NodePath> loop;
        if (c.moving) {
            loop.reset(new NodePath("loop"));
            // Having a node path is what makes the box a moving obstacle.
            s.box->nodePath = loop.get();
        }
        s.world->field().pushBackStuckBalls();
        int expected = c.satellite ? 4 : (c.stuckSteps ? 5 : 0);
        EXPECT_EQ(s.ball().stuckSteps, expected) << c.name;
        EXPECT_TRUE(s.ball().position.equals(c.position)) << c.name;
        bool paused = c.stuckSteps > 0;
        EXPECT_EQ(s.world->paddle().collisionPause, paused ? Playfield::kStuckPause : 0u) << c.name;
        // The path is destroyed before the world, since it was declared later, so the box must let
        // go of it first or it would be left with a dangling pointer.
        s.box->nodePath = nullptr;
    }
}

TEST(StuckBall, TheStrokeTakesHoldAgainOnceNoSegmentTouchesABall) {
    StuckWorld s;
    Paddle& paddle = s.world->paddle();
    paddle.startStroke(Vec2(0, 4));
    paddle.particles[0].state = Particle::kStateFree;  // freed segments still count
    paddle.collisionPause = Playfield::kStuckPause;
    // The segment is at y = 4, so the centres are 1.5 apart, less than the 2 at which ball and
    // segment just touch.
    s.ball().position = Vec2(0, 5.5f);
    s.world->field().releasePaddleWhenClear();
    EXPECT_EQ(paddle.collisionPause, Playfield::kStuckPause);
    s.ball().position = Vec2(0, 6.0f);  // exactly touching is clear
    s.world->field().releasePaddleWhenClear();
    EXPECT_EQ(paddle.collisionPause, 0u);
}

TEST(StuckBall, TheSuspensionRunsOutAfterThirtySteps) {
    StuckWorld s;
    s.ball().position = Vec2(10, 10);
    s.ball().previous = Vec2(10, 10);
    Paddle& paddle = s.world->paddle();
    paddle.startStroke(Vec2(10, 9));
    paddle.collisionPause = Playfield::kStuckPause;
    s.world->field().playPhase = Playfield::kIdle;
    // The centres stay 1 apart, so ball and segment overlap throughout and the stroke never comes
    // clear. Only the countdown in beginStep can end the suspension.
    for (int i = 0; i < 30; ++i) {
        paddle.beginStep();
        s.world->field().releasePaddleWhenClear();
    }
    EXPECT_EQ(paddle.collisionPause, 0u);
}

TEST(Drawing, TheStrokeIsHiddenDuringTheTally) {
    auto world = waitingWorld();
    world->paddle().startStroke(Vec2(-10, -10));
    SDL_Surface* target =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    Canvas canvas(target);
    IntPoint at = world->view.worldToScreen(Vec2(-10, -10));
    auto pixelAt = [&] { return static_cast<Uint32*>(target->pixels)[at.y * 640 + at.x]; };
    // The hidden case goes first because the target is not cleared between the two draws; a stroke
    // drawn earlier would still be there.
    world->stateId = ScriptedPlay::kTallyState;
    world->field().drawForeground(canvas);
    EXPECT_EQ(pixelAt(), 0u);
    world->stateId = ScriptedPlay::kPlayState;
    world->field().drawForeground(canvas);
    EXPECT_NE(pixelAt(), 0u);
    SDL_FreeSurface(target);
}

TEST(Drawing, BallsAreDrawnOnlyWhilePlaying) {
    auto world = waitingWorld();
    SDL_Surface* target =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    Canvas canvas(target);
    IntPoint at = world->view.worldToScreen(kStart);
    auto pixelAt = [&] { return static_cast<Uint32*>(target->pixels)[at.y * 640 + at.x]; };
    // The ball itself stays live in both halves; only the phase changes, so the phase alone
    // decides whether it is drawn. The case without a ball comes first, on a target that is still
    // black.
    world->field().playPhase = Playfield::kBallLost;
    world->field().drawBackground(canvas);
    EXPECT_EQ(pixelAt(), 0u);
    world->field().playPhase = Playfield::kPlaying;
    world->field().drawBackground(canvas);
    EXPECT_NE(pixelAt(), 0u);
    SDL_FreeSurface(target);
}

TEST(StartPlay, HandsOnEveryUnseenHintPageOfTheLevelInOrder) {
    ScriptedPlay world;
    // Page 5 appears twice and is handed on once, 0 is skipped, and 7 is left out because it has
    // been seen. That leaves 5 and 3, in the order of the obstacles and not of the numbers.
    const int pages[] = {5, 3, 5, 0, 7};  // 0: the type has none
    for (int i = 0; i < 5; ++i) {
        ObstacleDef* type = world.defineType("hinted", kShapeSphere);
        type->tooltipLevelBegin = pages[i];
        addState(type);
        type->finalize();
        world.place(type, Vec2(-20.0f + 8 * i, 20));
    }
    // Page n is marked as seen by bit n of the mask.
    world.tooltipSeenMask = 1u << 7;
    world.begin();
    EXPECT_EQ(world.tooltipsShown, (std::vector<int>{5, 3}));
}

TEST(StartPlay, PlaysTheLevelsMusicOrTheDefault) {
    const std::pair<const char*, const char*> cases[] = {{"", "musicHappy"},
                                                         {"musicCave", "musicCave"}};
    for (const auto& c : cases) {
        ScriptedPlay world;
        world.level().music.assign(c.first);
        world.begin();
        // The sound manager is shared by both cases, so the second must replace the music the
        // first one left.
        EXPECT_STREQ(SoundManager::instance()->currentMusic().c_str(), c.second) << c.first;
    }
}

TEST(Launch, TheFirstMoveHidesHintAndArrowAndTheArrowIsNoLongerDrawn) {
    ScriptedPlay::defineAnimation("startArrow", 0.5f, true);
    ScriptedPlay world;
    world.level().ballStart = kStart;
    world.begin();
    world.runUntilBallWaits();
    ASSERT_TRUE(world.field().hintLabel.visible);
    SDL_Surface* target =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    Canvas canvas(target);
    IntPoint at = world.view.worldToScreen(kStart);
    // A reference into the surface's own memory, 20 rows above the ball where the arrow stands. It
    // shows the result of each later draw and is valid until the surface is freed.
    Uint32& arrowPixel = static_cast<Uint32*>(target->pixels)[(at.y - 20) * 640 + at.x];
    world.field().drawForeground(canvas);
    // Proves that the arrow does colour this pixel; without it, a black pixel at the end would
    // mean nothing.
    EXPECT_NE(arrowPixel, 0u);

    world.press(Vec2(kStart.x, kStart.y - 1.5f));
    world.release(Vec2(kStart.x, kStart.y - 1.5f));
    world.run(2);
    EXPECT_FALSE(world.field().hintLabel.visible);
    ASSERT_NE(world.field().startArrow, nullptr);
    EXPECT_FALSE(world.field().startArrow->visible);
    // The stroke is drawn in the foreground too, so its segments are removed to leave the arrow as
    // the only thing under test.
    world.paddle().killAll();
    world.run(10);  // the ball is well away
    // Wipes the arrow from the first draw, so the pixel can be coloured only by the next one.
    SDL_FillRect(target, nullptr, 0);
    world.field().drawForeground(canvas);
    EXPECT_EQ(arrowPixel, 0u);
    SDL_FreeSurface(target);
}

TEST(KillAllBalls, KillsShieldedBallsToo) {
    ScriptedPlay::defineSpouts({"ballDie", "miniballDie"});
    auto world = waitingWorld();
    world->field().applyPowerUp(String("shield"), Vec2(0, 0));
    world->field().applyPowerUp(String("multiball"), Vec2(0, 0));
    world->balls().particles[1].indestructible = true;
    // Unlike killParticle, which leaves an indestructible ball alive, this must free the shielded
    // main ball and the extra marked by hand. They die in index order, so the main ball's spout
    // comes first.
    world->field().killAllBalls();
    EXPECT_TRUE(liveIndices(world->balls()).empty());
    EXPECT_EQ(emitterNames(world->effectLayer()),
              (std::vector<std::string>{"ballDie", "miniballDie", "miniballDie"}));
}

}  // namespace
