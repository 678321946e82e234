// Collision shapes: the hand-worked cases of each shape, the rules every
// collide shares, the box seam, and the no-overlap property on random balls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/support/shape_overlap.h"
#include "tests/world/obstacles/obstacle_fixtures.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/shapes.h"

using obstacletest::addState;
using obstacletest::RecordingSystem;
using obstacletest::ScopedRecordingApp;

namespace {

// Builds obstacles from a shared definition, places balls by hand, runs a collide pass and
// compares where the balls end up, their contact flags and the logged hits with worked values.
// Definition fields are set first, then make finalizes, creates and activates, and only then come
// collide and the touches queries. Boxes work from a ball's integrated point, corners and capsules
// from its current and previous positions. Where a case sets no size, the numbers rest on a box or
// corner reaching 2 from its centre and a ball of radius 1. The last test swaps the hand-placed
// balls for random ones.
constexpr float kEps = 1e-4f;

// GoogleTest builds a new fixture for each test and each parameter, so what one test writes into
// the definition or its state can't leak into the next. Within a test, though, obstacles share
// both.
class ShapeTest : public ::testing::Test {
protected:
    ShapeTest() : def("t", kShapeBox) { state = addState(def); }
    // An active obstacle of the shape at origin, in its first state.
    std::unique_ptr<Obstacle> make(ObstacleShape shape, const Vec2& origin = Vec2()) {
        // The shape is written into the shared definition and finalized again on each call, so
        // extents, radius, end points and flags have to be set before calling this. A second make
        // in the same test reshapes the definition the first obstacle came from.
        def.shape = shape;
        def.finalize();
        std::unique_ptr<Obstacle> o(def.createInstance(&level, origin));
        o->activate();
        return o;
    }

    // Members are built in this order and destroyed in reverse, so the app exists before the level
    // and outlasts it. Obstacles are locals of the test body and are gone before any of these.
    ScopedRecordingApp app;
    Level level;
    ObstacleDef def;
    // The definition's state. Obstacles read it live: a test can switch tangible off after make
    // and the next collide obeys.
    ObstacleState* state;
    RecordingSystem balls{1};
};

// ---- Sphere ----------------------------------------------------------------

TEST_F(ShapeTest, SpherePushesAlongTheOffsetWithFriction) {
    // Radii 2 and 1 make a reach of 3, and the ball starts 2.5 from the centre along the unit
    // vector (0.6, 0.8). It must end 3 away on the same line, (2.8, 3.4), with its step factor cut
    // to 0.95.
    def.radius = 2.0f;
    auto o = make(kShapeSphere, Vec2(1, 1));
    const Vec2 dir(0.6f, 0.8f);
    balls.place(0, Vec2(1 + 2.5f * dir.x, 1 + 2.5f * dir.y));
    o->collide(&balls, true);
    const Particle& p = balls.particles[0];
    EXPECT_NEAR(p.position.x, 1 + 3.0f * dir.x, kEps);
    EXPECT_NEAR(p.position.y, 1 + 3.0f * dir.y, kEps);
    EXPECT_NEAR(p.stepFactor, 0.95f, kEps);
    EXPECT_EQ(p.contactFlags, 0x12u);
    EXPECT_EQ(balls.log, std::vector<std::string>{"hit 0"});
}

// With the ball on the centre the offset has no direction to push along, so the sphere falls back
// to +x: 1 + 3 = 4.
TEST_F(ShapeTest, SphereCentreHitGoesRight) {
    def.radius = 2.0f;
    auto o = make(kShapeSphere, Vec2(1, 1));
    balls.place(0, Vec2(1, 1));
    o->collide(&balls, false);
    EXPECT_NEAR(balls.particles[0].position.x, 4.0f, kEps);
    EXPECT_NEAR(balls.particles[0].position.y, 1.0f, kEps);
    EXPECT_TRUE(balls.log.empty());  // not notified
}

// The margin is added to the reach of 3. At -0.2 the ball must be nearer than 2.8, so 2.9 fails
// and 2.7 passes. The sphere's circle test is strict: a distance of exactly 3 isn't a touch,
// whereas a box counts its edge.
TEST_F(ShapeTest, TouchesParticleWithNegativeMargin) {
    def.radius = 2.0f;
    auto o = make(kShapeSphere);
    balls.place(0, Vec2(2.9f, 0));  // overlaps by 0.1
    EXPECT_FALSE(o->touchesParticle(&balls, 0, -0.2f));
    EXPECT_TRUE(o->touchesParticle(&balls, 0, 0.0f));
    balls.place(0, Vec2(2.7f, 0));  // by 0.3
    EXPECT_TRUE(o->touchesParticle(&balls, 0, -0.2f));
    EXPECT_TRUE(o->touchesCircle(Vec2(2.9f, 0), 1.0f));
    EXPECT_FALSE(o->touchesCircle(Vec2(3.0f, 0), 1.0f));
}

// ---- Rules every shape shares ----------------------------------------------

struct SolidCase {
    const char* name;
    ObstacleShape shape;
    // This and the next three fields are the inputs: one belongs to the ball, the others to the
    // definition or its state.
    bool passThrough;
    bool breakable;
    bool bombableOnly;
    bool bouncy;
    // Whether the ball is pushed. The contact flags and the notification are expected either way.
    bool moved;
};

// Takes WithParamInterface rather than TestWithParam, since ShapeTest already derives from Test
// and a second Test base would be ambiguous.
class SolidityTest : public ShapeTest, public ::testing::WithParamInterface<SolidCase> {};

TEST_P(SolidityTest, OnlySolidContactsPush) {
    const SolidCase& c = GetParam();
    def.breakable = c.breakable;
    state->bombableOnly = c.bombableOnly;
    state->bouncy = c.bouncy;
    // Keeps the contact from moving the obstacle on to its next state, which for a breakable one
    // with a single state would break it.
    state->nextStateOnContact = false;
    // Gives the capsule an axis of some length. The other shapes run with the same values set.
    def.start.set(-1, 0);
    def.end.set(1, 0);
    auto o = make(c.shape);
    balls.particles[0].passThrough = c.passThrough;
    // A point that overlaps all four shapes: inside the box, on the filled side of the corner's
    // hypotenuse, and 0.5 from the capsule's axis.
    balls.place(0, Vec2(-0.5f, -0.5f));
    balls.particles[0].previous.set(0.3f, 5.0f);
    o->collide(&balls, true);
    const Particle& p = balls.particles[0];
    // A ball passes through only if the obstacle is breakable and not bombable-only; without
    // bouncy even a plain ball stays put. In these cases the position must be exactly untouched,
    // so this compares without a tolerance.
    EXPECT_EQ(!p.position.equals(Vec2(-0.5f, -0.5f)), c.moved);
    EXPECT_EQ(p.contactFlags, 0x12u);
    EXPECT_EQ(balls.log, std::vector<std::string>{"hit 0"});
}

// One row per rule, with the shape's tag joined to the name by literal concatenation, giving names
// such as PlainBallBox. GoogleTest needs the names in a suite to differ, so a new shape needs a
// tag of its own. The flags run in the order of SolidCase: passThrough, breakable, bombableOnly,
// bouncy, moved.
#define SOLID_CASES(shape, tag)                                                         \
    SolidCase{"PlainBall" tag, shape, false, false, false, true, true},                 \
        SolidCase{"PassThroughBreakable" tag, shape, true, true, false, true, false},   \
        SolidCase{"PassThroughBombableOnly" tag, shape, true, true, true, true, true},  \
        SolidCase{"PassThroughUnbreakable" tag, shape, true, false, false, true, true}, \
        SolidCase {                                                                     \
        "NotBouncy" tag, shape, false, false, false, false, false                       \
    }

INSTANTIATE_TEST_SUITE_P(
    Cases, SolidityTest,
    ::testing::Values(SOLID_CASES(kShapeBox, "Box"), SOLID_CASES(kShapeSphere, "Sphere"),
                      SOLID_CASES(kShapeCorner, "Corner"), SOLID_CASES(kShapeCapsule, "Capsule")),
    [](const ::testing::TestParamInfo<SolidCase>& info) { return info.param.name; });

// Three passes over the same two overlapping balls: intangible, then inactive, then neither. Only
// the last may log, and only for ball 0, since ball 1 is free. An empty log after the first two
// shows that a skipped pass doesn't even notify.
TEST_F(ShapeTest, IntangibleInactiveAndFreeAreSkipped) {
    for (ObstacleShape shape : {kShapeBox, kShapeSphere, kShapeCorner, kShapeCapsule}) {
        RecordingSystem two(2);
        two.place(0, Vec2(0.1f, 0.1f));
        two.place(1, Vec2(0.1f, 0.1f));
        two.particles[1].state = Particle::kStateFree;
        def.start.set(-1, 0);
        def.end.set(1, 0);
        auto o = make(shape);
        state->tangible = false;
        o->collide(&two, true);
        // Put back before the next pass so that inactivity alone is tested there, and so that the
        // next shape, which shares this state, starts tangible.
        state->tangible = true;
        o->active = false;
        o->collide(&two, true);
        EXPECT_TRUE(two.log.empty()) << shape;
        o->active = true;
        o->collide(&two, true);
        EXPECT_EQ(two.log, std::vector<std::string>{"hit 0"}) << shape;
        EXPECT_EQ(two.particles[1].contactFlags, 0u);
    }
}

// Both balls overlap the box by 0.5 from opposite sides. Ball 0 comes first and its notification
// breaks the box, so the loop has to look at active again before ball 1, which keeps its place and
// gets no flags.
TEST_F(ShapeTest, PassEndsWhenAContactBreaksTheObstacle) {
    def.breakable = true;  // one state: the first contact breaks it
    auto o = make(kShapeBox);
    RecordingSystem two(2);
    two.place(0, Vec2(0, 2.5f));
    two.place(1, Vec2(0, -2.5f));
    o->collide(&two, true);
    EXPECT_FALSE(o->active);
    EXPECT_EQ(two.log, std::vector<std::string>{"hit 0"});
    EXPECT_FLOAT_EQ(two.particles[1].position.y, -2.5f);
    EXPECT_EQ(two.particles[1].contactFlags, 0u);
}

// ---- Box --------------------------------------------------------------------

struct BoxCase {
    const char* name;
    Vec2 extents;
    // In degrees. A quarter turn swaps the box's half extents, so (4, 1) at 90 reaches 1 on x and
    // 4 on y, while 180 leaves them as they were.
    int angle;
    Vec2 ball;
    float radius;
    Vec2 expected;
};

// Adds the parameter to the fixture; radius and angle vary here as well as the extents.
class BoxFaceTest : public ShapeTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxFaceTest, PushedOutOfTheNearestFace) {
    const BoxCase& c = GetParam();
    def.extents = c.extents;
    auto o = make(kShapeBox);
    // Turned after make, so the extents in use must follow the instance's angle and not just the
    // finalized definition.
    o->setAngle(c.angle);
    balls.particles[0].radius = c.radius;
    balls.place(0, c.ball);
    o->collide(&balls, false);
    EXPECT_NEAR(balls.particles[0].position.x, c.expected.x, kEps);
    EXPECT_NEAR(balls.particles[0].position.y, c.expected.y, kEps);
}

// The last two cases probe the rounded corner. From the corner (2, -2), the ball at (2.3, -2.4) is
// off by (0.3, -0.4), length 0.5, and is stretched to length 1: (2.6, -2.8). At (2.8, 2.8) the
// offset (0.8, 0.8) is about 1.13 long, so the ball is left alone although it lies within 3 on
// both axes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxFaceTest,
    ::testing::Values(
        // Overlaps 0.3 on x and 0.5 on y: out through the x face.
        BoxCase{"SmallerOverlapWins", Vec2(2, 2), 0, Vec2(2.1f, 1.9f), 0.4f, Vec2(2.4f, 1.9f)},
        BoxCase{"EqualOverlapsTakeY", Vec2(2, 2), 0, Vec2(2, -2), 0.4f, Vec2(2, -2.4f)},
        BoxCase{"TurnedBoxIsTall", Vec2(4, 1), 90, Vec2(0, 4.5f), 1, Vec2(0, 5)},
        BoxCase{"TurnedBoxIsNarrow", Vec2(4, 1), 90, Vec2(1.5f, 0), 1, Vec2(2, 0)},
        BoxCase{"UnturnedBoxIsWide", Vec2(4, 1), 180, Vec2(4.5f, 0), 1, Vec2(5, 0)},
        BoxCase{"RoundedCorner", Vec2(2, 2), 0, Vec2(2.3f, -2.4f), 1, Vec2(2.6f, -2.8f)},
        BoxCase{"PastTheRoundedCorner", Vec2(2, 2), 0, Vec2(2.8f, 2.8f), 1, Vec2(2.8f, 2.8f)}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// Sets the three points of a ball apart to show which is read. Collide starts from the integrated
// point (0, 2.5) and writes (0, 3), dropping the position that something else had given the ball.
TEST_F(ShapeTest, BoxTestsWhereIntegrationPutTheBall) {
    auto o = make(kShapeBox);
    Particle& p = balls.particles[0];
    p.integrated.set(0, 2.5f);   // inside by 0.5
    p.position.set(0.5f, 9.0f);  // since moved by something else
    p.previous = p.position;
    o->collide(&balls, false);
    EXPECT_NEAR(p.position.x, 0.0f, kEps);
    EXPECT_NEAR(p.position.y, 3.0f, kEps);
    // The box leaves itself as the ball's contact object, which is how a neighbouring box later in
    // the pass recognises a seam.
    EXPECT_EQ(p.contactObject, o.get());
    // touchesParticle asks about the current position instead.
    p.integrated.set(0, 0);
    // The integrated point, now at the centre, would count as a deep overlap. The position is 3.5
    // away against a reach of 3, so it takes a margin of 0.6 to touch.
    p.position.set(0, 3.5f);
    EXPECT_FALSE(o->touchesParticle(&balls, 0, 0.0f));
    EXPECT_TRUE(o->touchesParticle(&balls, 0, 0.6f));
    // The circle test is the square round the box, edges included.
    EXPECT_TRUE(o->touchesCircle(Vec2(2.9f, 2.9f), 1.0f));
    // Exactly at the reach of 2 + 1, which counts here. The square also takes in (2.9, 2.9),
    // although its offset of (0.9, 0.9) from the corner is about 1.27 long, beyond the rounded
    // corner's reach.
    EXPECT_TRUE(o->touchesCircle(Vec2(3.0f, 0), 1.0f));
    EXPECT_FALSE(o->touchesCircle(Vec2(3.01f, 0), 1.0f));
}

TEST_F(ShapeTest, BallExactlyOnABoxCornerIsPutOnIt) {
    auto o = make(kShapeBox);
    balls.place(0, Vec2(2, 2));
    // Exactly on the corner is the face region; a hair outside both is not.
    balls.particles[0].integrated.set(2.0f + 1e-7f, 2.0f + 1e-7f);
    o->collide(&balls, false);
    // An offset of zero length divided by its own length would give NaN, which would then spread
    // through the ball's later positions.
    EXPECT_TRUE(std::isfinite(balls.particles[0].position.x));
    EXPECT_TRUE(std::isfinite(balls.particles[0].position.y));
}

// A conveyer treats a ball by its direction of travel. One moving along it is carried:
// collisionPause is set and the hit logged, but no contact flags appear. One coming against it
// meets an ordinary box.
TEST_F(ShapeTest, ConveyerCarriesBallsUpAndBouncesThemFromAbove) {
    def.conveyer = true;
    def.extents.set(2, 4);
    auto o = make(kShapeBox);
    Particle& p = balls.particles[0];
    p.radius = 0.5f;
    // Moving up at 0.3 per step into the bottom face, off the centre line.
    p.previous.set(1.2f, -4.6f);
    p.position.set(1.2f, -4.3f);
    p.integrated = p.position;
    o->collide(&balls, true);
    // A single pass sets the pause to 1. Nothing in this test steps it down, so it's cleared by
    // hand before the last part.
    EXPECT_EQ(balls.collisionPause, 1u);
    EXPECT_EQ(p.contactFlags, 0u);
    EXPECT_EQ(balls.log, std::vector<std::string>{"hit 0"});
    // Band (2 - -4.3) / 2 - 0.5 = 2.65: x stays; now moving straight up.
    EXPECT_NEAR(p.position.x, 1.2f, kEps);
    // The step between previous and current position is the ball's speed, so both points must
    // shift together when x is changed. Moving only the position would turn the pull to the centre
    // into sideways speed.
    EXPECT_NEAR(p.position.y - p.previous.y, 0.3f, kEps);
    EXPECT_NEAR(p.position.x - p.previous.x, 0.0f, kEps);
    // Further up the funnel narrows and draws it to the centre line.
    p.previous.set(1.2f, 2.7f);
    p.position.set(1.2f, 3.0f);
    p.integrated = p.position;
    o->collide(&balls, true);
    EXPECT_NEAR(p.position.x, 0.0f, kEps);  // band (2 - 3) / 2 - 0.5 < 0

    // Coming down onto the top face: an ordinary box.
    balls.collisionPause = 0;
    // The top face is at 4 and the ball's radius 0.5, so a ball at 4.2 overlaps by 0.3 and is put
    // back at 4.5.
    p.previous.set(0.2f, 5.0f);
    p.position.set(0.2f, 4.2f);
    p.integrated = p.position;
    o->collide(&balls, true);
    EXPECT_EQ(balls.collisionPause, 0u);
    EXPECT_NEAR(p.position.y, 4.5f, kEps);
    EXPECT_EQ(p.contactFlags, 0x12u);
}

// A turn and mirror with the direction they should give. The angle runs clockwise, so 90 turns up
// into right. Flip bit 1 mirrors left and right, bit 2 up and down.
struct ConveyCase {
    int angle;
    int flip;
    int direction;  // 0 up, 1 right, 2 down, 3 left
};

// The mirror applies after the turn: at 90 with flip 1 the conveyer first points right, then left.
// Mirroring first would leave up unchanged and end at right.
TEST_F(ShapeTest, ConveyerDirectionFollowsTurnAndMirror) {
    def.conveyer = true;
    def.extents.set(3, 3);
    const ConveyCase cases[] = {{0, 0, 0}, {90, 0, 1}, {180, 0, 2}, {270, 0, 3},
                                {0, 2, 2}, {90, 1, 3}, {270, 1, 1}, {180, 2, 0}};
    // Indexed by direction, so the order must match the numbering in ConveyCase.
    const Vec2 step[] = {Vec2(0, 0.2f), Vec2(0.2f, 0), Vec2(0, -0.2f), Vec2(-0.2f, 0)};
    for (const ConveyCase& c : cases) {
        auto o = make(kShapeBox);
        o->setAngle(c.angle);
        o->flip = static_cast<uint8_t>(c.flip);
        EXPECT_EQ(o->quarterTurnIndex(), c.direction);
        // Entering from the open end, moving along the direction.
        const Vec2 s = step[c.direction];
        Particle& p = balls.particles[0];
        p.radius = 0.5f;
        // The face is 3 from the centre and the ball's radius 0.5, so 3.3 back is an overlap of
        // 0.2 and the previous point, at 3.5, is just at the edge.
        p.position.set(-s.x * 16.5f, -s.y * 16.5f);  // 3.3 back from the centre
        p.previous.set(p.position.x - s.x, p.position.y - s.y);
        p.integrated = p.position;
        balls.collisionPause = 0;
        o->collide(&balls, false);
        EXPECT_EQ(balls.collisionPause, 1u) << c.angle << " " << c.flip;
        // Being carried must neither speed the ball up nor turn it: the step comes out as it went
        // in.
        EXPECT_NEAR(p.position.x - p.previous.x, s.x, kEps);
        EXPECT_NEAR(p.position.y - p.previous.y, s.y, kEps);
    }
}

// The boxes meet at x = 2, right under the ball. Since boxes read the integrated point, the left
// one still finds the ball overlapping after the right one has moved it. It must resolve the pair
// as one surface, log no second hit and clear the link.
TEST_F(ShapeTest, SeamBetweenTwoBoxesIsResolvedOnceAndLeavesNoLink) {
    auto left = make(kShapeBox, Vec2(0, 0));
    auto right = make(kShapeBox, Vec2(4, 0));
    // Visited later in the level's list, so first in the pass.
    balls.place(0, Vec2(2, 2.5f));
    right->collide(&balls, true);
    EXPECT_EQ(balls.particles[0].contactObject, right.get());
    left->collide(&balls, true);
    const Particle& p = balls.particles[0];
    EXPECT_NEAR(p.position.x, 2.0f, kEps);
    EXPECT_NEAR(p.position.y, 3.0f, kEps);
    EXPECT_EQ(p.contactObject, nullptr);
    EXPECT_EQ(balls.log, std::vector<std::string>{"hit 0"});
}

// The same seam turned upright: the boxes meet at y = 2 and the ball is beside them, 2.5 from the
// column's middle, so it goes out to 2 + 1 = 3 and keeps its height.
TEST_F(ShapeTest, SeamsStackedInOneColumnUseTheColumnsMiddle) {
    auto low = make(kShapeBox, Vec2(0, 0));
    auto high = make(kShapeBox, Vec2(0, 4));
    balls.place(0, Vec2(2.5f, 2.0f));
    high->collide(&balls, false);
    low->collide(&balls, false);
    // The straddling box centred at (0, 2) pushes it out through x.
    EXPECT_NEAR(balls.particles[0].position.x, 3.0f, kEps);
    EXPECT_NEAR(balls.particles[0].position.y, 2.0f, kEps);
    EXPECT_EQ(balls.particles[0].contactObject, nullptr);
}

TEST_F(ShapeTest, NestedSeamsEndAndNoParticleKeepsATemporaryBox) {
    auto left = make(kShapeBox, Vec2(0, 0));
    auto right = make(kShapeBox, Vec2(4, 0));
    RecordingSystem crowd(6);
    for (int i = 0; i < 6; ++i) {
        crowd.place(i, Vec2(2, 2.5f));
        // Stands in for an earlier pass of the right box, so the left box finds a seam for each of
        // the six balls straight away.
        crowd.particles[i].contactObject = right.get();
    }
    left->collide(&crowd, false);
    for (int i = 0; i < 6; ++i) {
        const void* link = crowd.particles[i].contactObject;
        // A link to some other box would point at one that lives only while the seam is being
        // resolved, and would dangle after the pass.
        EXPECT_TRUE(link == nullptr || link == left.get() || link == right.get()) << i;
        EXPECT_NEAR(crowd.particles[i].position.y, 3.0f, kEps) << i;
    }
}

// ---- Corner -----------------------------------------------------------------

TEST_F(ShapeTest, CornerRightAngleFollowsTurnAndMirror) {
    auto o = make(kShapeCorner);
    const struct {
        int angle;
        int flip;
        CornerObstacle::RightAngle expected;
    } cases[] = {
        {0, 0, CornerObstacle::kBottomLeft}, {90, 0, CornerObstacle::kTopLeft},
        {180, 0, CornerObstacle::kTopRight}, {270, 0, CornerObstacle::kBottomRight},
        {180, 1, CornerObstacle::kTopLeft},  {0, 1, CornerObstacle::kBottomRight},
        {0, 2, CornerObstacle::kTopLeft},    {90, 3, CornerObstacle::kBottomRight},
    };
    // Valid because make was asked for kShapeCorner.
    auto* corner = static_cast<CornerObstacle*>(o.get());
    for (const auto& c : cases) {
        o->setAngle(c.angle);
        o->flip = static_cast<uint8_t>(c.flip);
        EXPECT_EQ(corner->rightAngle(), c.expected) << c.angle << " " << c.flip;
    }
}

// Unlike a box, a corner doesn't swap its extents when turned; only the right angle moves. At 90
// it still reaches 4 on x and 1 on y, so a circle of radius 0.4 touches at (4.3, 0) but not at (0,
// 1.5).
TEST_F(ShapeTest, TurnedCornerKeepsItsBox) {
    def.extents.set(4, 1);
    auto o = make(kShapeCorner);
    o->setAngle(90);
    EXPECT_EQ(static_cast<CornerObstacle*>(o.get())->rightAngle(), CornerObstacle::kTopLeft);
    EXPECT_TRUE(o->touchesCircle(Vec2(4.3f, 0), 0.4f));
    EXPECT_FALSE(o->touchesCircle(Vec2(0, 1.5f), 0.4f));
    // A ball left of the left leg is put 8-by-2 box's half width away.
    balls.place(0, Vec2(-4.5f, 0.5f));
    o->collide(&balls, false);
    EXPECT_NEAR(balls.particles[0].position.x, -5.0f, kEps);
}

struct CornerCase {
    const char* name;
    Vec2 ball;  // relative to the corner at (1, 1), radius 1
    // Where the ball came from, also relative to the corner's centre.
    Vec2 previous;
    bool contact;
    Vec2 expected;
};

// Uses the unturned corner of reach 2, with its right angle at (-2, -2), its tips at (-2, 2) and
// (2, -2), and the hypotenuse on x + y = 0.
class CornerTest : public ShapeTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTest, BottomLeftWedge) {
    const CornerCase& c = GetParam();
    // Placed off the world's origin so that mixing up relative and world coordinates would show.
    auto o = make(kShapeCorner, Vec2(1, 1));
    Particle& p = balls.particles[0];
    p.position.set(1 + c.ball.x, 1 + c.ball.y);
    p.previous.set(1 + c.previous.x, 1 + c.previous.y);
    o->collide(&balls, false);
    EXPECT_EQ(p.contactFlags != 0, c.contact);
    EXPECT_NEAR(p.position.x - 1, c.expected.x, kEps);
    EXPECT_NEAR(p.position.y - 1, c.expected.y, kEps);
    // Left on the surface when touched, never inside.
    EXPECT_EQ(o->touchesParticle(&balls, 0, 0.01f), c.contact);
    EXPECT_FALSE(o->touchesParticle(&balls, 0, -0.01f));
}

// Either component of a unit vector along the diagonal, used for pushes at 45 degrees.
const float h = std::sqrt(0.5f);

// OverTheHypotenuse: (0.5, 0.3) is about 0.57 from the line x + y = 0, and its nearest point there
// is (0.1, -0.1); adding (h, h) gives the expected centre. AtTheTip: the offset from (2, -2) is
// (0.6, 0.4), of length sqrt(0.52), scaled to 1. ClearOfTheHypotenuse is about 1.41 away, so
// nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, CornerTest,
    ::testing::Values(
        CornerCase{"FromTheLeft", Vec2(-2.5f, 0), Vec2(-3.5f, 0), true, Vec2(-3, 0)},
        CornerCase{"BelowTheBottomLeg", Vec2(0.5f, -2.6f), Vec2(0.5f, -3), true, Vec2(0.5f, -3)},
        // Past the left leg's end: only the right-angle vertex is near.
        CornerCase{"PastTheLegsEnd", Vec2(-2.5f, -2.5f), Vec2(-3, -3), true, Vec2(-2 - h, -2 - h)},
        CornerCase{"InsideFromAboveRight", Vec2(-0.3f, -0.3f), Vec2(1, 1), true, Vec2(h, h)},
        CornerCase{"InsideFromTheLeft", Vec2(-1.5f, 0.5f), Vec2(-2.5f, 0.5f), true, Vec2(-3, 0.5f)},
        // Straight out along the hypotenuse's normal to distance 1.
        CornerCase{"OverTheHypotenuse", Vec2(0.5f, 0.3f), Vec2(1, 1), true,
                   Vec2(0.1f + h, h - 0.1f)},
        CornerCase{"ClearOfTheHypotenuse", Vec2(1, 1), Vec2(2, 2), false, Vec2(1, 1)},
        CornerCase{"AtTheTip", Vec2(2.6f, -1.6f), Vec2(3, -1), true,
                   Vec2(2 + 0.6f / std::sqrt(0.52f), -2 + 0.4f / std::sqrt(0.52f))}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

// The left leg is 1 high and the ball's radius 1.2, so both its vertices can be in reach at once.
// The ball is about 0.32 from the lower and 1.14 from the upper. Pushing off the upper alone would
// leave it deep over the lower, while pushing off the lower clears both.
TEST_F(ShapeTest, WedgeNarrowerThanTheBallPushesOffTheNearestVertex) {
    def.extents.set(3, 0.5f);
    auto o = make(kShapeCorner);
    Particle& p = balls.particles[0];
    p.radius = 1.2f;
    // Past the left leg's end, within reach of both its vertices; the lower
    // one is nearer.
    balls.place(0, Vec2(-3.3f, -0.6f));
    o->collide(&balls, false);
    const Vec2 away(-0.3f / std::sqrt(0.1f), -0.1f / std::sqrt(0.1f));
    EXPECT_NEAR(p.position.x, -3 + 1.2f * away.x, kEps);
    EXPECT_NEAR(p.position.y, -0.5f + 1.2f * away.y, kEps);
    EXPECT_FALSE(o->touchesParticle(&balls, 0, -0.01f));
}

// ---- Capsule ----------------------------------------------------------------

struct CapsuleCase {
    const char* name;
    Vec2 ball;  // radius 1
    // Picks the side of the axis the ball is put back on, even when it has already crossed.
    Vec2 previous;
    bool contact;
    Vec2 expected;
};

// Uses a level axis from (-3, 0) to (3, 0) of radius 0.5, so a ball of radius 1 is touched within
// 1.5 of it.
class CapsuleTest : public ShapeTest, public ::testing::WithParamInterface<CapsuleCase> {};

TEST_P(CapsuleTest, LevelCapsule) {
    const CapsuleCase& c = GetParam();
    def.start.set(-3, 0);
    def.end.set(3, 0);
    def.radius = 0.5f;
    auto o = make(kShapeCapsule);
    Particle& p = balls.particles[0];
    p.position = c.ball;
    p.previous = c.previous;
    o->collide(&balls, false);
    EXPECT_EQ(p.contactFlags != 0, c.contact);
    EXPECT_NEAR(p.position.x, c.expected.x, kEps);
    EXPECT_NEAR(p.position.y, c.expected.y, kEps);
    EXPECT_FLOAT_EQ(p.stepFactor, 1.0f);  // capsules have no friction
    // Asks about the point the ball started from, since after the push it would lie just on the
    // surface.
    EXPECT_EQ(o->touchesCircle(c.ball, 1.0f), c.contact);
}

// CrossedStaysOnItsSide: the ball is at y = 0.2 but came from -1, so it goes back to -1.5 and not
// on to 1.5. PastTheEndCap scales the offset (0.5, 0.5) from (3, 0) to length 1.5.
// BeyondTheCapsReach is (1.2, 1) from that end, about 1.56, and so just misses.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapsuleTest,
    ::testing::Values(
        CapsuleCase{"FromAbove", Vec2(0, 1.2f), Vec2(0, 2), true, Vec2(0, 1.5f)},
        CapsuleCase{"FromBelow", Vec2(1, -1.2f), Vec2(1, -2), true, Vec2(1, -1.5f)},
        CapsuleCase{"CrossedStaysOnItsSide", Vec2(0, 0.2f), Vec2(0, -1), true, Vec2(0, -1.5f)},
        CapsuleCase{"PastTheEndCap", Vec2(3.5f, 0.5f), Vec2(4, 1), true,
                    Vec2(3 + 1.5f * h, 1.5f * h)},
        CapsuleCase{"PastTheStartCap", Vec2(-4, 0), Vec2(-5, 0), true, Vec2(-4.5f, 0)},
        CapsuleCase{"BeyondTheCapsReach", Vec2(4.2f, 1), Vec2(5, 1), false, Vec2(4.2f, 1)},
        CapsuleCase{"OutsideTheBand", Vec2(0, 1.6f), Vec2(0, 2), false, Vec2(0, 1.6f)}),
    [](const ::testing::TestParamInfo<CapsuleCase>& info) { return info.param.name; });

// The quarter turn is about the obstacle's origin, giving an axis on x = 1; the ball 1.2 to its
// right is moved to 1 + 1.5 = 2.5.
TEST_F(ShapeTest, TurnedCapsuleAndPointCapsule) {
    def.start.set(-3, 0);
    def.end.set(3, 0);
    def.radius = 0.5f;
    auto o = make(kShapeCapsule, Vec2(1, 0));
    o->setAngle(90);  // now upright through (1, 0)
    balls.place(0, Vec2(2.2f, 1));
    o->collide(&balls, false);
    EXPECT_NEAR(balls.particles[0].position.x, 2.5f, kEps);

    // Start on the end: a circle of the capsule's radius round that point.
    def.start.set(1, 1);
    def.end.set(1, 1);
    auto dot = make(kShapeCapsule, Vec2(0, 0));
    // With no axis direction there is no normal either, and a distance measured along a zero
    // normal would be 0 everywhere. A ball far away shows whether that case is caught.
    RecordingSystem far(1);
    far.place(0, Vec2(20, -30));
    dot->collide(&far, true);
    EXPECT_TRUE(far.log.empty());
    EXPECT_FALSE(dot->touchesCircle(Vec2(20, -30), 1.0f));
    balls.place(0, Vec2(2, 1));
    dot->collide(&balls, false);
    EXPECT_NEAR(balls.particles[0].position.x, 2.5f, kEps);
    EXPECT_NEAR(balls.particles[0].position.y, 1.0f, kEps);
    EXPECT_TRUE(dot->touchesCircle(Vec2(2.4f, 1), 1.0f));
}

// An axis so short that its squared length underflows has no direction
// either: a circle round its start, not a band through the whole world.
TEST_F(ShapeTest, AnAxisTooShortForADirectionIsAPointCapsule) {
    def.start.set(0, 0);
    // The square of 1e-23 is 1e-46, below the smallest float, so it becomes 0.
    def.end.set(1e-23f, 0);
    def.radius = 0.5f;
    auto o = make(kShapeCapsule);
    // Makes sure the end points still differ: comparing them wouldn't catch this axis, only its
    // squared length does.
    ASSERT_FALSE(def.start.equals(def.end));
    RecordingSystem far(1);
    far.place(0, Vec2(20, -30));
    o->collide(&far, true);
    EXPECT_TRUE(far.log.empty());
    EXPECT_EQ(far.particles[0].contactFlags, 0u);
    EXPECT_NEAR(far.particles[0].position.x, 20.0f, kEps);
    EXPECT_FALSE(o->touchesCircle(Vec2(20, -30), 1.0f));
    EXPECT_FALSE(o->touchesParticle(&far, 0, 0.0f));
    balls.place(0, Vec2(1.2f, 0));
    o->collide(&balls, false);
    EXPECT_NEAR(balls.particles[0].position.x, 1.5f, kEps);
    EXPECT_NEAR(balls.particles[0].position.y, 0.0f, kEps);
}

// ---- The property -----------------------------------------------------------

TEST(ShapePropertyTest, NoBallOverlapsAfterASolidCollide) {
    for (ObstacleShape shape : {kShapeBox, kShapeSphere, kShapeCorner, kShapeCapsule}) {
        // The third argument is fixed for each shape, so a failure isn't down to a value that
        // changes from run to run.
        const shapecheck::Result r = shapecheck::run(shape, 2000, 1234u + shape);
        EXPECT_EQ(r.overlapping, 0) << "shape " << shape << " worst " << r.worst;
        // If hardly any ball met the shape, the check for overlaps would pass without proving
        // anything, so more than a twentieth must have touched.
        EXPECT_GT(r.touched, r.balls / 20) << "shape " << shape;  // the run means something
    }
}

}  // namespace
