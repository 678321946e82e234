// The view the game itself sets up for drawing the world.

#include "world/play/play_view.h"
#include "engine/gfx/view_transform.h"

#include <gtest/gtest.h>

namespace {

TEST(GameView, PutsTheWorldsOriginAt408By242WithEightPixelsToTheUnit) {
    ViewTransform view;
    setUpGameView(view);
    struct Case {
        float wx, wy;
        int sx, sy;
    } cases[] = {
        {0, 0, 408, 242},        {1, 1, 416, 234},       {-30, -30, 168, 482},
        {30, 30, 648, 2},        {1.0625f, 0, 416, 242},  // 8.5 pixels round down
        {-1.0625f, 0, 399, 242}, {0, 1.0625f, 408, 234}, {0, -1.0625f, 408, 251},
    };
    for (const Case& c : cases) {
        const IntPoint p = view.worldToScreen(Vec2(c.wx, c.wy));
        EXPECT_EQ(p.x, c.sx) << c.wx << "," << c.wy;
        EXPECT_EQ(p.y, c.sy) << c.wx << "," << c.wy;
    }
    // The pointer's pixel maps back to the world point drawn there.
    const Vec2 w = view.screenToWorld(IntPoint(416, 234));
    EXPECT_FLOAT_EQ(w.x, 1.0f);
    EXPECT_FLOAT_EQ(w.y, 1.0f);
}

}  // namespace
