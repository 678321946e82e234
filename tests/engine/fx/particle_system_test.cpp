// Particle records, the particle-system step operations and the step driver.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ptr_list.h"
#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "tests/support/effects_fixtures.h"

namespace {

// Checks the arithmetic of particle records, constraints and the world step. Velocity is never set
// directly: it is position minus previous, so a test sets a motion by choosing both points. A step
// runs beginStep, applyForces and integrate, which leaves its result in integrated; constraints
// then move position, and resolveBounces reads the gap between the two. Bounce tests therefore
// need that order, either by hand or through stepParticleWorld. With gravity at 90, one step of
// 0.033 s moves a resting particle down by 90 * 0.033 * 0.033, about 0.098.
const float kDt = 0.033f;

// Puts particle 0 at p moving by v per step (previous = p - v).
void place(Particle& p, float x, float y, float vx = 0.0f, float vy = 0.0f) {
    p.position.set(x, y);
    p.previous.set(x - vx, y - vy);
}

// Stops before constraints and bounces, so a test can apply its own constraint to the integrated
// positions and then call resolveBounces itself.
void step(ParticleSystem& s, float dt = kDt) {
    s.beginStep();
    s.applyForces(dt);
    s.integrate(dt);
}

// Reset separates what belongs to the slot from what belongs to its occupant. Sprite, pinned,
// radius and weight survive; burning, bomb level, contact flags, stuck steps and position are
// cleared, and the record becomes free.
TEST(Particle, DefaultsAndResetKeepTheSlotSettings) {
    Particle p;
    EXPECT_EQ(p.state, Particle::kStateLive);
    EXPECT_FLOAT_EQ(p.radius, 1.5f);
    EXPECT_FLOAT_EQ(p.weight, 1.0f);
    EXPECT_FLOAT_EQ(p.restitution, 1.0f);
    EXPECT_FLOAT_EQ(p.damping, 1.0f);
    EXPECT_FLOAT_EQ(p.stepFactor, 1.0f);

    std::vector<DrawRecord> log;
    // Counts the recording sprites alive, so a value still at 1 after the reset shows that the
    // sprite was not deleted.
    int sprites = 0;
    p.sprite.reset(new RecordingSprite(4, 4, &log, &sprites));
    p.pinned = true;
    p.radius = 3.0f;
    p.weight = 0.5f;
    p.burning = true;
    p.bombLevel = 2;
    p.contactFlags = 7;
    p.stuckSteps = 4;
    p.position.set(1, 2);
    p.integrated.set(5, 6);
    p.reset();
    EXPECT_TRUE(p.isFree());
    EXPECT_EQ(sprites, 1);  // the sprite stays with the slot
    EXPECT_TRUE(p.pinned);
    EXPECT_FLOAT_EQ(p.radius, 3.0f);
    EXPECT_FLOAT_EQ(p.weight, 0.5f);
    EXPECT_FALSE(p.burning);
    EXPECT_EQ(p.bombLevel, 0);
    EXPECT_EQ(p.contactFlags, 0u);
    EXPECT_EQ(p.stuckSteps, 0);
    EXPECT_TRUE(p.position.equals(Vec2(0, 0)));
    // Reset does not touch integrated, so a freed record still carries the old value there.
    EXPECT_TRUE(p.integrated.equals(Vec2(5, 6)));
}

TEST(ParticleSystemStep, ParticleAtRestFallsByGravityTimesStepSquared) {
    LoggingSystem s(1);
    place(s.particles[0], 0, 0);
    step(s);
    // Gravity enters as acceleration times the step squared, with no factor of one half: 90 *
    // 0.001089 = 0.09801.
    const float drop = 90.0f * kDt * kDt;
    EXPECT_NEAR(s.particles[0].position.y, -drop, 1e-6);
    EXPECT_NEAR(s.particles[0].position.y, -0.098, 0.0002);
    EXPECT_FLOAT_EQ(s.particles[0].position.x, 0.0f);
    EXPECT_TRUE(s.particles[0].integrated.equals(s.particles[0].position));
}

// Integration leaves a pinned particle's position alone and pulls previous up to it, so a particle
// moved by hand builds up no velocity. Neither integrated nor stepFactor is written; the odd
// values (9, 9) and 0.5 are there to show that.
TEST(ParticleSystemStep, PinnedParticleOnlyFollowsWhereItWasPut) {
    LoggingSystem s(1);
    Particle& p = s.particles[0];
    p.pinned = true;
    p.stepFactor = 0.5f;
    p.integrated.set(9, 9);
    place(p, 2, 3);
    step(s);
    EXPECT_TRUE(p.position.equals(Vec2(2, 3)));
    EXPECT_TRUE(p.acceleration.equals(Vec2(0, 0)));
    p.position.set(4, 5);  // moved by hand, as the stroke does
    // A fixed speed would push any other moving particle; a pinned one has to ignore it too.
    s.fixedSpeed = true;
    s.speed = 0.45f;
    step(s);
    EXPECT_TRUE(p.position.equals(Vec2(4, 5)));
    EXPECT_TRUE(p.previous.equals(Vec2(4, 5)));
    EXPECT_TRUE(p.integrated.equals(Vec2(9, 9)));
    EXPECT_FLOAT_EQ(p.stepFactor, 0.5f);
}

// Free records still get their contact flags cleared and their acceleration set, but are not
// moved. Code that reads those two fields on a free record therefore finds fresh values next to an
// old position.
TEST(ParticleSystemStep, BeginStepAndForcesTouchFreeRecordsIntegrationDoesNot) {
    LoggingSystem s(2);
    s.collisionPause = 2;
    Particle& freeOne = s.particles[1];
    freeOne.state = Particle::kStateFree;
    freeOne.contactFlags = 0x22;
    place(freeOne, 1, 1, 1, 0);
    step(s);
    // The pause counts down by one per step, here from 2 to 1, whatever the records do.
    EXPECT_EQ(s.collisionPause, 1u);
    EXPECT_EQ(freeOne.contactFlags, 0u);
    EXPECT_NEAR(freeOne.acceleration.y, -90.0f * kDt * kDt, 1e-7);
    EXPECT_TRUE(freeOne.position.equals(Vec2(1, 1)));

    // Any state but free is simulated (owners use values of their own).
    s.particles[1].state = 1;
    step(s);
    EXPECT_FALSE(s.particles[1].position.equals(Vec2(1, 1)));
}

// A disabled system skips the flag clearing as well, which is why contactFlags keeps its 5. Its
// previous position is also untouched, so the velocity of (1, 0) is still there when the system is
// enabled again.
TEST(ParticleSystemStep, DisabledOrGravityOffSystemsLeaveRecordsAlone) {
    LoggingSystem s(1);
    place(s.particles[0], 0, 0, 1, 0);
    s.particles[0].contactFlags = 5;
    s.enabled = false;
    step(s);
    EXPECT_EQ(s.particles[0].contactFlags, 5u);
    EXPECT_TRUE(s.particles[0].position.equals(Vec2(0, 0)));
    s.enabled = true;
    s.gravityOn = false;
    step(s);
    EXPECT_TRUE(s.particles[0].position.equals(Vec2(1, 0)));  // carried velocity only
}

// The start velocity is 1, so expectedX is directly the share of velocity that was carried over.
struct FactorCase {
    float stepFactor;
    float damping;
    float expectedX;  // after one step from x 0 moving by 1
};

// The two factors multiply: 0.9 * 0.5 carries 0.45. A step factor of -0.5 gives 0 and not a step
// backwards.
TEST(ParticleSystemStep, CarriedVelocityUsesStepFactorAndDamping) {
    const FactorCase cases[] = {
        {1.0f, 1.0f, 1.0f}, {0.95f, 1.0f, 0.95f}, {0.9f, 0.5f, 0.45f},
        {0.0f, 1.0f, 0.0f}, {-0.5f, 1.0f, 0.0f},  // at or below 0 carries nothing
    };
    for (const FactorCase& c : cases) {
        LoggingSystem s(1);
        s.gravityOn = false;
        Particle& p = s.particles[0];
        place(p, 0, 0, 1, 0);
        p.stepFactor = c.stepFactor;
        p.damping = c.damping;
        step(s);
        EXPECT_FLOAT_EQ(p.position.x, c.expectedX) << "stepFactor " << c.stepFactor;
        // Integration uses the factor up, so the friction charged by a wall contact slows only the
        // next step and does not pile up over later ones.
        EXPECT_FLOAT_EQ(p.stepFactor, 1.0f) << "reset by every integration";
    }
}

struct SpeedCase {
    bool fixed;
    bool limit;
    float vx, vy;
    float expectedLength;
};

// A fixed speed rescales any motion to 0.45, so (3, 4) of length 5 becomes (0.27, 0.36) and a slow
// 0.1 is sped up. A limit only shortens: 0.1 stays 0.1. A particle without velocity has no
// direction to scale and stays at rest even at fixed speed.
TEST(ParticleSystemStep, FixedAndLimitedSpeed) {
    const SpeedCase cases[] = {
        {true, false, 3.0f, 4.0f, 0.45f}, {true, false, 0.1f, 0.0f, 0.45f},
        {true, false, 0.0f, 0.0f, 0.0f},  {false, true, 3.0f, 4.0f, 0.45f},
        {false, true, 0.1f, 0.0f, 0.1f},  {false, false, 3.0f, 4.0f, 5.0f},
    };
    for (const SpeedCase& c : cases) {
        LoggingSystem s(1);
        s.gravityOn = false;
        s.fixedSpeed = c.fixed;
        s.limitSpeed = c.limit;
        s.speed = 0.45f;
        Particle& p = s.particles[0];
        place(p, 0, 0, c.vx, c.vy);
        step(s);
        EXPECT_NEAR(p.position.length(), c.expectedLength, 1e-5)
            << "fixed " << c.fixed << " limit " << c.limit << " v " << c.vx << "," << c.vy;
        // Skips the resting case, where the ratio of the components would be 0 / 0.
        if (c.expectedLength > 0 && c.vx != 0) {  // direction kept
            EXPECT_NEAR(p.position.y / p.position.x, c.vy / c.vx, 1e-5);
        }
    }
}

// A particle moving right into the wall at 3 per step with the given
// restitution; returns it after clamp and bounce.
struct BounceCase {
    const char* what;
    uint32_t bounceMask;
    bool noBounce;
    float startX, vx;  // integrated at startX + vx
    float restitution;
    bool expectBounce;
};

// The particle lands at 23.5 + 3 = 26.5 and is clamped to 26 - 1.5 = 24.5, which sets the contact
// flags to 0x22. It bounces only if bounceMask shares a bit with them: 2 and 0x20 do, 4 does not.
// The clamp and its friction happen in every row; only the bounce depends on the mask and on
// noBounce.
TEST(ParticleSystemBounce, WallClampThenMirroredVelocityTimesRestitution) {
    const BounceCase cases[] = {
        {"bounces", 2, false, 23.5f, 3.0f, 1.0f, true},
        {"restitution halves", 2, false, 23.5f, 3.0f, 0.5f, true},
        {"mask 0x20 also matches", 0x20, false, 23.5f, 3.0f, 1.0f, true},
        {"mask without a shared bit", 4, false, 23.5f, 3.0f, 1.0f, false},
        {"no bounce flag", 2, true, 23.5f, 3.0f, 1.0f, false},
        {"bounce mask 0", 0, false, 23.5f, 3.0f, 1.0f, false},
    };
    for (const BounceCase& c : cases) {
        LoggingSystem s(1);
        s.gravityOn = false;
        s.bounceMask = c.bounceMask;
        Particle& p = s.particles[0];
        p.noBounce = c.noBounce;
        p.restitution = c.restitution;
        place(p, c.startX, 0, c.vx, 0);
        step(s);
        WorldBoundsConstraint box(&s, 26.0f, 26.0f);
        EXPECT_TRUE(box.apply()) << c.what;
        EXPECT_FLOAT_EQ(p.position.x, 26.0f - 1.5f) << c.what;
        EXPECT_EQ(p.contactFlags, 0x22u) << c.what;
        EXPECT_FLOAT_EQ(p.stepFactor, 0.95f) << c.what;
        // A bounce leaves position at the wall and rewrites previous, so comparing previous tells
        // whether one happened.
        const Vec2 before = p.previous;
        s.resolveBounces();
        if (c.expectBounce) {
            // Velocity (3, 0) mirrored at the wall is (-3, 0), times restitution.
            EXPECT_NEAR(p.position.x - p.previous.x, -c.vx * c.restitution, 1e-5) << c.what;
            EXPECT_NEAR(p.position.y - p.previous.y, 0.0f, 1e-6) << c.what;
        } else {
            EXPECT_TRUE(p.previous.equals(before)) << c.what;
        }
    }
}

// With v = integrated - previous and c = position - integrated, a bounce needs c to point against
// v. The first row has v = (1, 0) and c = (0.5, 0), whose product of 0.5 is positive, so nothing
// is reflected.
TEST(ParticleSystemBounce, NeedsAConstraintMoveAgainstTheMotion) {
    struct Case {
        const char* what;
        Vec2 previous, integrated, position;
    } cases[] = {
        {"corrected along the motion (c . v > 0)", {0, 0}, {1, 0}, {1.5f, 0}},
        {"at rest (integrated == previous)", {1, 1}, {1, 1}, {0, 1}},
        {"not moved by a constraint (position == integrated)", {0, 0}, {1, 0}, {1, 0}},
        {"moved sideways (c . v == 0)", {0, 0}, {1, 0}, {1, 0.5f}},
    };
    for (const Case& c : cases) {
        LoggingSystem s(1);
        s.bounceMask = 2;
        Particle& p = s.particles[0];
        p.previous = c.previous;
        p.integrated = c.integrated;
        p.position = c.position;
        // Matches bounceMask, so the flags let every row through and only the geometry can refuse
        // the bounce.
        p.contactFlags = 2;
        s.resolveBounces();
        EXPECT_TRUE(p.previous.equals(c.previous)) << c.what;
    }
}

// The correction (0, 0.5) gives the direction to mirror along. Velocity (1, -2) turns into (1, 2),
// so previous ends at (1, -0.5) - (1, 2) = (0, -2.5) and the speed is unchanged.
TEST(ParticleSystemBounce, DiagonalHitOnAFloorKeepsSpeedAndMirrorsVertical) {
    LoggingSystem s(1);
    s.bounceMask = 2;
    Particle& p = s.particles[0];
    p.previous.set(0, 1);
    p.integrated.set(1, -1);   // moving (1, -2)
    p.position.set(1, -0.5f);  // pushed straight up
    p.contactFlags = 2;
    s.resolveBounces();
    EXPECT_NEAR(p.position.x - p.previous.x, 1.0f, 1e-5);
    EXPECT_NEAR(p.position.y - p.previous.y, 2.0f, 1e-5);
}

// Each particle moves right by 3 from x into the wall at 24.5.
struct SoundCase {
    const char* what;
    const char* sound;
    std::vector<int> stuckSteps;  // one entry per bouncing particle
    int expectedPlays;
};

// Bounces within one system and step share a single sound. A ball with stuck steps of 2 or 3 still
// bounces but does not ask for the sound; one ball at 0 among them is enough to play it.
TEST(ParticleSystemBounce, OneContactSoundPerSystemAndStepUnlessStuck) {
    const SoundCase cases[] = {
        {"three bounces, one sound", "thunk", {0, 0, 0}, 1},
        {"a stuck ball bounces silently", "thunk", {2}, 0},
        {"one free ball is enough", "thunk", {3, 0}, 1},
        {"no sound set", nullptr, {0}, 0},
        {"nothing bounced", "thunk", {}, 0},
    };
    for (const SoundCase& c : cases) {
        ScopedPlayLog sounds;
        // The extra record rests away from the walls. It gives the row without bouncing balls a
        // live particle that makes no contact.
        LoggingSystem s(static_cast<int>(c.stuckSteps.size()) + 1);
        s.gravityOn = false;
        s.bounceMask = 2;
        s.setContactSound(c.sound);
        for (size_t i = 0; i < c.stuckSteps.size(); ++i) {
            place(s.particles[i], 23.5f, static_cast<float>(i), 3.0f, 0);
            s.particles[i].stuckSteps = c.stuckSteps[i];
        }
        place(s.particles[c.stuckSteps.size()], 0, 0);  // one at rest, far from walls
        step(s);
        WorldBoundsConstraint box(&s, 26.0f, 26.0f);
        box.apply();
        s.resolveBounces();
        EXPECT_EQ(static_cast<int>(sounds.plays.size()), c.expectedPlays) << c.what;
        for (const std::string& played : sounds.plays)
            EXPECT_EQ(played, "thunk") << c.what;
    }
}

// System a has two bouncing balls and still plays once, so the limit is per system and not per
// world. The sounds come in the order of the system list.
TEST(StepParticleWorld, EachSystemPlaysItsOwnContactSound) {
    ScopedPlayLog sounds;
    PtrList<ParticleSystem> systems;
    PtrList<Constraint> constraints;
    LoggingSystem* a = new LoggingSystem(2);
    LoggingSystem* b = new LoggingSystem(1);
    WorldBoundsConstraint boxA(a, 26.0f, 26.0f), boxB(b, 26.0f, 26.0f);
    for (LoggingSystem* s : {a, b}) {
        s->gravityOn = false;
        s->bounceMask = 2;
        for (uint32_t i = 0; i < s->count; ++i)
            place(s->particles[i], 23.5f, static_cast<float>(i), 3.0f, 0);
        systems.push(s);
    }
    a->setContactSound("ping");
    b->setContactSound("pong");
    constraints.push(&boxA);
    constraints.push(&boxB);
    stepParticleWorld(systems, constraints, kDt, nullptr);
    EXPECT_EQ(sounds.plays, (std::vector<std::string>{"ping", "pong"}));
    // The step deletes only systems marked dead, so living ones are still the caller's to delete.
    // The constraints are locals and must not be deleted through their list.
    delete a;
    delete b;
}

struct WallCase {
    float x, y;
    float expectX, expectY;
    float expectStepFactor;
    bool expectClamp;
};

// The box shrinks by the particle's radius, so the limit is 26 - 1.5 = 24.5. Each clamped axis
// takes 0.05 from the step factor, and a corner hit leaves 1 - 0.05 - 0.05 = 0.9. A particle
// exactly on the limit is neither moved, flagged nor slowed.
TEST(WorldBoundsConstraintTest, ClampsIntoTheShrunkBoxAndChargesFrictionPerAxis) {
    const float edge = 26.0f - 1.5f;
    const WallCase cases[] = {
        {edge + 2.0f, 0, edge, 0, 0.95f, true},
        {-edge - 2.0f, 0, -edge, 0, 0.95f, true},
        {0, edge + 1.0f, 0, edge, 0.95f, true},
        {edge + 1.0f, -edge - 1.0f, edge, -edge, 0.9f, true},  // corner: both axes
        {edge, edge, edge, edge, 1.0f, false},                 // exactly on the edge
        {0, 0, 0, 0, 1.0f, false},
    };
    for (const WallCase& c : cases) {
        LoggingSystem s(1);
        Particle& p = s.particles[0];
        place(p, c.x, c.y);
        WorldBoundsConstraint box(&s, 26.0f, 26.0f);
        EXPECT_EQ(box.apply(), c.expectClamp) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.position.x, c.expectX);
        EXPECT_FLOAT_EQ(p.position.y, c.expectY);
        EXPECT_FLOAT_EQ(p.stepFactor, c.expectStepFactor);
        EXPECT_EQ(p.contactFlags, c.expectClamp ? 0x22u : 0u);
    }
}

// Previous may lie at most 0.05 outside the shrunk box: 100 becomes 24.55 in x, and -100 becomes
// -18.55 in y, where the half height is 20. This bounds the velocity a far-off previous would
// imply. It does not count as a clamp, so apply still returns false.
TEST(WorldBoundsConstraintTest, PreviousIsPulledNearTheBoxAndFreeOrDisabledIsSkipped) {
    LoggingSystem s(2);
    Particle& p = s.particles[0];
    p.position.set(0, 0);
    p.previous.set(100, -100);
    Particle& freeOne = s.particles[1];
    freeOne.state = Particle::kStateFree;
    freeOne.position.set(100, 0);
    WorldBoundsConstraint box(&s, 26.0f, 20.0f);
    EXPECT_FALSE(box.apply());
    EXPECT_FLOAT_EQ(p.previous.x, 26.0f - 1.5f + 0.05f);
    EXPECT_FLOAT_EQ(p.previous.y, 1.5f - 20.0f - 0.05f);
    EXPECT_FLOAT_EQ(freeOne.position.x, 100.0f);

    box.enabled = false;
    p.position.set(50, 0);
    EXPECT_FALSE(box.apply());
    EXPECT_FLOAT_EQ(p.position.x, 50.0f);

    // Unlike the clamp, this test uses the full box without taking off a radius, and the edge
    // counts as inside. It also answers while the constraint is disabled.
    EXPECT_TRUE(box.contains(Vec2(26, -20)));
    EXPECT_FALSE(box.contains(Vec2(26.01f, 0)));
}

// The mode is a plain int so that a row can hold 7, which names no mode. The target is a squared
// distance: 4 means a distance of 2.
struct DistanceCase {
    const char* what;
    int mode;
    float distance;  // between the two particles along x
    float target;    // squared
    bool expectActed;
    int expectMove;  // 0 none, +1 the two come closer, -1 they part
};

int sign(float v) {
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// What apply returns and whether anything moved are separate results. At equal distance AtMost and
// AtLeast report true although the correction is 0, while Exactly reports false. A caller cannot
// take true to mean that a particle changed place.
TEST(DistanceConstraints, ModesActAtTheirEdgesAndMoveTheRightWay) {
    const DistanceCase cases[] = {
        {"at most, equal: acts, moves nothing", AtMost, 2.0f, 4.0f, true, 0},
        {"at most, inside", AtMost, 1.0f, 4.0f, false, 0},
        {"at most, outside: pulled in", AtMost, 3.0f, 4.0f, true, 1},
        {"at least, equal: acts, moves nothing", AtLeast, 2.0f, 4.0f, true, 0},
        {"at least, outside", AtLeast, 3.0f, 4.0f, false, 0},
        {"at least, inside: pushed out", AtLeast, 1.0f, 4.0f, true, -1},
        {"exactly, equal", Exactly, 2.0f, 4.0f, false, 0},
        {"exactly, inside: pushed out", Exactly, 1.0f, 4.0f, true, -1},
        {"exactly, outside: pulled in", Exactly, 3.0f, 4.0f, true, 1},
        {"unknown mode always acts", 7, 2.0f, 4.0f, true, 0},
        {"unknown mode pulls in from outside", 7, 3.0f, 4.0f, true, 1},
    };
    for (const DistanceCase& c : cases) {
        Particle a, b;
        b.position.set(c.distance, 0);
        ParticleDistanceConstraint pair(&a, &b, c.target, static_cast<DistanceMode>(c.mode));
        EXPECT_EQ(pair.apply(), c.expectActed) << c.what;
        // Particle a starts at 0 and b to its right, so coming closer means a moves right and b
        // moves left. Both expressions then have the same sign, and one expected value serves for
        // both.
        EXPECT_EQ(sign(a.position.x), c.expectMove) << c.what;
        EXPECT_EQ(sign(c.distance - b.position.x), c.expectMove) << c.what;

        Particle q;
        PointDistanceConstraint point(&q, c.distance, 0, c.target,
                                      static_cast<DistanceMode>(c.mode));
        EXPECT_EQ(point.apply(), c.expectActed) << "point: " << c.what;
        EXPECT_EQ(sign(q.position.x), c.expectMove) << "point: " << c.what;
        EXPECT_FLOAT_EQ(q.position.y, 0.0f) << "point: " << c.what;
    }
}

// The correction avoids a square root: h = target / (d * d + target) - 0.5, here 1 / 5 - 0.5 =
// -0.3. Times the gap of 2 that is 0.6 for a; b, with weight 0.5, moves only 0.3. The pair ends at
// 0.6 and 1.7, a gap of 1.1, so a single pass comes near the target distance of 1 without having
// to hit it.
TEST(DistanceConstraints, PairSplitsTheCorrectionThePointTakesItWhole) {
    // d = 2, target 1: the quotient 1/5 gives the corrections below.
    Particle a, b;
    b.position.set(2, 0);
    b.weight = 0.5f;
    ParticleDistanceConstraint pair(&a, &b, 1.0f, AtMost);
    ASSERT_TRUE(pair.apply());
    const float h = 1.0f / 5.0f - 0.5f;
    EXPECT_FLOAT_EQ(a.position.x, -h * 2.0f);
    EXPECT_FLOAT_EQ(b.position.x, 2.0f + h * 0.5f * 2.0f);

    Particle q;
    q.restitution = 0.5f;
    PointDistanceConstraint point(&q, 2, 0, 1.0f, AtMost);
    ASSERT_TRUE(point.apply());
    // The anchor cannot move, so the particle takes twice the share it would have in a pair. Its
    // restitution of 0.5 scales that back: 2 * 0.3 * 0.5 * 2 = 0.6.
    EXPECT_FLOAT_EQ(q.position.x, -2.0f * h * 0.5f * 2.0f);

    // Both zero: the quotient counts as 0 and nothing blows up.
    Particle z;
    PointDistanceConstraint nothing(&z, 0, 0, 0.0f, AtMost);
    EXPECT_TRUE(nothing.apply());
    EXPECT_TRUE(z.position.equals(Vec2(0, 0)));
}

// Two particles on one spot give no direction to part along, so a tiny offset in x takes its
// place. The quotient is then 1 and h is 1 - 0.5 = 0.5; the move of 0.00005 equals h times an
// offset of 0.0001. Weight applies here too: a, at 0.5, moves half as far as b.
TEST(DistanceConstraints, ParticlesOnTheSameSpotSeparateAlongX) {
    Particle a, b;
    a.position.set(3, 3);
    b.position.set(3, 3);
    a.weight = 0.5f;
    ParticleDistanceConstraint pair(&a, &b, 9.0f, AtLeast);
    ASSERT_TRUE(pair.apply());
    EXPECT_FLOAT_EQ(a.position.x, 3.0f - 0.00005f * 0.5f);
    EXPECT_FLOAT_EQ(b.position.x, 3.0f + 0.00005f);
    EXPECT_FLOAT_EQ(a.position.y, 3.0f);

    pair.enabled = false;
    EXPECT_FALSE(pair.apply());

    // Target 0 as well: the quotient counts as 0, so the pair moves by the
    // other half-step (A right, B left) instead of failing.
    Particle c, d;
    ParticleDistanceConstraint none(&c, &d, 0.0f, AtLeast);
    ASSERT_TRUE(none.apply());
    EXPECT_FLOAT_EQ(c.position.x, 0.00005f);
    EXPECT_FLOAT_EQ(d.position.x, -0.00005f);
}

// Each side receives the other system's collisionMask plus the bit 2: a gets 4 | 2 and b gets 8 |
// 2. The result only says that the pass ran, so it stays true with the systems 50 apart. A
// collision pause on either system's side is shown here on b: the pass returns false and leaves
// even overlapping particles in place.
TEST(CollisionConstraints, SystemPairsFlagBothSidesAndReportThatTheyRan) {
    LoggingSystem a(2), b(1);
    a.collisionMask = 8;
    b.collisionMask = 4;
    a.particles[0].position.set(0, 0);
    a.particles[1].position.set(10, 0);
    b.particles[0].position.set(2, 0);  // touches a[0] (reach 3), not a[1]
    SystemPairCollisions pairs(&a, &b);
    EXPECT_TRUE(pairs.apply());
    EXPECT_EQ(a.particles[0].contactFlags, 4u | 2u);
    EXPECT_EQ(b.particles[0].contactFlags, 8u | 2u);
    EXPECT_EQ(a.particles[1].contactFlags, 0u);
    EXPECT_LT(a.particles[0].position.x, 0.0f);

    b.particles[0].position.set(50, 0);
    EXPECT_TRUE(pairs.apply()) << "true whenever the pass ran";
    b.collisionPause = 1;
    b.particles[0].position.set(1, 0);
    EXPECT_FALSE(pairs.apply());
    EXPECT_FLOAT_EQ(b.particles[0].position.x, 1.0f);
}

// Within one system both partners get their own system's mask plus the bit 1, hence 8 | 1 = 9,
// where a pair of systems adds 2. Here the result does depend on contact: once the two live
// particles are 10 apart it is false. The free record overlaps both and must neither push nor be
// flagged.
TEST(CollisionConstraints, OwnSystemPairsFlagOneAndSkipFreeRecords) {
    LoggingSystem s(3);
    s.collisionMask = 8;
    s.particles[0].position.set(0, 0);
    s.particles[1].position.set(1, 0);
    s.particles[2].position.set(0.5f, 0);
    s.particles[2].state = Particle::kStateFree;
    ParticleCollisions own(&s);
    EXPECT_TRUE(own.apply());
    EXPECT_EQ(s.particles[0].contactFlags, 9u);
    EXPECT_EQ(s.particles[1].contactFlags, 9u);
    EXPECT_EQ(s.particles[2].contactFlags, 0u);
    s.particles[1].position.set(10, 0);
    EXPECT_FALSE(own.apply());
}

// The piece count includes the source, so a split into 3 makes two clones, placed in the first
// free slots. Clones copy settings and position but start at rest, with previous equal to position
// although the source moves by 0.5. Sprite and emitter are separate copies, so freeing one record
// cannot take them from another.
TEST(ParticleSystemSlots, SplitClonesIntoFreeSlotsAtRest) {
    std::vector<DrawRecord> log;
    int sprites = 0;
    SpoutDef def("trail", nullptr);
    LoggingSystem s(4);
    for (uint32_t i = 1; i < s.count; ++i)
        s.particles[i].state = Particle::kStateFree;
    // A free slot that still holds its last occupant's sprite and trail.
    s.particles[2].sprite.reset(new RecordingSprite(2, 2, &log, &sprites));
    s.particles[2].emitter.reset(def.newEmitter(0, 0));
    Particle& src = s.particles[0];
    src.sprite.reset(new RecordingSprite(4, 4, &log, &sprites));
    src.emitter.reset(def.newEmitter(5, 6));
    src.radius = 0.7f;
    src.burning = true;
    place(src, 1, 2, 0.5f, 0);

    s.splitParticle(0, 3);
    for (int i : {1, 2}) {
        const Particle& c = s.particles[i];
        EXPECT_FALSE(c.isFree()) << i;
        EXPECT_TRUE(c.position.equals(Vec2(1, 2))) << i;
        EXPECT_TRUE(c.previous.equals(c.position)) << i;
        EXPECT_FLOAT_EQ(c.radius, 0.7f);
        EXPECT_TRUE(c.burning);
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_NE(c.sprite, src.sprite);
        ASSERT_NE(c.emitter, nullptr);
        EXPECT_NE(c.emitter, src.emitter);
        EXPECT_EQ(c.emitter->origin.x, 5);
    }
    EXPECT_TRUE(s.particles[3].isFree());
    EXPECT_EQ(sprites, 3);  // the slot's old sprite was replaced, not leaked

    // Five pieces ask for four clones, but only slot 3 is free, so one is made and the rest are
    // dropped without an error. The sprite count goes from 3 to 4.
    s.splitParticle(0, 5);  // one free slot left, then none
    EXPECT_FALSE(s.particles[3].isFree());
    EXPECT_EQ(sprites, 4);
    // One piece is the source itself, and a negative count makes no clones either.
    s.splitParticle(0, 1);
    s.splitParticle(0, -2);
    EXPECT_EQ(sprites, 4);
}

// An indestructible record outlives a split into 0 pieces, while killAll frees it regardless. The
// rest of the test covers cloning when the source itself is free.
TEST(ParticleSystemSlots, KillRespectsIndestructibleKillAllDoesNot) {
    LoggingSystem s(2);
    s.particles[0].indestructible = true;
    s.splitParticle(0, 0);
    s.killParticle(1);
    EXPECT_FALSE(s.particles[0].isFree());
    EXPECT_TRUE(s.particles[1].isFree());
    s.killAll();
    EXPECT_TRUE(s.particles[0].isFree());

    // Cloning a free record gives a free record.
    LoggingSystem t(2);
    t.particles[0].state = Particle::kStateFree;
    t.particles[1].state = Particle::kStateFree;
    t.particles[1].position.set(4, 4);
    // Slot 0 is the first free record and takes the copy of slot 1, position (4, 4) and free state
    // included. A clone is thus not live by itself; it has the state of its source.
    t.cloneParticle(1);
    EXPECT_TRUE(t.particles[0].isFree());
    EXPECT_TRUE(t.particles[0].position.equals(Vec2(4, 4)));

    // The first free record is the source itself: it keeps its sprite and
    // only comes to rest where it is.
    std::vector<DrawRecord> log;
    int sprites = 0;
    LoggingSystem u(2);
    u.particles[0].state = Particle::kStateFree;
    Sprite* own = new RecordingSprite(2, 2, &log, &sprites);
    u.particles[0].sprite.reset(own);
    place(u.particles[0], 3, 1, 0.5f, 0.25f);
    u.cloneParticle(0);
    EXPECT_TRUE(u.particles[0].isFree());
    // The same pointer and a count still at 1 show that the sprite was not copied and replaced
    // when source and target are one record.
    EXPECT_EQ(u.particles[0].sprite.get(), own);
    EXPECT_EQ(sprites, 1);
    EXPECT_TRUE(u.particles[0].previous.equals(Vec2(3, 1)));
    EXPECT_FALSE(u.particles[1].isFree());
}

// Writes a marker into the caller's log, so the moment constraints run can be compared with the
// entries of the systems and the hook. The log is borrowed and must outlive the constraint.
// Returning false reports no contact.
class LoggingConstraint : public Constraint {
public:
    explicit LoggingConstraint(std::vector<std::string>* log) : log_(log) {}
    bool apply() override {
        log_->push_back("constraint");
        return false;
    }

private:
    std::vector<std::string>* log_;
};

// Comparing the whole log fixes both the order and the count: begin, collide, constraints and the
// hook each leave one entry in the step.
TEST(StepParticleWorld, RunsTheStagesInOrderWithTheStuckBallPassBeforeBounces) {
    std::vector<std::string> log;
    PtrList<ParticleSystem> systems;
    PtrList<Constraint> constraints;
    LoggingSystem* balls = new LoggingSystem(1, &log, "balls");
    balls->gravityOn = false;
    balls->bounceMask = 2;
    place(balls->particles[0], 23.5f, 0, 3.0f, 0);
    // Any address that is not null will do; the step has to clear it, since nothing here makes
    // contact with an object.
    balls->particles[0].contactObject = &log;
    systems.push(balls);
    WorldBoundsConstraint box(balls, 26.0f, 26.0f);
    LoggingConstraint marker(&log);
    constraints.push(&box);
    constraints.push(&marker);
    Vec2 previousAtHook;
    // The hook records previous between the constraints and the bounces. It still sees 23.5 there;
    // the bounce then moves previous to 24.5 + 3 = 27.5, which turns the velocity to -3.
    stepParticleWorld(systems, constraints, kDt, [&] {
        log.push_back("stuck");
        previousAtHook = balls->particles[0].previous;
    });
    const std::vector<std::string> expected = {"balls:begin", "balls:collide", "constraint",
                                               "stuck"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(balls->particles[0].contactObject, nullptr);
    // Bounced after the hook: the hook saw the unreflected previous position.
    EXPECT_FLOAT_EQ(previousAtHook.x, 23.5f);
    EXPECT_NEAR(balls->particles[0].position.x - balls->particles[0].previous.x, -3.0f, 1e-5);
    delete balls;
}

// Removing an entry can bring another into its index. If the gap left by a is filled from the end,
// c lands at index 0, and a loop that simply moved on would miss it; hence dead systems at both
// ends.
TEST(StepParticleWorld, DeletesDeadSystemsAndLooksAtTheMovedEntry) {
    std::vector<std::string> log;
    bool deadA = false, deadC = false, liveB = false;
    PtrList<ParticleSystem> systems;
    PtrList<Constraint> constraints;
    LoggingSystem* a = new LoggingSystem(1, &log, "a", &deadA);
    LoggingSystem* b = new LoggingSystem(1, &log, "b", &liveB);
    LoggingSystem* c = new LoggingSystem(1, &log, "c", &deadC);
    a->dead = true;
    c->dead = true;
    systems.push(a);
    systems.push(b);
    systems.push(c);
    // The step length of 1.0 is far above the cap. Uncapped, gravity would drop the particle by 90
    // units and not by about 0.098.
    stepParticleWorld(systems, constraints, 1.0f, nullptr);
    EXPECT_TRUE(deadA);
    EXPECT_TRUE(deadC);
    EXPECT_FALSE(liveB);
    ASSERT_EQ(systems.size(), 1);
    EXPECT_EQ(systems.at(0), b);
    // Neither a nor c appears, so dead systems are gone before any stage runs on them.
    const std::vector<std::string> expected = {"b:begin", "b:collide"};
    EXPECT_EQ(log, expected);
    // dt is capped at one step.
    EXPECT_NEAR(b->particles[0].position.y, -90.0f * kDt * kDt, 1e-6);
    delete b;
}

// Disabled differs from dead: no stage is run on the system, so its log stays empty, but it is not
// deleted and the test still has to free it.
TEST(StepParticleWorld, DisabledSystemsAreSkippedByEveryStage) {
    std::vector<std::string> log;
    PtrList<ParticleSystem> systems;
    PtrList<Constraint> constraints;
    LoggingSystem* s = new LoggingSystem(1, &log, "s");
    s->enabled = false;
    systems.push(s);
    stepParticleWorld(systems, constraints, kDt, nullptr);
    EXPECT_TRUE(log.empty());
    delete s;
}

}  // namespace
