// World-to-screen mapping, the screen shake and the screen fader.

#include <limits>

#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/screen_fader.h"
#include "engine/gfx/view_transform.h"
#include "graphics_support.h"

using gfx::makeSurface;
using gfx::raw32;
using gfx::SurfacePtr;

namespace {

// A view with different scales across and up: world (0, 0) at screen
// (100, 60), 8 pixels to the unit across and 4 up.
ViewTransform testView() {
    // The scales follow from these sizes: 200 / 25 is 8 and 120 / 30 is 4. Most expected values
    // below rest on them.
    ViewTransform v;
    v.centreX = 100;
    v.centreY = 60;
    v.setScreenHalfWidth(200);
    v.setScreenHalfHeight(120);
    v.setWorldHalfWidth(25);
    v.setWorldHalfHeight(30);
    return v;
}

}  // namespace

TEST(ViewTransformTest, WorldToScreen) {
    struct Case {
        bool defaultView;
        float wx, wy;
        int sx, sy;
    } cases[] = {
        {false, 0, 0, 100, 60},
        {false, 1, 1, 108, 56},
        // Halves round down: 8.5 to 8, -8.5 to -9; 4.5 to 4, -4.5 to -5.
        {false, 1.0625f, 0, 108, 60},
        {false, -1.0625f, 0, 91, 60},
        {false, 0, 1.125f, 100, 56},
        {false, 0, -1.125f, 100, 65},
        {true, 10, 0, 330, 240},
        {true, 0, 0, 320, 240},
        {true, -2.5f, 2.5f, 317, 238},
    };
    for (const Case& c : cases) {
        // The default view has one pixel to the unit. The offset is rounded before it meets the
        // centre: in the last case -2.5 becomes -3 and gives x 317, while 2.5 becomes 2 and gives
        // y 240 - 2 = 238.
        const ViewTransform v = c.defaultView ? ViewTransform() : testView();
        const IntPoint p = v.worldToScreen(Vec2(c.wx, c.wy));
        EXPECT_EQ(p.x, c.sx) << c.wx << "," << c.wy;
        EXPECT_EQ(p.y, c.sy) << c.wx << "," << c.wy;
    }
}

// Positions a damaged level file can give land far off the screen on their
// own side (never wrapped round to the other), and one that is not a number
// on the centre; with a shake running, the sums stay in range too.
TEST(ViewTransformTest, FarAndNonNumberPositionsStayOffScreenOnTheirSide) {
    // None of these values fits an int, and converting such a float is undefined in C++, so the
    // mapping must deal with them before it makes an IntPoint. Screen y grows downwards, hence
    // -huge is expected below.
    const float huge = 2.7e25f, inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float wx, wy;
        int sideX, sideY;  // -1 left of / above the screen, +1 right / below, 0 centre
    } cases[] = {
        {huge, -huge, 1, 1}, {-huge, huge, -1, -1}, {inf, -inf, 1, 1},
        {-inf, inf, -1, -1}, {nan, nan, 0, 0},
    };
    ViewTransform v = testView();
    // One step of this shake gives offsets of 4 and 2, so a coordinate held right at the end of
    // the int range would overflow when they are added.
    v.startShake(6, 6, 25, 35, 0.2f);
    v.updateShake(0.033f);
    for (const Case& c : cases) {
        const IntPoint p = v.worldToScreen(Vec2(c.wx, c.wy));
        const int sideX = p.x > 10000 ? 1 : p.x < -10000 ? -1 : 0;
        const int sideY = p.y > 10000 ? 1 : p.y < -10000 ? -1 : 0;
        EXPECT_EQ(sideX, c.sideX) << c.wx << " to " << p.x;
        EXPECT_EQ(sideY, c.sideY) << c.wy << " to " << p.y;
    }
}

TEST(ViewTransformTest, ScreenToWorldIsTheInverse) {
    const ViewTransform v = testView();
    EXPECT_FLOAT_EQ(v.worldPerPixelX, 0.125f);
    EXPECT_FLOAT_EQ(v.worldPerPixelY, 0.25f);
    EXPECT_FLOAT_EQ(v.pixelsPerWorldY, 4.0f);
    const int points[][2] = {{108, 56}, {100, 60}, {0, 0}, {640, 480}, {123, 456}};
    for (const auto& p : points) {
        // The scales are powers of two, so the round trip is exact: x 123 gives (123 - 100) *
        // 0.125 = 2.875, and 2.875 * 8 is 23 again.
        const Vec2 w = v.screenToWorld(IntPoint(p[0], p[1]));
        const IntPoint back = v.worldToScreen(w);
        EXPECT_EQ(back.x, p[0]);
        EXPECT_EQ(back.y, p[1]);
    }
    const Vec2 w = v.screenToWorld(IntPoint(108, 56));
    EXPECT_FLOAT_EQ(w.x, 1.0f);
    EXPECT_FLOAT_EQ(w.y, 1.0f);
}

TEST(ViewTransformTest, ZeroSizesKeepTheirFactors) {
    ViewTransform v = testView();
    // 200 / 0 has no usable result, so pixelsPerWorldX keeps its 8, while the inverse, 0 / 200,
    // becomes 0. The zero screen height below is the mirror case: 0.25 stays and 0 / 30 gives 0.
    v.setWorldHalfWidth(0);
    EXPECT_FLOAT_EQ(v.pixelsPerWorldX, 8.0f);
    EXPECT_FLOAT_EQ(v.worldPerPixelX, 0.0f);
    v.setScreenHalfHeight(0);
    EXPECT_FLOAT_EQ(v.worldPerPixelY, 0.25f);
    EXPECT_FLOAT_EQ(v.pixelsPerWorldY, 0.0f);
}

TEST(ViewTransformTest, ShakeSequence) {
    ViewTransform v = testView();
    v.startShake(6, 6, 25, 35, 0.2f);
    EXPECT_EQ(v.shakeOffsetX, 0);
    const int expected[][2] = {{4, 2}, {0, -3}, {-3, -3}, {-2, 0}, {-1, 1}, {0, 0}, {0, 0}, {0, 0}};
    // Six steps come to 0.198 seconds, still inside the 0.2, and the seventh to 0.231. Step six
    // has zero offsets while the shake still runs, so a zero offset doesn't mark its end.
    for (int step = 0; step < 8; ++step) {
        v.updateShake(0.033f);
        EXPECT_EQ(v.shakeOffsetX, expected[step][0]) << "step " << step + 1;
        EXPECT_EQ(v.shakeOffsetY, expected[step][1]) << "step " << step + 1;
        EXPECT_EQ(v.isShaking(), step + 1 < 7) << "step " << step + 1;
    }
    // The shake moves drawing and the point under the mouse alike.
    v.startShake(6, 6, 25, 35, 0.2f);
    // The restarted shake begins again at (4, 2), which moves (108, 56) to (112, 58); the way back
    // must take the same offsets off.
    v.updateShake(0.033f);
    const IntPoint p = v.worldToScreen(Vec2(1, 1));
    EXPECT_EQ(p.x, 112);
    EXPECT_EQ(p.y, 58);
    const Vec2 w = v.screenToWorld(p);
    EXPECT_FLOAT_EQ(w.x, 1.0f);
    EXPECT_FLOAT_EQ(w.y, 1.0f);
}

TEST(ViewTransformTest, ZeroLengthShakeNeverMoves) {
    ViewTransform v;
    v.startShake(6, 6, 25, 35, 0);
    EXPECT_FALSE(v.isShaking());
    v.updateShake(0.033f);
    EXPECT_EQ(v.shakeOffsetX, 0);
    EXPECT_EQ(v.shakeOffsetY, 0);
    EXPECT_FALSE(v.isShaking());
    // No amplitude: time runs but nothing shakes.
    v.startShake(0, 0, 25, 35, 1);
    EXPECT_FALSE(v.isShaking());
}

TEST(ScreenFaderTest, HalfAlphaHalvesTheScene) {
    ASSERT_TRUE(gfx::ensureVideo());
    ScreenFader* fader = ScreenFader::instance();
    ASSERT_TRUE(fader->overlay());
    SDL_Surface* screen = SDL_GetVideoSurface();
    SurfacePtr scene(SDL_DisplayFormat(screen));
    ASSERT_TRUE(scene);
    const Uint32 colour = SDL_MapRGB(scene->format, 200, 100, 50);
    SDL_FillRect(scene.get(), nullptr, colour);
    Canvas canvas(scene.get());

    fader->setAlpha(0);
    fader->draw(canvas);
    EXPECT_EQ(getPixel(scene.get(), 3, 3), colour);

    fader->setAlpha(128);
    EXPECT_EQ(fader->alpha(), 128);
    fader->draw(canvas);
    Uint8 r, g, b;
    SDL_GetRGB(getPixel(scene.get(), 3, 3), scene->format, &r, &g, &b);
    // An alpha of 128 leaves 200 * (1 - 128 / 255) = 99.6 of the red. The tolerance of 1 takes up
    // the blend's rounding.
    EXPECT_NEAR(r, 100, 1);
    EXPECT_NEAR(g, 50, 1);
    EXPECT_NEAR(b, 25, 1);
    ScreenFader::destroyInstance();
}

TEST(ScreenFaderTest, RateAddsTruncatedSteps) {
    ASSERT_TRUE(gfx::ensureVideo());
    // A step adds rate * 0.033 cut to a whole number, and no remainder is carried: 100 gives 3, so
    // four steps make 12 and not 13, and 20 gives 0.66 and stays at 0. The ends hold: 250 goes to
    // 253, then 255.
    struct Case {
        int rate, start, steps, expected;
    } cases[] = {{100, 0, 1, 3},     {100, 0, 4, 12}, {20, 0, 5, 0},
                 {100, 250, 3, 255}, {-100, 5, 3, 0}, {0, 77, 9, 77}};
    for (const Case& c : cases) {
        ScreenFader* fader = ScreenFader::instance();
        fader->setAlpha(c.start);
        fader->setRate(c.rate);
        for (int i = 0; i < c.steps; ++i)
            fader->update(0.033f);
        EXPECT_EQ(fader->alpha(), c.expected) << c.rate << " from " << c.start;
        ScreenFader::destroyInstance();
    }
}
