// Keyframed motion: straight and eased frames, arcs, frame boundaries and the
// loop, and paths of no length in time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "world/paths/motion_path.h"

namespace {

// Builds paths from short lists of frames and checks the point reached at a given time. Each Frame
// is copied into a segment, the path is finalized as it grows, and position then finds the running
// frame and adds its part to the end of the frames before it. The table tests set the time
// directly, while the later ones go through advance, which wraps it.
struct Frame {
    float duration;
    Vec2 delta;
    Vec2 center;
    float angle;
    bool sinusoidal;
};

// Segments are allocated here and handed to the path; nothing in the tests deletes them.
std::unique_ptr<MotionPath> makePath(const Vec2& start, const std::vector<Frame>& frames) {
    auto path = std::make_unique<MotionPath>(start);
    for (const Frame& f : frames) {
        MotionSegment* s = new MotionSegment;
        s->duration = f.duration;
        s->delta = f.delta;
        s->center = f.center;
        s->angle = f.angle;
        s->sinusoidal = f.sinusoidal;
        path->addSegment(s);
        // Runs after each frame and not once at the end, and the total must still be the plain
        // sum. An empty list never gets here, so a path without frames is tested unfinalized.
        path->finalize();
    }
    return path;
}

struct PositionCase {
    const char* name;
    Vec2 start;
    std::vector<Frame> frames;
    float time;
    Vec2 expected;
};

class MotionPathPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(MotionPathPositionTest, PointAtTime) {
    const PositionCase& c = GetParam();
    auto path = makePath(c.start, c.frames);
    // Set directly to get round the wrap in advance; otherwise a time past the end could never be
    // asked for.
    path->time = c.time;
    const Vec2 p = path->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
}

// An angle of 0 makes a frame straight, and its centre then plays no part.
const Frame kStraight2s{2.0f, Vec2(4, 0), Vec2(), 0.0f, false};
const Frame kEased2s{2.0f, Vec2(4, 0), Vec2(), 0.0f, true};
// A quarter arc about the origin; its own delta is overwritten by the chord.
const Frame kArc90{1.0f, Vec2(100, 100), Vec2(0, 0), 90.0f, false};
const Frame kUp1s{1.0f, Vec2(0, 3), Vec2(), 0.0f, false};
const Frame kRight1s{1.0f, Vec2(2, 0), Vec2(), 0.0f, false};

// Half a second into a 2 s frame is a quarter of 4, so x = 1; eased, it is only 0.1464 of the way.
// A frame covers its start but not its end: at 1.0 the second frame is already running, from (1,
// 4). Past the total the deltas simply add up: (1, 1) + (0, 3) + (2, 0) = (3, 4).
INSTANTIATE_TEST_SUITE_P(
    Cases, MotionPathPositionTest,
    ::testing::Values(
        PositionCase{"StraightQuarterWay", Vec2(0, 0), {kStraight2s}, 0.5f, Vec2(1, 0)},
        // (cos(1.25 pi) + 1) / 2 of the way.
        PositionCase{"EasedStartsSlow", Vec2(0, 0), {kEased2s}, 0.5f, Vec2(0.5858f, 0)},
        PositionCase{"EasedHalfWayIsHalf", Vec2(0, 0), {kEased2s}, 1.0f, Vec2(2, 0)},
        PositionCase{"ArcEndsClockwise", Vec2(0, 4), {kArc90, kUp1s}, 1.0f, Vec2(4, 0)},
        PositionCase{"ArcHalfWay",
                     Vec2(0, 4),
                     {kArc90},
                     0.5f,
                     Vec2(4 * std::sqrt(0.5f), 4 * std::sqrt(0.5f))},
        PositionCase{
            "AfterArcNextFrameStartsAtItsEnd", Vec2(0, 4), {kArc90, kUp1s}, 1.5f, Vec2(4, 1.5f)},
        PositionCase{
            "BoundaryRunsNextFrameFromItsStart", Vec2(1, 1), {kUp1s, kRight1s}, 1.0f, Vec2(1, 4)},
        PositionCase{"PastTheEndIsTheEndPoint", Vec2(1, 1), {kUp1s, kRight1s}, 5.0f, Vec2(3, 4)},
        PositionCase{"NoFramesStaysAtStart", Vec2(7, -2), {}, 0.3f, Vec2(7, -2)}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

// Turning (0, 4) clockwise by 90 degrees about the origin ends at (4, 0), so the chord is (4, -4)
// and replaces the (100, 100) given.
TEST(MotionPathTest, ArcDeltaBecomesItsChordAndDurationsAddUp) {
    auto path = makePath(Vec2(0, 4), {kArc90, kUp1s});
    EXPECT_FLOAT_EQ(path->totalDuration, 2.0f);
    EXPECT_NEAR(path->segment(0).delta.x, 4.0f, 1e-5f);
    EXPECT_NEAR(path->segment(0).delta.y, -4.0f, 1e-5f);
}

TEST(MotionPathTest, AdvanceLoopsOverTheTotal) {
    auto path = makePath(Vec2(0, 0), {kStraight2s});
    // 2.5 less the total of 2 leaves 0.5.
    path->advance(2.5f);
    EXPECT_NEAR(path->time, 0.5f, 1e-6f);
    const Vec2 p = path->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    // Landing exactly on the end wraps to the start.
    path->advance(1.5f);
    EXPECT_NEAR(path->time, 0.0f, 1e-6f);
}

// With a total of 0, taking the total off until the time fits would never end. The time has to
// stay at 0.
TEST(MotionPathTest, FramesOfNoTimeDoNotHang) {
    auto path = makePath(Vec2(1, 2), {Frame{0.0f, Vec2(5, 0), Vec2(), 0.0f, false}});
    path->advance(0.033f);
    EXPECT_EQ(path->time, 0.0f);
    const Vec2 p = path->position();
    EXPECT_EQ(p.x, 6.0f);  // no frame runs at time 0: the end point
    EXPECT_EQ(p.y, 2.0f);
}

TEST(MotionPathTest, CloneIsDeep) {
    auto path = makePath(Vec2(0, 4), {kArc90, kUp1s});
    path->time = 1.25f;
    std::unique_ptr<MotionPath> copy(path->clone());
    // Changes the original after cloning. At 1.25 the copy is a quarter into its second frame,
    // 0.25 * 3 = 0.75 above (4, 0); a shared segment or start would pull it far away.
    path->segments[1]->delta.set(0, -100);
    path->start.set(50, 50);
    EXPECT_EQ(copy->segmentCount(), 2);
    EXPECT_FLOAT_EQ(copy->time, 1.25f);
    EXPECT_FLOAT_EQ(copy->totalDuration, 2.0f);
    const Vec2 p = copy->position();
    EXPECT_NEAR(p.x, 4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.75f, 1e-4f);
}

}  // namespace
