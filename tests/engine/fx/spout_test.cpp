// Spout definitions, their reader, and the emitters' spawning, motion,
// bounds, drawing and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/fx/spout.h"
#include "tests/support/effects_fixtures.h"

namespace {

// Drives particle emitters with fixed time steps and compares their public state, or the draws
// logged by a recording image, with values worked out by hand. Emitters read a shared definition
// through a pointer, so a test may change the definition after creating an emitter and see the
// effect at the next call. Particles live in a ring of 32 slots, and their velocity is the
// difference between current and previous position. The last group feeds XML attributes to the
// reader singleton and checks the definitions it stores, with a teardown after each test so that
// names do not carry over.
const float kDt = 0.033f;

// Scans the whole ring, because live particles may sit in any slot. The result differs from
// spawned, a running total that also counts dead and overwritten particles.
int aliveCount(const SpoutEmitter& e) {
    int n = 0;
    for (int k = 0; k < SpoutEmitter::kRingSize; ++k)
        n += e.alive[k] ? 1 : 0;
    return n;
}

// A definition with a recording image of the given size.
struct SpoutFixture {
    // The image receives the address of log, so log must stay declared before def: members are
    // built in declaration order and destroyed in reverse, which lets log outlive def.
    SpoutFixture(int w = 10, int h = 10)
        : def("test", new RecordingSprite(w, h, &log)), canvas(nullptr) {
        // A fixed seed makes the random offsets and ages repeat from run to run.
        seedRandom(1234);
    }
    // The caller owns the emitter, which points back at def. It must therefore go before the
    // fixture, as locals declared after the fixture do.
    std::unique_ptr<SpoutEmitter> emitter(int x = 300, int y = 200) {
        return std::unique_ptr<SpoutEmitter>(def.newEmitter(x, y));
    }
    std::vector<DrawRecord> log;
    SpoutDef def;
    Canvas canvas;
};

TEST(SpoutEmitterSpawn, TheTimerPaysForASpawnOnlyOnceItExceedsTheDelay) {
    // Each update adds dt to the timer and spawns while the timer exceeds the
    // delay, taking the delay off each time; the rest carries over. A timer
    // equal to the delay is not enough. The counts follow that rule in 32-bit
    // floats; a zero delay spawns one per update and empties the timer.
    struct Case {
        const char* name;
        // Take delay 0.1 and step 0.033: three updates reach 0.099 and spawn nothing, the fourth
        // reaches 0.132, spawns one and keeps 0.032. Three more steps reach 0.131, so the next
        // spawn falls in update 7.
        float delay, dt;
        std::vector<int> spawnsPerUpdate;
    } cases[] = {
        {"delay equal to the step", 0.033f, kDt, {0, 1, 1, 1, 1, 1, 1, 1}},
        {"half the step", 0.0165f, kDt, {1, 2, 2, 2, 2, 2}},
        {"short delay carries the rest", 0.01f, kDt, {3, 3, 3, 4, 3, 3, 4, 3, 3, 3}},
        {"long delay", 0.1f, kDt, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {"zero delay", 0.0f, 1.0f, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpoutFixture f;
        f.def.spawnDelay = c.delay;
        auto e = f.emitter();
        int before = 0;
        // In the 0.01 case the tenth update brings the timer to about 0.04. After three spawns
        // about 0.01 is left, so whether a fourth follows hangs on float rounding; the table
        // expects none.
        for (size_t i = 0; i < c.spawnsPerUpdate.size(); ++i) {
            e->update(c.dt);
            EXPECT_EQ(e->spawned - before, c.spawnsPerUpdate[i]) << "update " << i + 1;
            before = e->spawned;
            EXPECT_GE(e->spawnTimer, 0.0f);
            // The upper bound is inclusive because a timer equal to the delay does not pay for a
            // spawn.
            EXPECT_LE(e->spawnTimer, c.delay);
        }
    }
}

TEST(SpoutEmitterSpawn, BudgetCutsTheLastSpawnShortThenFinishes) {
    SpoutFixture f;
    f.def.maxParticles = 5;
    f.def.particleLifespan = 1.5f;
    auto e = f.emitter();
    e->update(1.0f);  // the timer pays for 30, the budget allows 5
    EXPECT_EQ(e->spawned, 5);
    EXPECT_EQ(aliveCount(*e), 5);
    // The budget is spent, but the five particles are only 1.0 old out of 1.5. Finishing needs
    // both an end to spawning and an empty ring.
    EXPECT_FALSE(e->isFinished());
    // The particles reach age 2.0, past their 1.5, and the spent budget allows no replacements.
    e->update(1.0f);
    EXPECT_EQ(e->spawned, 5);
    EXPECT_EQ(aliveCount(*e), 0);
    EXPECT_TRUE(e->isFinished());
}

TEST(SpoutEmitterSpawn, LifespanStopsSpawningAndEndsTheEmitter) {
    SpoutFixture f;
    f.def.hasLifespan = true;
    f.def.lifespan = 0.1f;
    f.def.spawnDelay = 0.0f;
    f.def.particleLifespan = 0.15f;
    auto e = f.emitter();
    e->update(0.1f);  // age 0.1 == lifespan: still spawns
    EXPECT_EQ(e->spawned, 1);
    // The emitter's age is now 0.11, past its lifespan, so nothing spawns. The particle is 0.11
    // old as well, still under its own 0.15.
    e->update(0.01f);
    EXPECT_EQ(e->spawned, 1);
    EXPECT_FALSE(e->isFinished());  // its particle lives on
    // The particle reaches 0.21 and dies, which leaves the emitter with nothing to wait for.
    e->update(0.1f);
    EXPECT_TRUE(e->isFinished());

    // No lifespan and no budget: never finishes, even when empty.
    SpoutDef endless("endless", nullptr);
    // The timer only gets to 100 in the loop below, so the ring stays empty throughout and
    // emptiness alone is shown not to finish an emitter.
    endless.spawnDelay = 1000.0f;
    SpoutEmitter forever(&endless, 0, 0);
    for (int i = 0; i < 100; ++i)
        forever.update(1.0f);
    EXPECT_EQ(aliveCount(forever), 0);
    EXPECT_FALSE(forever.isFinished());
}

TEST(SpoutEmitterSpawn, ThirtyThirdSpawnOverwritesTheOldestLiveSlot) {
    SpoutFixture f;
    f.def.spawnDelay = 0.0f;
    // No particle can die of age here, so overwriting is the only way to lose one.
    f.def.particleLifespan = 100.0f;
    auto e = f.emitter();
    for (int i = 0; i < 33; ++i)
        e->update(kDt);
    EXPECT_EQ(e->spawned, 33);
    EXPECT_EQ(aliveCount(*e), 32);
    // The ring index is the next slot to write, 33 % 32 = 1. In a full ring that slot also holds
    // the oldest particle.
    EXPECT_EQ(e->ringIndex, 1);
    // Slot 0 holds the newest, aged once in the update that spawned it.
    EXPECT_FLOAT_EQ(e->particleAge[0], kDt);
    // Slot 1 was filled in update 2 and aged in updates 2 to 33, which is 32 steps or about 1.056.
    // The tolerance covers the error of repeated float additions.
    EXPECT_NEAR(e->particleAge[1], 32 * kDt, 1e-4);
}

TEST(SpoutEmitterSpawn, NewParticlesMoveInTheUpdateThatSpawnsThem) {
    SpoutFixture f;
    f.def.spawnDelay = 0.0f;
    f.def.initialVelocity.set(2, -1);
    f.def.spawnOffset = IntPoint(5, 7);
    auto e = f.emitter(100, 100);
    e->update(kDt);
    // The spawn point is origin plus offset, (105, 107), and the first move adds the velocity (2,
    // -1). Velocity is counted per update and is not multiplied by dt.
    EXPECT_FLOAT_EQ(e->particlePosition[0].x, 107.0f);
    EXPECT_FLOAT_EQ(e->particlePosition[0].y, 106.0f);
    EXPECT_FLOAT_EQ(e->particlePrevious[0].x, 105.0f);
}

TEST(SpoutEmitterSpawn, HugeBurstsAndTinyDelaysStayCheapButCountEverySpawn) {
    SpoutFixture f;
    f.def.initialParticles = 1000000000;
    auto burst = f.emitter();
    // The initial burst is spawned while the emitter is created, before any update. All of it is
    // counted, though only 32 particles can exist.
    EXPECT_EQ(burst->spawned, 1000000000);
    EXPECT_EQ(aliveCount(*burst), 32);
    // The index must advance as if every spawn had been written. Here that gives 0, since
    // 1000000000 is a multiple of 32.
    EXPECT_EQ(burst->ringIndex, 1000000000 % 32);

    SpoutDef fine("fine", nullptr);
    // Taking 1e-9 off 0.033 in 32-bit floats rounds back to the same value, so paying for spawns
    // one at a time would never end. The expected count is about 33 million.
    fine.spawnDelay = 1e-9f;
    SpoutEmitter e(&fine, 0, 0);
    e.update(kDt);
    const double expected = kDt / 1e-9;
    EXPECT_NEAR(e.spawned, expected, expected * 0.01);
    EXPECT_EQ(aliveCount(e), 32);
    EXPECT_GE(e.spawnTimer, 0.0f);
    // This bound is looser than the delay itself: at this scale the remainder need only be tiny
    // and not negative.
    EXPECT_LE(e.spawnTimer, 1e-6f);

    // A budget still cuts the bulk path exactly.
    SpoutDef budget("budget", nullptr);
    budget.spawnDelay = 1e-9f;
    budget.maxParticles = 100000;
    SpoutEmitter b(&budget, 0, 0);
    // The timer could pay for about 33 million spawns, far beyond the 100000 allowed.
    b.update(kDt);
    EXPECT_EQ(b.spawned, 100000);
}

// With the switch on, the random displacement also becomes the velocity, so one update repeats it.
// An offset of 4 ends at 308 with the switch on and at 304 with it off.
TEST(SpoutEmitterSpawn, SpawnRangeGivesVelocityUnlessSwitchedOff) {
    for (bool velocityRange : {true, false}) {
        SpoutFixture f;
        f.def.spawnRange.set(10, 0);
        f.def.spawnVelocityRange = velocityRange;
        // An expansion of 1 leaves the velocity unscaled, so the factor 2 below is exact.
        f.def.expansion = 1.0f;
        auto e = f.emitter(300, 200);
        e->spawn(1);
        const float offset = e->particlePosition[0].x - 300.0f;
        EXPECT_LE(std::fabs(offset), 10.0f);
        EXPECT_FLOAT_EQ(e->particlePosition[0].y, 200.0f);
        // The step is short enough that the timer spawns nothing, yet the particle moves its full
        // velocity because that is not scaled by dt.
        e->update(0.001f);
        EXPECT_NEAR(e->particlePosition[0].x, 300.0f + offset * (velocityRange ? 2 : 1), 1e-3)
            << "velocityRange " << velocityRange;
    }
}

TEST(SpoutEmitterSpawn, SpawnAgeRangeStartsParticlesPartlyGrown) {
    SpoutFixture f;
    f.def.spawnAgeRange = 0.5f;
    auto e = f.emitter();
    // Fills every slot, so the loop below never reads an age that was not drawn by a spawn.
    e->spawn(32);
    float oldest = 0.0f;
    for (int k = 0; k < SpoutEmitter::kRingSize; ++k) {
        EXPECT_GE(e->particleAge[k], 0.0f);
        EXPECT_LE(e->particleAge[k], 0.5f);
        oldest = std::max(oldest, e->particleAge[k]);
    }
    // Guards against ages that all stay at zero, which would also pass the range checks above.
    EXPECT_GT(oldest, 0.0f);
}

TEST(SpoutEmitterSpawn, InitialVelocityReplacesTheDisplacementVelocity) {
    SpoutFixture f;
    f.def.spawnRange.set(10, 10);
    f.def.initialVelocity.set(0, 3);
    auto e = f.emitter();
    e->spawn(1);
    // The range may displace the particle by up to 10 in x, but none of that may show up as
    // velocity.
    EXPECT_FLOAT_EQ(e->particlePosition[0].x - e->particlePrevious[0].x, 0.0f);
    EXPECT_FLOAT_EQ(e->particlePosition[0].y - e->particlePrevious[0].y, 3.0f);
}

TEST(SpoutEmitterLife, RestartKeepsAgeAndCountAndRespawnsTheInitialBurst) {
    SpoutFixture f;
    f.def.initialParticles = 3;
    f.def.maxParticles = 3;
    auto e = f.emitter();
    EXPECT_EQ(e->spawned, 3);
    // The initial burst has already used up the budget of 3, so this update ages the emitter
    // without spawning.
    e->update(0.5f);
    e->restart();
    EXPECT_FLOAT_EQ(e->age, 0.5f);
    // Restart spawns its burst even though the budget is spent, and the total keeps counting from
    // 3.
    EXPECT_EQ(e->spawned, 6);
    // The earlier three particles are gone and the new ones sit in slots 3 to 5, because the ring
    // index is not rewound.
    EXPECT_EQ(aliveCount(*e), 3);
    EXPECT_EQ(e->ringIndex, 6);

    f.def.preAgeRange = 0.5f;
    // Restart draws a new starting timer from the range, which lets emitters of one definition
    // fall out of step.
    e->restart();
    EXPECT_GE(e->spawnTimer, 0.0f);
    EXPECT_LE(e->spawnTimer, 0.5f);
}

TEST(SpoutEmitterLife, ExpireEndsSpawningOnlyWithALifespan) {
    SpoutFixture f;
    f.def.spawnDelay = 0.0f;
    auto e = f.emitter();
    // Without a lifespan there is no end to jump to, so the age stays put.
    e->expire();
    EXPECT_FLOAT_EQ(e->age, 0.0f);
    f.def.hasLifespan = true;
    f.def.lifespan = 5.0f;
    e->expire();
    EXPECT_FLOAT_EQ(e->age, 5.0f);
    // Expire sets the age equal to the lifespan, which alone would still permit a spawn. The
    // update adds dt before that check, so the age is past 5 and even a zero delay spawns nothing.
    e->update(kDt);
    EXPECT_EQ(e->spawned, 0);
    EXPECT_TRUE(e->isFinished());
}

TEST(SpoutEmitterLife, CloneCopiesTheWholeStateAndSetOriginLeavesParticles) {
    SpoutFixture f;
    f.def.spawnDelay = 0.0f;
    auto e = f.emitter(50, 60);
    e->front = true;
    e->update(kDt);
    e->update(kDt);
    std::unique_ptr<SpoutEmitter> copy(e->clone());
    EXPECT_EQ(copy->definition, &f.def);
    EXPECT_EQ(copy->spawned, 2);
    EXPECT_EQ(copy->ringIndex, e->ringIndex);
    EXPECT_TRUE(copy->front);
    EXPECT_TRUE(copy->particlePosition[1].equals(e->particlePosition[1]));
    // Taken by value, so that the comparison after setOrigin is with the old position.
    const Vec2 before = e->particlePosition[0];
    e->setOrigin(0, 0);
    EXPECT_TRUE(e->particlePosition[0].equals(before));
    // The clone has its own origin, so moving the source does not move it.
    EXPECT_EQ(copy->origin.x, 50);
}

// One particle moving at v from p, updated once with the given bounds flags.
struct BoundsCase {
    const char* what;
    bool box, bounce;
    float px, py, vx, vy;
    float expectX, expectY;    // position after the update
    float expectVx, expectVy;  // velocity after the update
};

// Unbounded, the particle would go from r - 6 to r + 4. The clamp puts it at r - 0.9 and keeps the
// previous position, so the velocity drops from 10 to 5.1. A bounce then mirrors both positions
// about r, giving r + 0.9 and r + 6, hence the velocity -5.1.
TEST(SpoutEmitterBounds, BoxAndBounceClampByTheImageHalfSize) {
    const float r = BoundsRect::kRight - 10;  // image 20 x 30: halves 10 and 15
    const float b = BoundsRect::kBottom - 15;
    const BoundsCase cases[] = {
        {"bounce off the right", false, true, r - 6, 240, 10, 0, r + 0.9f, 240, -5.1f, 0},
        {"box at the right", true, false, r - 6, 240, 10, 0, r - 0.9f, 240, 5.1f, 0},
        // Both axes clamp; only the bottom (tested last) mirrors.
        {"corner mirrors only vertical", false, true, r - 6, b - 6, 10, 10, r - 0.9f, b + 0.9f,
         5.1f, -5.1f},
        {"inside untouched", true, true, 300, 240, 3, 2, 303, 242, 3, 2},
    };
    for (const BoundsCase& c : cases) {
        SpoutFixture f(20, 30);
        f.def.worldBox = c.box;
        f.def.worldBounce = c.bounce;
        // Keeps the timer from spawning, so slot 0 holds the only particle.
        f.def.spawnDelay = 100.0f;
        auto e = f.emitter();
        e->alive[0] = true;
        e->particlePosition[0].set(c.px, c.py);
        // Velocity is not stored, so it is set by placing the previous position one step back.
        e->particlePrevious[0].set(c.px - c.vx, c.py - c.vy);
        e->update(kDt);
        const Vec2& p = e->particlePosition[0];
        const Vec2& q = e->particlePrevious[0];
        EXPECT_NEAR(p.x, c.expectX, 1e-3) << c.what;
        EXPECT_NEAR(p.y, c.expectY, 1e-3) << c.what;
        EXPECT_NEAR(p.x - q.x, c.expectVx, 1e-3) << c.what;
        EXPECT_NEAR(p.y - q.y, c.expectVy, 1e-3) << c.what;
    }
}

// Unlike box and bounce, clipping tests the particle's position without the image's half size, so
// a particle exactly on an edge survives.
TEST(SpoutEmitterBounds, ClipKillsJustOutsideAndKeepsOnTheEdge) {
    struct ClipCase {
        float x, y;
        bool alive;
    } cases[] = {
        {BoundsRect::kRight, 240, true},
        {BoundsRect::kRight + 0.01f, 240, false},
        {BoundsRect::kLeft, BoundsRect::kTop, true},
        {300, BoundsRect::kTop - 0.5f, false},
        {300, BoundsRect::kBottom, true},
        {BoundsRect::kLeft - 0.25f, 300, false},
    };
    for (const ClipCase& c : cases) {
        SpoutFixture f;
        f.def.worldClip = true;
        f.def.spawnDelay = 100.0f;
        auto e = f.emitter();
        e->alive[0] = true;
        e->particlePosition[0].set(c.x, c.y);
        // Equal positions mean zero velocity, so the update tests the very point given in the
        // table.
        e->particlePrevious[0].set(c.x, c.y);
        e->update(kDt);
        EXPECT_EQ(e->alive[0], c.alive) << c.x << "," << c.y;
    }
}

TEST(SpoutEmitterMotion, OrbitTurnsAQuarterPerSecondAroundTheMovingOrigin) {
    SpoutFixture f;
    f.def.rotation = 90.0f;
    f.def.spawnDelay = 100.0f;
    f.def.particleLifespan = 10.0f;
    auto e = f.emitter(100, 100);
    e->alive[0] = true;
    // Orbiting works from the offset to the origin and has no velocity term, so the previous
    // position is not set. The offset (10, 0) turns to (0, -10), which lands at (100, 90).
    e->particlePosition[0].set(110, 100);
    e->update(1.0f);
    // x' = x cos a + y sin a, y' = y cos a - x sin a for a = 90 degrees.
    EXPECT_NEAR(e->particlePosition[0].x, 100.0f, 1e-3);
    EXPECT_NEAR(e->particlePosition[0].y, 90.0f, 1e-3);

    e->setOrigin(200, 100);  // the centre follows the origin
    // Close enough to zero that the turn is lost in the tolerance, but not zero, so the particle
    // still orbits.
    f.def.rotation = 0.0001f;
    f.def.expansion = 0.5f;
    f.def.force.set(0, 4);
    e->update(1.0f);
    // r = (100, 90) - (200, 100), halved, plus the force.
    EXPECT_NEAR(e->particlePosition[0].x, 200.0f - 50.0f, 0.01);
    // The offset (-100, -10) halves to (-50, -5), and the force of 4 is added after the halving.
    // The particle ends near (150, 99).
    EXPECT_NEAR(e->particlePosition[0].y, 100.0f - 5.0f + 4.0f, 0.01);
}

TEST(SpoutEmitterMotion, ForceAndExpansionShapeFreeMotion) {
    SpoutFixture f;
    f.def.spawnDelay = 100.0f;
    f.def.force.set(10, 0);
    f.def.expansion = 0.5f;
    auto e = f.emitter();
    e->alive[0] = true;
    e->particlePosition[0].set(300, 200);
    e->particlePrevious[0].set(298, 200);
    e->update(0.1f);
    // In free motion the force is scaled by dt, 10 * 0.1 = 1, and joins the velocity of 2 before
    // expansion halves the sum. The step is therefore 1.5.
    EXPECT_NEAR(e->particlePosition[0].x, 300.0f + (2.0f + 1.0f) * 0.5f, 1e-4);
}

// Alpha is cut down to a whole number: a quarter through in-out gives 255 * 0.5 = 127.5, logged as
// 127. In-out peaks at half the lifespan.
TEST(SpoutEmitterDraw, FadeCurves) {
    struct FadeCase {
        int fade;
        float t;  // fraction of the lifespan
        int alpha;
    } cases[] = {
        {kFadeInOut, 0.0f, 0},    {kFadeInOut, 0.5f, 255}, {kFadeInOut, 1.0f, 0},
        {kFadeInOut, 0.25f, 127}, {kFadeOut, 0.0f, 255},   {kFadeOut, 0.5f, 127},
        {kFadeIn, 0.0f, 0},       {kFadeIn, 1.0f, 255},    {kFadeNone, 0.5f, 77},
    };
    for (const FadeCase& c : cases) {
        SpoutFixture f;
        f.def.fade = c.fade;
        // A lifespan other than 1 shows that the curves use age divided by lifespan and not the
        // age itself.
        f.def.particleLifespan = 2.0f;
        f.def.image->setAlpha(77);  // what a fade leaves alone
        auto e = f.emitter();
        e->spawn(1);
        e->particleAge[0] = c.t * 2.0f;
        e->draw(f.canvas);
        ASSERT_EQ(f.log.size(), 1u);
        EXPECT_EQ(f.log[0].alpha, c.alpha) << "fade " << c.fade << " t " << c.t;
        // The image gets the age in seconds as its time, whatever the fade does.
        EXPECT_FLOAT_EQ(f.log[0].time, c.t * 2.0f);
    }
}

TEST(SpoutEmitterDraw, PositionsRoundHalfDown) {
    SpoutFixture f;
    auto e = f.emitter();
    e->alive[0] = true;
    e->particlePosition[0].set(10.5f, -2.5f);
    e->alive[1] = true;
    e->particlePosition[1].set(10.51f, 3.49f);
    // Drawing starts at the ring index, so 0 makes the log entries line up with slots 0 and 1.
    e->ringIndex = 0;
    e->draw(f.canvas);
    ASSERT_EQ(f.log.size(), 2u);
    EXPECT_EQ(f.log[0].x, 10);
    // A half goes towards the lower number for negatives too, so -2.5 becomes -3 where truncation
    // would give -2.
    EXPECT_EQ(f.log[0].y, -3);
    EXPECT_EQ(f.log[1].x, 11);
    EXPECT_EQ(f.log[1].y, 3);
}

TEST(SpoutEmitterDraw, OrderOldestFirstOrReverseStorage) {
    for (bool reverse : {false, true}) {
        SpoutFixture f;
        f.def.reverseDraw = reverse;
        auto e = f.emitter();
        for (int k = 0; k < SpoutEmitter::kRingSize; ++k) {
            e->alive[k] = true;
            // The x position carries the slot number, so the log shows which slot each draw came
            // from.
            e->particlePosition[k].set(static_cast<float>(k), 0);
        }
        e->ringIndex = 5;
        e->draw(f.canvas);
        ASSERT_EQ(f.log.size(), 32u);
        for (int i = 0; i < 32; ++i) {
            // With the index at 5, the forward order is 5 to 31 and then 0 to 4. The reverse order
            // is 31 down to 0 and takes no notice of the index.
            const int slot = reverse ? 31 - i : (5 + i) % 32;
            EXPECT_EQ(f.log[i].x, slot) << "reverse " << reverse << " draw " << i;
        }
    }
}

TEST(SpoutEmitterDraw, RandomImageRotationTurnsBySlotWhateverTheSpawnOrder) {
    SpoutFixture f;
    f.def.randomImageRotation = true;
    auto e = f.emitter();
    // Starting away from slot 0 separates the slot number from the draw number: the first draw,
    // slot 3, must be turned by 270 and the next, slot 4, by 0.
    e->ringIndex = 3;
    e->spawn(6);  // slots 3..8
    e->draw(f.canvas);
    ASSERT_EQ(f.log.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.log[i].angle, ((3 + i) % 4) * 90) << i;
}

TEST(SpoutEmitterDraw, ScrollMovesTheSourceRectangleWithAge) {
    SpoutFixture f(16, 8);
    f.def.scroll.set(10, -4);
    auto e = f.emitter();
    e->spawn(1);
    e->particleAge[0] = 0.25f;  // 2.5 rounds down to 2; -1 stays -1
    e->draw(f.canvas);
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0].source.left, 2);
    // The rectangle keeps the image's width of 16, so its right side may lie beyond the image.
    EXPECT_EQ(f.log[0].source.right, 18);
    EXPECT_EQ(f.log[0].source.top, -1 + 8);  // a negative start wraps into the image
    EXPECT_EQ(f.log[0].source.bottom, 7 + 8);
}

TEST(SpoutEmitterDraw, NoImageDrawsNothing) {
    SpoutDef bare("bare", nullptr);
    // The box normally needs the image's half size, so this makes the update cope with a null
    // image as well as the draw.
    bare.worldBox = true;
    SpoutEmitter e(&bare, 300, 200);
    e.spawn(2);
    // The timer reaches the default delay but does not exceed it, so the count stays at 2.
    e.update(kDt);
    Canvas canvas(nullptr);
    e.draw(canvas);
    EXPECT_EQ(aliveCount(e), 2);
}

TEST(SpoutDefTest, SpawnRangeIsSharedByEveryEmitter) {
    SpoutFixture f;
    auto a = f.emitter(0, 0);
    auto b = f.emitter(0, 0);
    // The change is made after both emitters exist, so it reaches them only because they point to
    // the definition instead of copying it.
    f.def.setSpawnRange(0, 50);
    EXPECT_EQ(a->definition, b->definition);
    EXPECT_FLOAT_EQ(b->definition->spawnRange.y, 50.0f);
}

class SpoutReader : public ::testing::Test {
protected:
    // The reader is a singleton that keeps definitions by name; destroying it gives each test an
    // empty one.
    void TearDown() override { SpoutXMLHandler::destroyInstance(); }
    // Feeds one spout element to the reader and looks the result up by its name. Returns null when
    // the pairs contain no name.
    SpoutDef* read(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        Attributes a(pairs);
        SpoutXMLHandler::instance()->startElement(String("spout"), a.map);
        const String* name = static_cast<const String*>(a.map.get("name"));
        return name ? SpoutXMLHandler::instance()->find(*name) : nullptr;
    }
};

TEST_F(SpoutReader, DefaultsWithoutAttributes) {
    SpoutDef* d = read({{"name", "plain"}});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->image, nullptr);
    EXPECT_FALSE(d->hasLifespan);
    EXPECT_FLOAT_EQ(d->spawnDelay, 0.033f);
    EXPECT_TRUE(d->spawnVelocityRange);
    EXPECT_FLOAT_EQ(d->expansion, 1.0f);
    EXPECT_FLOAT_EQ(d->particleLifespan, 1.0f);
    // A value of -1 stands for no budget, not for a budget already spent.
    EXPECT_EQ(d->maxParticles, -1);
    EXPECT_EQ(d->initialParticles, 0);
    EXPECT_EQ(d->fade, kFadeNone);
}

// Both ranges are written as multiples: 0.5 of a lifespan of 4 gives 2, and 2 delays of 0.25 give
// 0.5. They are listed ahead of the values they depend on, so scaling cannot rely on the
// attributes' order.
TEST_F(SpoutReader, RangesAreScaledByTheElementsOwnLifespanAndDelay) {
    SpoutDef* d = read({{"name", "s"},
                        {"spawnAgeRange", "0.5"},
                        {"preAgeRange", "2"},
                        {"particleLifespan", "4"},
                        {"spawnDelay", "0.25"}});
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->spawnAgeRange, 2.0f);
    EXPECT_FLOAT_EQ(d->preAgeRange, 0.5f);
    // Absent attributes scale by the defaults: 0.5 * 1 and 2 * 0.033.
    SpoutDef* defaults = read({{"name", "t"}, {"spawnAgeRange", "0.5"}, {"preAgeRange", "2"}});
    EXPECT_FLOAT_EQ(defaults->spawnAgeRange, 0.5f);
    EXPECT_FLOAT_EQ(defaults->preAgeRange, 0.066f);
}

TEST_F(SpoutReader, NumbersPointsAndFlags) {
    SpoutDef* d = read({{"name", "n"},
                        {"lifespan", "2.5"},
                        {"spawnOffset", "3,-4"},
                        {"spawnRange", "1.5,2"},
                        {"force", "0,-9.5"},
                        {"initialVelocity", "1,2"},
                        {"rotation", "45"},
                        {"expansion", "0.9"},
                        {"maxParticles", "12"},
                        {"initialParticles", "3"},
                        {"scroll", "5,6"}});
    ASSERT_NE(d, nullptr);
    // Giving a lifespan is what switches it on; there is no separate attribute for it.
    EXPECT_TRUE(d->hasLifespan);
    EXPECT_FLOAT_EQ(d->lifespan, 2.5f);
    EXPECT_EQ(d->spawnOffset.x, 3);
    EXPECT_EQ(d->spawnOffset.y, -4);
    EXPECT_FLOAT_EQ(d->spawnRange.x, 1.5f);
    EXPECT_FLOAT_EQ(d->force.y, -9.5f);
    EXPECT_FLOAT_EQ(d->initialVelocity.y, 2.0f);
    EXPECT_FLOAT_EQ(d->rotation, 45.0f);
    EXPECT_FLOAT_EQ(d->expansion, 0.9f);
    EXPECT_EQ(d->maxParticles, 12);
    EXPECT_EQ(d->initialParticles, 3);
    EXPECT_FLOAT_EQ(d->scroll.y, 6.0f);

    struct FlagCase {
        const char* text;
        bool flag;           // reverseDraw and the other "not false" flags
        bool velocityRange;  // true only for exactly "true"
    } flags[] = {{"true", true, true},
                 {"false", false, false},
                 {"", true, false},
                 {"FALSE", true, false},
                 {"yes", true, false}};
    // Matching is exact and minds case, so "FALSE" counts as not false. An empty text is still a
    // given attribute, and it turns off the velocity range that is on by default.
    for (const FlagCase& c : flags) {
        SpoutDef* f = read({{"name", "f"},
                            {"reverseDraw", c.text},
                            {"worldBox", c.text},
                            {"worldBounce", c.text},
                            {"randomImageRotation", c.text},
                            {"worldClip", c.text},
                            {"spawnVelocityRange", c.text}});
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->reverseDraw, c.flag) << c.text;
        EXPECT_EQ(f->worldBox, c.flag) << c.text;
        EXPECT_EQ(f->worldBounce, c.flag) << c.text;
        EXPECT_EQ(f->randomImageRotation, c.flag) << c.text;
        EXPECT_EQ(f->worldClip, c.flag) << c.text;
        EXPECT_EQ(f->spawnVelocityRange, c.velocityRange) << c.text;
    }

    struct FadeText {
        const char* text;
        int fade;
    } fades[] = {{"in", kFadeIn},
                 {"out", kFadeOut},
                 {"in-out", kFadeInOut},
                 {"In", kFadeNone},
                 {"inout", kFadeNone}};
    // Unknown or differently cased text falls back to no fade.
    for (const FadeText& c : fades) {
        SpoutDef* f = read({{"name", "fade"}, {"fade", c.text}});
        EXPECT_EQ(f->fade, c.fade) << c.text;
    }
}

TEST_F(SpoutReader, UnnamedSkippedOtherTagsIgnoredLaterNameReplaces) {
    // Without a name there is no key to find the element by, so this only checks that reading it
    // does no harm.
    read({{"spawnDelay", "1"}});
    Attributes other({{"name", "x"}});
    SpoutXMLHandler::instance()->startElement(String("spouts"), other.map);
    EXPECT_EQ(SpoutXMLHandler::instance()->find(String("x")), nullptr);
    EXPECT_EQ(SpoutXMLHandler::instance()->find(String("missing")), nullptr);
    SpoutDef* first = read({{"name", "twice"}, {"spawnDelay", "1"}});
    SpoutDef* second = read({{"name", "twice"}, {"spawnDelay", "2"}});
    // The first definition has been replaced by now, so its pointer is compared with null and not
    // followed.
    EXPECT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(second->spawnDelay, 2.0f);
    EXPECT_EQ(SpoutXMLHandler::instance()->find(String("twice")), second);
}

TEST_F(SpoutReader, WarnsWhenAPlainSurfaceFades) {
    // The capture spans just the read and ends before the checks, so that only the reader's own
    // output is examined.
    testing::internal::CaptureStderr();
    read({{"name", "fadingPlain"}, {"surface", "noSuchImage"}, {"fade", "out"}});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("fadingPlain"), std::string::npos) << err;
    // The warning must name both the definition and the attribute to use instead, so that it can
    // be acted on.
    EXPECT_NE(err.find("alphaSurface"), std::string::npos) << err;
}

}  // namespace
