// The balls: deaths, splits, bombs, fire, satellites and the exit.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/view_transform.h"
#include "tests/support/effects_fixtures.h"
#include "tests/support/play/scripted_play.h"
#include "tests/world/play/play_checks.h"
#include "world/entities/entity.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_owner.h"
#include "world/play/ball_set.h"
#include "world/play/playfield.h"

namespace {

// Puts balls into chosen states by hand, makes one call on the ball set or the play field, and
// reads back which particles are live and which emitters, sounds and events resulted. A particle's
// velocity is the step from previous to position, so makeLive, which sets both to the same point,
// gives a ball at rest. Spouts and animations are defined before the world that uses them is
// built. BombWorld and ExitWorld hold the larger set-ups: both restart the level after placing
// obstacles and only then alter single ones, which the tests read through stateIndex or
// attachmentCount.
void makeLive(Particle& ball, const Vec2& at) {
    ball.state = Particle::kStateLive;
    ball.position = at;
    ball.previous = at;
}

// A ball's kind is given here by its flags alone; the loop kills the same particle index in each
// row.
struct DeathCase {
    const char* name;
    bool miniball, noBounce, indestructible;
    const char* spout;  // empty: none, and the ball survives
};

TEST(BallDeath, EachKindOfBallDiesWithItsOwnSpout) {
    // The plain row also uses particle 3, so a ball without flags gets "ballDie" whatever its
    // index. Either miniball or noBounce by itself is enough to turn that into "miniballDie".
    const DeathCase cases[] = {{"main", false, false, false, "ballDie"},
                               {"multiballExtra", true, false, false, "miniballDie"},
                               {"satellite", false, true, false, "miniballDie"},
                               {"shielded", false, false, true, ""}};
    for (const DeathCase& c : cases) {
        ScriptedPlay::defineSpouts({"ballDie", "miniballDie"});
        // A fresh world and sound log for each row keep one ball's emitter and sound out of the
        // next row's lists.
        ScriptedPlay world;
        ScopedPlayLog sounds;
        Particle& ball = world.balls().particles[3];
        makeLive(ball, Vec2(1, 1));
        ball.miniball = c.miniball;
        ball.noBounce = c.noBounce;
        ball.indestructible = c.indestructible;
        world.balls().killParticle(3);
        bool dies = *c.spout != 0;
        EXPECT_EQ(ball.isFree(), dies) << c.name;
        EXPECT_EQ(emitterNames(world.effectLayer()),
                  dies ? std::vector<std::string>{c.spout} : std::vector<std::string>{})
            << c.name;
        // Both spouts go with the same "die" sound, and a ball that survives must be silent as
        // well as leave no emitter.
        EXPECT_EQ(sounds.plays, dies ? std::vector<std::string>{"die"} : std::vector<std::string>{})
            << c.name;
    }
}

TEST(BallSplit, TheMainBallSplitsIntoPlainCopiesAtRest) {
    ScriptedPlay world;
    BallSet& balls = world.balls();
    makeLive(balls.particles[0], Vec2(2, 3));
    // Half a unit behind the position, so the main ball is moving when it splits. The copies are
    // expected to have previous equal to position, which shows that they take its place but not
    // its velocity.
    balls.particles[0].previous = Vec2(2, 2.5f);
    balls.particles[0].burning = true;
    balls.speed = 1.4f;
    // The 3 is the number of balls after the split, the main ball included: particle 0 stays and 1
    // and 2 are added.
    balls.splitParticle(0, 3);
    EXPECT_EQ(liveIndices(balls), (std::vector<int>{0, 1, 2}));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(balls.particles[i].position.equals(Vec2(2, 3)));
        EXPECT_TRUE(balls.particles[i].previous.equals(Vec2(2, 3)));
    }
    EXPECT_FALSE(balls.particles[0].burning);
    // Splitting also ends what the main ball was carrying: the fire goes out and the speed falls
    // from 1.4 back to normal.
    EXPECT_FLOAT_EQ(balls.speed, BallSet::kNormalSpeed);
}

TEST(BallSplit, AnExtraBallThatSplitsVanishes) {
    ScriptedPlay world;
    BallSet& balls = world.balls();
    makeLive(balls.particles[0], Vec2(0, 0));
    makeLive(balls.particles[1], Vec2(5, 5));
    balls.particles[1].miniball = true;
    // The miniball flag makes the difference: the same call that gives copies of a main ball frees
    // this one, and the 3 asks for nothing. The main ball must come through untouched.
    balls.splitParticle(1, 3);
    EXPECT_EQ(liveIndices(balls), std::vector<int>{0});
}

TEST(Satellites, CircleTheMainBallAThirdOfATurnApartByTheLevelClock) {
    ScriptedPlay world;
    BallSet& balls = world.balls();
    makeLive(balls.particles[0], Vec2(3, -2));
    world.field().applyPowerUp(String("satelliteSuper"), Vec2(3, -2));
    ASSERT_EQ(liveIndices(balls), (std::vector<int>{0, 1, 2, 3}));
    for (float clock : {0.0f, 0.25f}) {
        world.clockSeconds = clock;
        // A step of zero seconds moves nothing by itself, so the new places can come only from
        // clockSeconds. Satellites are placed afresh from the clock rather than moved on from
        // where they were.
        balls.update(0.0f);
        for (int i = 1; i <= 3; ++i) {
            const Particle& s = balls.particles[i];
            // The orbit has radius 4 and turns 8 radians a second, with 2.0943952 (a third of a
            // turn) between neighbours. At clock 0.25 satellite 1 stands at 2 + 2.094 = 4.094
            // radians, which is about (0.68, -5.26) around a main ball at (3, -2). At clock 0
            // satellite 3 has gone a full turn and stands at (7, -2).
            float angle = 8.0f * clock + i * 2.0943952f;
            EXPECT_NEAR(s.position.x, 3.0f + 4.0f * std::cos(angle), 1e-5f) << i << "@" << clock;
            EXPECT_NEAR(s.position.y, -2.0f + 4.0f * std::sin(angle), 1e-5f) << i << "@" << clock;
            EXPECT_TRUE(s.previous.equals(s.position));  // no velocity of its own
            EXPECT_TRUE(s.noBounce);
            EXPECT_TRUE(s.passThrough);
        }
    }
}

TEST(Satellites, TurningTheModeOffFreesEveryExtraBall) {
    ScriptedPlay world;
    BallSet& balls = world.balls();
    makeLive(balls.particles[0], Vec2(0, 0));
    makeLive(balls.particles[4], Vec2(1, 0));
    // An extra ball from a multiball is already in play, so the test covers a slot that was in use
    // before the satellites came.
    balls.particles[4].miniball = true;
    balls.setSatelliteMode(true);
    // Switched on directly, with no power-up to limit the number, the mode brings the live balls
    // to ten, the main ball among them.
    EXPECT_EQ(liveIndices(balls).size(), 10u);
    balls.setSatelliteMode(false);
    EXPECT_EQ(liveIndices(balls), std::vector<int>{0});
    // The satellite mark goes with the ball, so the freed slot does not carry noBounce into its
    // next use.
    EXPECT_FALSE(balls.particles[4].noBounce);
}

// A level with obstacles at chosen distances from a bomb ball at the origin.
struct BombWorld {
    // The order matters: the spouts come before the world, each type gets its states before
    // finalize, and the obstacles are placed before the restart. Two states per type make a hit
    // visible, since an obstacle that is set off moves from state 0 to state 1.
    BombWorld() {
        ScriptedPlay::defineSpouts({"bombSmoke", "bombFlash", "bombSmokeSuper", "bombFlashSuper"});
        world.reset(new ScriptedPlay);
        crate = world->defineType("crate", kShapeSphere);
        crate->radius = 1.0f;
        addState(crate);
        addState(crate);
        crate->finalize();
        ghost = world->defineType("ghost", kShapeSphere);
        ghost->radius = 1.0f;
        // Only the first state is intangible. The second gives the obstacle somewhere to go, so a
        // blast that wrongly reached it would show in stateIndex.
        addState(ghost)->tangible = false;
        addState(ghost);
        ghost->finalize();
        near = world->place(crate, Vec2(7.5f, 0));  // reached only by a super bomb
        far = world->place(crate, Vec2(0, 12.5f));  // its edge 11.5 away
        // Its edge is 13 away, just past the reach of twelve.
        beyond = world->place(crate, Vec2(-14, 0));
        inactive = world->place(crate, Vec2(3, 0));
        // Its edge is only 2 away, so nothing but the intangible state can keep it out of the
        // blast.
        intangible = world->place(ghost, Vec2(0, -3));
        world->level().restart();
        // Cleared after the restart, so nothing the restart does to the flag can undo it.
        inactive->active = false;
        Particle& ball = world->balls().particles[0];
        makeLive(ball, Vec2(0, 0));
    }
    // The struct owns the world and keeps plain pointers to what was made through it; the tests
    // use them only while the struct lives.
    std::unique_ptr<ScriptedPlay> world;
    ObstacleDef* crate;
    ObstacleDef* ghost;
    Obstacle *near, *far, *beyond, *inactive, *intangible;
};

TEST(Bombs, ASuperBombSetsOffEveryTangibleObstacleWithinTwelveAndShakes) {
    BombWorld b;
    ScopedPlayLog sounds;
    b.world->field().applyPowerUp(String("bombSuper"), Vec2(0, 0));
    // Drops whatever the power-up itself put on the layer, so the emitters listed later belong to
    // the explosion alone.
    b.world->effectLayer()->clear();
    b.world->balls().explodeBomb(0);
    // Reach is measured to the obstacle's edge: 7.5 - 1 = 6.5 and 12.5 - 1 = 11.5 are both within
    // twelve.
    EXPECT_EQ(b.near->stateIndex, 1);
    EXPECT_EQ(b.far->stateIndex, 1);
    EXPECT_EQ(b.beyond->stateIndex, 0);
    EXPECT_EQ(b.inactive->stateIndex, 0);
    EXPECT_EQ(b.intangible->stateIndex, 0);
    const ViewTransform& view = b.world->view;
    EXPECT_EQ(view.shakeAmplitudeX, 8.0f);
    EXPECT_EQ(view.shakeAmplitudeY, 8.0f);
    EXPECT_EQ(view.shakeFrequencyX, 25.0f);
    EXPECT_EQ(view.shakeFrequencyY, 35.0f);
    EXPECT_FLOAT_EQ(view.shakeDuration, 0.4f);
    // The flash draws over the smoke.
    EXPECT_EQ(emitterNames(b.world->effectLayer()),
              (std::vector<std::string>{"bombSmokeSuper", "bombFlashSuper"}));
    EXPECT_EQ(sounds.plays, std::vector<std::string>{"explosion"});
    // The explosion spends the bomb and not the ball: level, sprite and emitter go back to those
    // of a plain ball, which stays in play.
    const Particle& ball = b.world->balls().particles[0];
    EXPECT_EQ(ball.bombLevel, 0);
    EXPECT_EQ(spriteName(ball), "ball");
    EXPECT_EQ(ball.emitter, nullptr);
    EXPECT_FALSE(ball.isFree());
}

TEST(Bombs, APlainBombReachesSixAndShakesLess) {
    BombWorld b;
    b.world->field().applyPowerUp(String("bomb"), Vec2(0, 0));
    b.world->balls().explodeBomb(0);
    EXPECT_EQ(b.near->stateIndex, 0);  // its edge 6.5 away
    EXPECT_EQ(b.far->stateIndex, 0);
    EXPECT_EQ(b.world->view.shakeAmplitudeX, 6.0f);
    EXPECT_FLOAT_EQ(b.world->view.shakeDuration, 0.2f);
    // The centre is now beyond six but the edge is 5.9 away, so this hit also proves that the edge
    // is what counts.
    b.near->position = Vec2(6.9f, 0);
    // The first explosion used the bomb up, so the ball must be given another before it can go off
    // again.
    b.world->field().applyPowerUp(String("bomb"), Vec2(0, 0));
    b.world->balls().explodeBomb(0);
    EXPECT_EQ(b.near->stateIndex, 1);
}

TEST(Bombs, WithoutABombNothingGoesOff) {
    BombWorld b;
    ScopedPlayLog sounds;
    // With bombLevel at 0 the call must do nothing at all: no hit, no sound and no emitter.
    b.world->balls().explodeBomb(0);
    EXPECT_EQ(b.near->stateIndex, 0);
    EXPECT_TRUE(sounds.plays.empty());
    EXPECT_EQ(b.world->effectLayer()->emitterCount(), 0);
}

TEST(Bombs, TheFuseFiresWhenAOneShotAnimationEndsButNeverWhenItLoops) {
    for (bool loop : {false, true}) {
        ScriptedPlay::defineAnimation("bomb", 0.1f, loop);
        ScriptedPlay world;
        makeLive(world.balls().particles[0], Vec2(0, 0));
        world.field().applyPowerUp(String("bomb"), Vec2(0, 0));
        // The two updates add up to 0.05 and then 0.11 seconds around an animation of 0.1. The
        // one-shot one is still running at the first check and over at the second, which sets the
        // bomb off and takes bombLevel to 0. A looping one has no end to reach.
        world.balls().update(0.05f);
        EXPECT_EQ(world.balls().particles[0].bombLevel, 1) << "loop " << loop;
        world.balls().update(0.06f);
        EXPECT_EQ(world.balls().particles[0].bombLevel, loop ? 1 : 0) << "loop " << loop;
    }
}

// A creature that only needs to exist.
class Creature : public Entity {
public:
    void onPartHit(Obstacle*) override {}
};

TEST(Bombs, ABombBallTouchingACreatureExplodes) {
    BombWorld b;
    Creature creature;
    b.world->balls().onContact(&creature, 0);  // a plain ball: nothing
    EXPECT_EQ(b.near->stateIndex, 0);
    b.world->field().applyPowerUp(String("bombSuper"), Vec2(0, 0));
    // The nearest tangible crate is 6.5 away, out of a plain bomb's reach, so its change of state
    // shows that contact sets off the super bomb at full strength.
    b.world->balls().onContact(&creature, 0);
    EXPECT_EQ(b.near->stateIndex, 1);
    EXPECT_EQ(b.world->balls().particles[0].bombLevel, 0);
}

TEST(Fire, WaterPutsOutABurningBall) {
    ScriptedPlay::defineSpouts({"steam", "fireball"});
    ScriptedPlay world;
    ObstacleDef* pond = world.defineType("pond", kShapeSphere);
    addState(pond)->water = true;
    pond->finalize();
    Obstacle* water = world.place(pond, Vec2(5, 5));
    world.level().restart();
    Particle& ball = world.balls().particles[0];
    makeLive(ball, Vec2(0, 0));
    world.field().applyPowerUp(String("fireball"), Vec2(0, 0));
    ASSERT_EQ(spoutName(ball.emitter.get()), "fireball");
    // Opened after the power-up, so the log holds only what the water causes.
    ScopedPlayLog sounds;
    // The ball is not near the pond; the hit is reported directly, so no movement or collision
    // takes part. One touch must undo everything the fireball set: emitter, burning, passThrough
    // and sprite.
    world.balls().onObstacleHit(water, 0);
    EXPECT_EQ(spoutName(ball.emitter.get()), "steam");
    EXPECT_EQ(sounds.plays, std::vector<std::string>{"steam"});
    EXPECT_FALSE(ball.burning);
    EXPECT_FALSE(ball.passThrough);
    EXPECT_EQ(spriteName(ball), "ball");
    // Put out once: a second touch does nothing.
    sounds.plays.clear();
    world.balls().onObstacleHit(water, 0);
    EXPECT_TRUE(sounds.plays.empty());
}

// A level with an exit (shut in state 0, open in state 1) and key blocks.
struct ExitWorld {
    ExitWorld() {
        ScriptedPlay::defineSpouts({"lockedKeyBlock"});
        world.reset(new ScriptedPlay);
        ObstacleDef* door = world->defineType("door", kShapeSphere);
        // With nextStateOnContact off, a touch leaves the door in the state it is in. The tests
        // open it themselves with enterState.
        addState(door)->nextStateOnContact = false;
        ObstacleState* open = addState(door);
        open->exit = true;
        open->nextStateOnContact = false;
        door->finalize();
        ObstacleDef* lock = world->defineType("lock", kShapeSphere);
        addState(lock);
        // A lock counts as undone once it is in a state marked key, which is its second one; in
        // its first state it still holds the exit.
        addState(lock)->key = true;
        lock->finalize();
        exit = world->place(door, Vec2(0, 20));
        keys[0] = world->place(lock, Vec2(-10, 0));
        keys[1] = world->place(lock, Vec2(10, 0));
        keys[2] = world->place(lock, Vec2(0, -10));
        world->level().restart();
        keys[1]->enterState(1, false);  // already in its key state
        keys[2]->active = false;
        // Empties the attachment lists after the set-up, so the counts in the tests start from
        // zero.
        for (int i = 0; i < 3; ++i)
            keys[i]->clearAttachments();
    }
    std::unique_ptr<ScriptedPlay> world;
    Obstacle* exit;
    Obstacle* keys[3];
};

TEST(Exit, AShutExitShowsTheKeysThatHoldItOncePerContact) {
    ExitWorld e;
    makeLive(e.world->balls().particles[0], Vec2(0, 18));
    e.world->balls().onObstacleHit(e.exit, 0);
    EXPECT_EQ(e.keys[0]->attachmentCount(), 1);
    EXPECT_EQ(e.keys[1]->attachmentCount(), 0);  // in its key state
    EXPECT_EQ(e.keys[2]->attachmentCount(), 0);  // inactive
    // Nothing limits the marks to one per key: a second contact adds another to the same lock.
    e.world->balls().onObstacleHit(e.exit, 0);
    EXPECT_EQ(e.keys[0]->attachmentCount(), 2);
    EXPECT_TRUE(e.world->namedEvents.empty());
}

struct ExitCase {
    const char* name;
    int index;
    bool miniball, noBounce;
    bool completes;
};

TEST(Exit, OnlyThePlayersOwnBallsWinAtTheOpenExit) {
    // The flags decide and not the index: a copy in slot 2 without flags wins just as the main
    // ball does, while a miniball or a noBounce ball touches the open exit without effect.
    const ExitCase cases[] = {{"mainBall", 0, false, false, true},
                              {"splitCopy", 2, false, false, true},
                              {"multiballExtra", 1, true, false, false},
                              {"satellite", 3, false, true, false}};
    for (const ExitCase& c : cases) {
        ExitWorld e;
        // The door is opened by hand while key 0 is still locked, so winning depends on the exit's
        // own state and not on a new look at the keys.
        e.exit->enterState(1, false);
        Particle& ball = e.world->balls().particles[c.index];
        makeLive(ball, Vec2(0, 18));
        ball.miniball = c.miniball;
        ball.noBounce = c.noBounce;
        e.world->balls().onObstacleHit(e.exit, c.index);
        EXPECT_EQ(e.world->namedEvents, c.completes ? std::vector<std::string>{"level complete"}
                                                    : std::vector<std::string>{})
            << c.name;
    }
}

TEST(Exit, LevelCompleteGoesOutOncePerLevel) {
    ExitWorld e;
    e.exit->enterState(1, false);
    BallSet& balls = e.world->balls();
    makeLive(balls.particles[0], Vec2(0, 18));
    makeLive(balls.particles[1], Vec2(0.5f, 18));
    // Two own balls in one step, then the next step again.
    for (int step = 0; step < 2; ++step) {
        balls.onObstacleHit(e.exit, 0);
        balls.onObstacleHit(e.exit, 1);
    }
    // Four hits, by two balls in each of two steps, give one event. The ball set or the field has
    // to remember that the level is won.
    EXPECT_EQ(e.world->namedEvents, std::vector<std::string>{"level complete"});
    // Resetting play lets the event go out again. The recorded list is not emptied, so the second
    // win brings its size to 2.
    e.world->field().resetPlay();  // the next level, or the same one replayed
    makeLive(balls.particles[0], Vec2(0, 18));
    e.exit->enterState(1, false);
    balls.onObstacleHit(e.exit, 0);
    EXPECT_EQ(e.world->namedEvents.size(), 2u);
}

// Records which of its parts a ball touched, in order.
class ContactOrder : public ObstacleOwner {
public:
    // Adds an entry per contact, repeats included, so the list keeps the order in which the parts
    // were met.
    void onPartContact(Obstacle* part, ParticleSystem*, int) override { parts.push_back(part); }
    void onPartHit(Obstacle*) override {}
    std::vector<Obstacle*> parts;
};

TEST(BallCollision, TheLevelsObstaclesAreMetLastToFirst) {
    ScriptedPlay world;
    ObstacleDef* plate = world.defineType("plate", kShapeSphere);
    plate->radius = 1.0f;
    addState(plate)->nextStateOnContact = false;
    plate->finalize();
    ContactOrder order;
    Obstacle* first = world.place(plate, Vec2(-0.5f, 0));
    Obstacle* second = world.place(plate, Vec2(0.5f, 0));
    world.level().restart();
    first->owner = &order;
    second->owner = &order;
    // The ball is 0.71 from both centres and overlaps both plates equally, so distance cannot
    // decide which is met first; only the order of the obstacles can.
    makeLive(world.balls().particles[0], Vec2(0, 0.5f));
    world.balls().collide();
    // One collide call may report a plate more than once, so only the first two entries are
    // compared.
    ASSERT_GE(order.parts.size(), 2u);
    EXPECT_EQ(order.parts[0], second);
    EXPECT_EQ(order.parts[1], first);
}

}  // namespace
