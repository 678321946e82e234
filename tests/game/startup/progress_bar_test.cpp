// The loading screen's progress bar, pixel by pixel on a 32-bit surface.

#include "engine/gfx/surface_ptr.h"
#include "game/game.h"
#include "tests/game/game_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using gametest::pixelAt;
using gametest::Rgb;

// A 640 by 480 32-bit surface painted one colour, as the window would be.
SurfacePtr makeScreen(Uint8 r, Uint8 g, Uint8 b) {
    // The masks put red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the zero alpha mask
    // gives a surface without an alpha channel.
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    // The SurfacePtr takes ownership, so each test's surface goes when its local variable does.
    return SurfacePtr(s);
}

// Must equal the colour the parameterised tests pass to makeScreen, since they compare untouched
// pixels with it.
const Rgb kGround{128, 200, 255};
const Rgb kEmpty{160, 0, 0};

// Red and green each lose 10 per row and blue stays 0: row 0 is 255, 200, 0 and row 9 is 165, 110,
// 0.
Rgb rowColour(int row) {
    return Rgb{255 - 10 * row, 200 - 10 * row, 0};
}

struct BarCase {
    float fraction;
    int filledWidth;  // 150 times the fraction, truncated
};

// GoogleTest prints a case through this operator when a test fails.
std::ostream& operator<<(std::ostream& out, const BarCase& c) {
    return out << c.fraction << " -> " << c.filledWidth << " px";
}

class ProgressBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBarTest, FillsRowsUpToTheTruncatedWidthOverADarkRedBox) {
    const BarCase c = GetParam();
    SurfacePtr screen = makeScreen(128, 200, 255);
    drawProgressBar(screen.get(), c.fraction);
    // The box covers x 255 to 404 and y 360 to 369. For 0.15 the width is 22.5 cut to 22, so x 276
    // is the last filled column and x 277 the first empty one.
    for (int row = 0; row < 10; ++row) {
        for (int x = 255; x < 405; ++x) {
            const Rgb expected = x < 255 + c.filledWidth ? rowColour(row) : kEmpty;
            ASSERT_EQ(pixelAt(screen.get(), x, 360 + row), expected) << "x " << x << " row " << row;
        }
    }
}

TEST_P(ProgressBarTest, LeavesEverythingOutsideTheBarAlone) {
    SurfacePtr screen = makeScreen(128, 200, 255);
    drawProgressBar(screen.get(), GetParam().fraction);
    // The frame of pixels around the bar's box.
    for (int x = 254; x <= 405; ++x) {
        EXPECT_EQ(pixelAt(screen.get(), x, 359), kGround) << x;
        EXPECT_EQ(pixelAt(screen.get(), x, 370), kGround) << x;
    }
    for (int y = 359; y <= 370; ++y) {
        EXPECT_EQ(pixelAt(screen.get(), 254, y), kGround) << y;
        EXPECT_EQ(pixelAt(screen.get(), 405, y), kGround) << y;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadingSteps, ProgressBarTest,
                         ::testing::Values(BarCase{0.0f, 0}, BarCase{0.01f, 1}, BarCase{0.1f, 15},
                                           BarCase{0.15f, 22}, BarCase{0.36f, 54},
                                           BarCase{0.65f, 97}, BarCase{0.8f, 120},
                                           BarCase{1.0f, 150}),
                         [](const ::testing::TestParamInfo<BarCase>& info) {
                             // Adding a half rounds to the nearest percent, so a float product
                             // just under a whole number does not lose one. The names must be
                             // unique and hold only letters, digits and underscores.
                             const int percent = static_cast<int>(info.param.fraction * 100 + 0.5f);
                             return "at" + std::to_string(percent) + "_percent_" +
                                    std::to_string(info.param.filledWidth) + "_px";
                         });

TEST(ProgressBar, RowsShadeFromYellowAtTheTopToBrownAtTheBottom) {
    SurfacePtr screen = makeScreen(0, 0, 0);
    drawProgressBar(screen.get(), 1.0f);
    EXPECT_EQ(pixelAt(screen.get(), 300, 360), (Rgb{255, 200, 0}));
    EXPECT_EQ(pixelAt(screen.get(), 300, 369), (Rgb{165, 110, 0}));
}

TEST(ProgressBar, ANegativeFractionLeavesTheBoxEmpty) {
    SurfacePtr screen = makeScreen(0, 0, 0);
    drawProgressBar(screen.get(), -0.5f);
    // The whole row is checked, not just the box: a width of -75 taken backwards from x 255 would
    // paint from x 180.
    for (int x = 0; x < 640; ++x) {
        const Rgb expected = (x >= 255 && x < 405) ? kEmpty : Rgb{0, 0, 0};
        ASSERT_EQ(pixelAt(screen.get(), x, 365), expected) << x;
    }
}

TEST(ProgressBar, ASmallerFractionAfterALargerOneRedrawsTheEmptyPart) {
    SurfacePtr screen = makeScreen(0, 0, 0);
    drawProgressBar(screen.get(), 0.8f);
    drawProgressBar(screen.get(), 0.2f);
    // At 0.2 the filled width is 30, so offset 29 is the last filled column and 30 the first empty
    // one. Offset 119 was the last column filled at 0.8 and must have been painted over.
    EXPECT_EQ(pixelAt(screen.get(), 255 + 29, 362), rowColour(2));
    EXPECT_EQ(pixelAt(screen.get(), 255 + 30, 362), kEmpty);
    EXPECT_EQ(pixelAt(screen.get(), 255 + 119, 362), kEmpty);
}

}  // namespace
