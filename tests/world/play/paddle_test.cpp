// The ink stroke: how segments are laid from mouse positions, the stroke
// area, its ink pictures and its sparkle.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/surface_manager.h"
#include "platform/message_box.h"
#include "tests/support/play/scripted_play.h"
#include "world/play/ball_set.h"
#include "world/play/paddle.h"

namespace {

// Lays strokes by calling startStroke and extendStroke directly and reads the segments back. A
// press resets the stroke and places segment 0; each drag then adds segments from the last point
// laid towards the mouse, with lastSegment as the index of the newest one. Segments outside the
// stroke area still take an index but are freed, so lastSegment and the number of live segments
// can differ. The rest covers the ink pictures, the sparkle and the constraint that a paddle
// registers for itself.
int liveSegments(const Paddle& paddle) {
    int n = 0;
    for (uint32_t i = 0; i < paddle.count; ++i)
        n += paddle.particles[i].isFree() ? 0 : 1;
    return n;
}

struct DragCase {
    const char* name;
    float distance;
    std::vector<float> offsets;  // x of the new segments, from the old end
};

class StrokeDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(StrokeDrag, LaysSegmentsFromTheOldEndAndNeverTheTarget) {
    const DragCase& c = GetParam();
    ScriptedPlay world;
    Paddle& paddle = world.paddle();
    Vec2 start(-5.0f, 2.0f);
    paddle.startStroke(start);
    paddle.extendStroke(Vec2(start.x + c.distance, start.y));
    ASSERT_EQ(paddle.lastSegment, static_cast<int>(c.offsets.size()));
    for (size_t k = 0; k < c.offsets.size(); ++k) {
        // Segment 0 is the press itself, so the first segment of the drag has index 1. It lies on
        // the same point as the press, since a drag begins at the old end.
        const Particle& segment = paddle.particles[k + 1];
        EXPECT_FLOAT_EQ(segment.position.x, start.x + c.offsets[k]) << "segment " << k + 1;
        EXPECT_FLOAT_EQ(segment.position.y, start.y);
        EXPECT_FALSE(segment.isFree());
    }
    EXPECT_EQ(liveSegments(paddle), 1 + static_cast<int>(c.offsets.size()));
}

// The distance is divided by 0.5 and rounded to a number of steps, at least one, and the segments
// are spread evenly over it. For 0.8 that is 1.6, so two steps of 0.4; for 0.75 it is 1.5, so one
// step and a single segment at the old end.
INSTANTIATE_TEST_SUITE_P(
    Distances, StrokeDrag,
    ::testing::Values(DragCase{"threeUnits", 3.0f, {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f}},
                      DragCase{"aFifth", 0.2f, {0.0f}}, DragCase{"none", 0.0f, {0.0f}},
                      // 1.5 half-radii rounds down, 1.6 up.
                      DragCase{"threeQuarters", 0.75f, {0.0f}},
                      DragCase{"justOver", 0.8f, {0.0f, 0.4f}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

TEST(Stroke, TheNextDragGoesOnFromTheLastPointLaid) {
    ScriptedPlay world;
    Paddle& paddle = world.paddle();
    paddle.startStroke(Vec2(0, 0));
    paddle.extendStroke(Vec2(1, 0));     // points 0 and 0.5
    paddle.extendStroke(Vec2(1.5f, 0));  // from 0.5: points 0.5 and 1.0
    // The target of the first drag was not laid, so the second covers 0.5 to 1.5 and adds two more
    // segments to the press and the first two.
    ASSERT_EQ(paddle.lastSegment, 4);
    EXPECT_FLOAT_EQ(paddle.particles[3].position.x, 0.5f);
    EXPECT_FLOAT_EQ(paddle.particles[4].position.x, 1.0f);
}

TEST(Stroke, IsFullAfterFortyNineSegmentsUntilTheNextPress) {
    ScriptedPlay world;
    Paddle& paddle = world.paddle();
    paddle.startStroke(Vec2(-20, 0));
    // The first drag asks for two segments and each later one for three, because it starts half a
    // unit short of the last target. That makes 89, far more than the 49 there is room for.
    for (int i = 1; i <= 30; ++i)
        paddle.extendStroke(Vec2(-20.0f + i * 1.0f, 0));
    EXPECT_EQ(paddle.lastSegment, 49);
    Vec2 end = paddle.particles[49].position;
    paddle.extendStroke(Vec2(20, 20));
    EXPECT_EQ(paddle.lastSegment, 49);
    EXPECT_TRUE(paddle.particles[49].position.equals(end));
    EXPECT_EQ(liveSegments(paddle), 50);

    // A press must also end a suspension left over from a stuck ball, or the new stroke would not
    // take hold at once.
    paddle.collisionPause = 12;
    EXPECT_TRUE(paddle.startStroke(Vec2(3, 3)));
    EXPECT_EQ(paddle.lastSegment, 0);
    EXPECT_EQ(liveSegments(paddle), 1);
    EXPECT_EQ(paddle.collisionPause, 0u);
}

struct AreaCase {
    float x, y;
    bool live;
};

TEST(Stroke, APressIsLiveOnlyInsideTheStrokeArea) {
    // The limit is 27 on each axis taken separately, and 27 itself is inside. The corner (27, 27)
    // is therefore live although it is farther from the origin than (27.5, 0).
    const AreaCase cases[] = {{27.0f, 0.0f, true},  {27.5f, 0.0f, false},   {0.0f, -27.0f, true},
                              {27.0f, 27.0f, true}, {-27.01f, 0.0f, false}, {0.0f, 40.0f, false}};
    ScriptedPlay world;
    Paddle& paddle = world.paddle();
    for (const AreaCase& c : cases) {
        paddle.extendStroke(Vec2(0, 0));  // something to reset
        paddle.collisionPause = 5;
        paddle.startStroke(Vec2(c.x, c.y));
        EXPECT_EQ(!paddle.particles[0].isFree(), c.live) << c.x << "," << c.y;
        // The press resets the stroke either way.
        EXPECT_EQ(paddle.lastSegment, 0);
        EXPECT_EQ(paddle.collisionPause, 0u);
        EXPECT_EQ(liveSegments(paddle), c.live ? 1 : 0);
    }
}

TEST(Stroke, SegmentsLaidOutsideTheAreaAreFreed) {
    ScriptedPlay world;
    Paddle& paddle = world.paddle();
    paddle.startStroke(Vec2(26, 0));
    paddle.extendStroke(Vec2(28.5f, 0));  // points 26, 26.5, 27, 27.5, 28
    ASSERT_EQ(paddle.lastSegment, 5);
    // Entry 0 is the press and the rest are the five points of the drag. The last two, at 27.5 and
    // 28, lie outside and are freed, yet lastSegment has counted them.
    const bool live[] = {true, true, true, true, false, false};
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(!paddle.particles[i].isFree(), live[i]) << "segment " << i;
}

TEST(StrokeInk, FourInksInTurnThenTwoFaintOnesForTheLastEight) {
    // Up to segment 41 the picture is the index modulo 4, so 41 gives "ink02". From 42 on the two
    // faint inks alternate, starting with the first.
    const std::pair<int, const char*> cases[] = {
        {0, "ink01"},       {1, "ink02"},      {2, "ink03"},       {3, "ink04"},
        {4, "ink01"},       {41, "ink02"},     {42, "inkFaint01"}, {43, "inkFaint02"},
        {48, "inkFaint01"}, {49, "inkFaint02"}};
    for (const auto& c : cases)
        EXPECT_STREQ(Paddle::kInkImageNames[Paddle::inkImageIndex(c.first)], c.second)
            << "segment " << c.first;
}

TEST(StrokeInk, AMissingInkImageIsReportedOnceNotEveryFrame) {
    ScriptedPlay world;
    // Registers the name with no surface behind it, and segment 0 is the one drawn with this ink.
    SurfaceManager::instance()->addAlphaSurface("ink01", nullptr);
    platform::clearShownMessageBoxes();
    Paddle& paddle = world.paddle();
    paddle.startStroke(Vec2(0, 0));
    SDL_Surface* target =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    Canvas canvas(target);
    for (int frame = 0; frame < 3; ++frame)
        paddle.draw(canvas);
    auto boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("ink01"), std::string::npos);
    SDL_FreeSurface(target);
}

TEST(StrokeSparkle, AnUndefinedSparkleStartsNothing) {
    ScriptedPlay world;
    EXPECT_TRUE(world.paddle().effectSpouts.empty());
    // Both ways of starting a sparkle have to cope with an empty spout list.
    world.paddle().startStroke(Vec2(0, 0));
    world.paddle().sparkleAt(Vec2(1, 1));
    EXPECT_EQ(world.effectLayer()->emitterCount(), 0);
}

TEST(StrokeSparkle, EachLiveSegmentLaidSparklesInTheForeground) {
    ScriptedPlay::defineSpouts({"paddleEffectSparkle"});
    ScriptedPlay world;
    Paddle& paddle = world.paddle();
    ASSERT_EQ(paddle.effectSpouts.size(), 1u);
    paddle.startStroke(Vec2(0, 0));
    paddle.extendStroke(Vec2(1, 0));  // two live segments
    paddle.startStroke(Vec2(30, 0));  // outside: no sparkle
    paddle.extendStroke(Vec2(31, 0));
    int sparkles = world.effectLayer()->emitterCount();
    // One for the press and two for its drag. The later press and drag at 30 and 31 lie outside
    // the area and add nothing.
    EXPECT_EQ(sparkles, 1 + 2);
    for (int i = 0; i < sparkles; ++i)
        EXPECT_TRUE(world.effectLayer()->emitter(i)->front);
}

TEST(StrokeCollision, TheStrokeRegistersItsPairConstraintAndTakesItAway) {
    ScriptedPlay world;
    int before = world.constraintCount();
    // The world already has a paddle of its own, so the counts are compared with the one taken
    // before. The constructor adds one constraint and the destructor must take the same one away,
    // or the world would keep a constraint for a deleted paddle.
    Paddle* second = new Paddle(&world.balls());
    EXPECT_EQ(world.constraintCount(), before + 1);
    delete second;
    EXPECT_EQ(world.constraintCount(), before);
}

}  // namespace
