// The signature pad: brush stamps along strokes, its picture, pointer input
// and the sparkle each brush leaves on screen.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/string_map.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/ui/menu.h"
#include "engine/ui/signature_pad.h"
#include "widget_test_support.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

class SignaturePadTest : public WidgetTest {
protected:
    // Every pixel of the pad that is not transparent white, row by row.
    static Points inkedPoints(SignaturePad& pad) {
        Points points;
        for (int y = 0; y < pad.canvas->h; ++y) {
            for (int x = 0; x < pad.canvas->w; ++x) {
                // Stamps of the opaque white brush still count as ink here, because they differ
                // from the cleared colour in alpha alone.
                if (!(pixelAt(pad.canvas.get(), x, y) == (Rgba{255, 255, 255, 0}))) {
                    points.emplace_back(x, y);
                }
            }
        }
        return points;
    }

    // Puts points in the row-by-row order that inkedPoints produces, since comparing two vectors
    // depends on order. Expected lists can then be written in any order, so {0, 1} before {1, 0}
    // still comes out as {1, 0}, {0, 1}.
    static Points sorted(Points points) {
        std::sort(points.begin(), points.end(),
                  [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                      return a.second != b.second ? a.second < b.second : a.first < b.first;
                  });
        return points;
    }

    // Defines the spout through the XML handler's own entry point. The definition lives in a
    // singleton, so a test that calls this has to destroy the handler before it ends.
    static void defineSparkle() {
        StringValueMap attributes;
        attributes.put("name", new String("paddleEffectSparkle"));
        SpoutXMLHandler::instance()->startElement(String("spout"), attributes);
        attributes.clear();
    }
};

TEST_F(SignaturePadTest, ClearedPictureIsTransparentWhiteWithPerPixelAlpha) {
    SignaturePad pad(nullptr, 0, 0, 8, 4);
    ASSERT_NE(nullptr, pad.canvas);
    EXPECT_EQ(8, pad.canvas->w);
    EXPECT_EQ(4, pad.canvas->h);
    EXPECT_EQ(32, pad.canvas->format->BitsPerPixel);
    EXPECT_NE(0u, pad.canvas->format->Amask);
    EXPECT_TRUE(inkedPoints(pad).empty());
    pad.stamp(2, 2);
    EXPECT_EQ(1u, inkedPoints(pad).size());
    pad.clear();
    EXPECT_TRUE(inkedPoints(pad).empty());
    // Clearing has to restore the white as well as the zero alpha; a pixel of all zeroes would
    // count as ink in inkedPoints.
    EXPECT_EQ((Rgba{255, 255, 255, 0}), pixelAt(pad.canvas.get(), 2, 2));
}

struct StrokeCase {
    const char* name;
    int fromX, fromY, toX, toY;
    Points stamps;
};

TEST_F(SignaturePadTest, StrokeStampsAboutEveryThreePixelsEndingOnThePoint) {
    const StrokeCase cases[] = {
        {"10 px", 0, 10, 10, 10, {{3, 10}, {6, 10}, {10, 10}}},
        {"2 px", 5, 5, 7, 5, {{7, 5}}},
        {"no move", 5, 5, 5, 5, {{5, 5}}},
        {"10 px backwards truncates toward zero", 10, 10, 0, 10, {{0, 10}, {4, 10}, {7, 10}}},
        {"diagonal of 15", 0, 0, 9, 12, {{1, 2}, {3, 4}, {5, 7}, {7, 9}, {9, 12}}},
    };
    for (const StrokeCase& c : cases) {
        SignaturePad pad(nullptr, 0, 0, 40, 40);
        // A stroke runs from lastPoint to its argument, so the start is set by hand here in place
        // of pointer input.
        pad.lastPoint.x = c.fromX;
        pad.lastPoint.y = c.fromY;
        pad.stroke(c.toX, c.toY);
        EXPECT_EQ(sorted(c.stamps), inkedPoints(pad)) << c.name;
        EXPECT_EQ(c.toX, pad.lastPoint.x) << c.name;
        EXPECT_EQ(c.toY, pad.lastPoint.y) << c.name;
    }
}

TEST_F(SignaturePadTest, EachStampUsesTheInkImageOfItsBrushNumber) {
    // Indexed by brush number, in the order in which the test environment registers ink01 to
    // ink04.
    const Rgba inks[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    bool seen[4] = {false, false, false, false};
    SignaturePad pad(nullptr, 0, 0, 4, 4);
    // The test cannot choose the brush, so it stamps often enough that an even pick among four
    // would practically never miss one. Clearing on every pass leaves just the latest brush on the
    // pixel.
    for (int i = 0; i < 200; ++i) {
        pad.clear();
        pad.stamp(1, 1);
        // These two are fatal checks because the number indexes seen and inks right afterwards.
        ASSERT_GE(pad.lastBrush, 0);
        ASSERT_LE(pad.lastBrush, 3);
        seen[pad.lastBrush] = true;
        EXPECT_EQ(inks[pad.lastBrush], pixelAt(pad.canvas.get(), 1, 1))
            << "brush " << pad.lastBrush;
    }
    for (int brush = 0; brush < 4; ++brush) {
        EXPECT_TRUE(seen[brush]) << "brush " << brush;
    }
}

TEST_F(SignaturePadTest, BrushIsCentredOnThePointAndClippedAtTheEdge) {
    // All four brushes get the same 3 by 3 shape, so the expected pixels hold whichever one the
    // pad picks.
    const char* names[4] = {"ink01", "ink02", "ink03", "ink04"};
    for (const char* ink : names) {
        addAlphaImage(ink, 3, 3, 0xFF000000);
    }
    SignaturePad pad(nullptr, 0, 0, 10, 10);
    pad.stamp(5, 5);
    // The brush's corner lies at 5 - 3 / 2 = 4, so it covers 4 to 6 on both axes. Stamped at (0,
    // 0) it would cover -1 to 1, and clipping leaves the 2 by 2 block checked below.
    EXPECT_EQ(sorted({{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}),
              inkedPoints(pad));
    pad.clear();
    pad.stamp(0, 0);
    EXPECT_EQ(sorted({{0, 0}, {1, 0}, {0, 1}, {1, 1}}), inkedPoints(pad));
    // Back to the one-pixel brushes the other tests use.
    const Uint32 colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // The images are shared by the whole program, so leaving the large brushes in place would
    // break the pixel counts of other tests. The checks above are non-fatal, so a failure there
    // still reaches this loop.
    for (int i = 0; i < 4; ++i) {
        addAlphaImage(names[i], 1, 1, colours[i]);
    }
}

TEST_F(SignaturePadTest, PointerInputStartsStrokesWhereItEntersAndInksWhileHeld) {
    Menu menu("m", nullptr, 100, 100);
    // With the menu at (100, 100), the pad's corner is at (90, 90) on screen. Subtract 90 from
    // both event coordinates to get the pad point.
    SignaturePad* pad = new SignaturePad(&menu, 10, 0, 40, 20);  // bounds (-10, -10)
    menu.setState(Menu::kShown);
    // Entering without a button only remembers the point (pad (5, 5)).
    EXPECT_TRUE(pad->handleEvent(motionAt(95, 95)));
    EXPECT_TRUE(pad->hovered);
    EXPECT_EQ(5, pad->lastPoint.x);
    EXPECT_EQ(5, pad->lastPoint.y);
    EXPECT_TRUE(inkedPoints(*pad).empty());
    // Dragging with the left button draws from there.
    EXPECT_TRUE(pad->handleEvent(motionAt(101, 95, InputEvent::kButtonLeft)));
    // The drag goes from (5, 5) to (11, 5), a length of 6 and so two steps of three pixels. The
    // entry point stays blank.
    EXPECT_EQ(sorted({{8, 5}, {11, 5}}), inkedPoints(*pad));
    // Another button held does not ink.
    EXPECT_TRUE(pad->handleEvent(motionAt(110, 95, InputEvent::kButtonRight)));
    EXPECT_EQ(2u, inkedPoints(*pad).size());
    // Any press stamps one brush.
    EXPECT_TRUE(
        pad->handleEvent(pressAt(90, 105, InputEvent::kButtonRight, InputEvent::kButtonRight)));
    // Only alpha is checked, because any of the four brush colours may have been used.
    EXPECT_EQ(255, pixelAt(pad->canvas.get(), 0, 15).a);
    EXPECT_EQ(3u, inkedPoints(*pad).size());
    // Other kinds are not the pad's.
    EXPECT_FALSE(pad->handleEvent(releaseAt(95, 95, InputEvent::kButtonLeft, 0)));
    EXPECT_FALSE(pad->handleEvent(keyDown('a')));
    // Re-entering after a leave starts a new stroke at the entry point.
    pad->onLeave();
    EXPECT_TRUE(pad->handleEvent(motionAt(120, 100, InputEvent::kButtonLeft)));
    // Exactly one new pixel shows that no line was drawn from the old point to (30, 10). Entering
    // with the left button already held still inks the entry point.
    EXPECT_EQ(4u, inkedPoints(*pad).size());
    EXPECT_EQ((std::make_pair(30, 10)), std::make_pair(pad->lastPoint.x, pad->lastPoint.y));
    // The press below lies inside the pad, so visibility alone makes it refused.
    pad->setVisible(false);
    EXPECT_FALSE(
        pad->handleEvent(pressAt(95, 95, InputEvent::kButtonLeft, InputEvent::kButtonLeft)));
}

TEST_F(SignaturePadTest, EachStampPutsASparkleOnTheScreenPoint) {
    Menu menu("m", nullptr, 100, 100);
    SignaturePad* pad = new SignaturePad(&menu, 10, 0, 40, 20);
    pad->stamp(3, 4);
    EXPECT_EQ(0, app->effectLayer()->emitterCount());  // no such spout yet
    defineSparkle();
    pad->stamp(3, 4);
    pad->lastPoint.x = 0;
    pad->lastPoint.y = 0;
    // Six pixels downward make two stamps, at y 3 and 6, which become 93 and 96 on screen. With
    // the single stamp before them that makes three emitters.
    pad->stroke(0, 6);
    ASSERT_EQ(3, app->effectLayer()->emitterCount());
    EXPECT_EQ(93, app->effectLayer()->emitter(0)->origin.x);  // 3 + 100 + (10 - 20)
    EXPECT_EQ(94, app->effectLayer()->emitter(0)->origin.y);  // 4 + 100 + (0 - 10)
    EXPECT_EQ(93, app->effectLayer()->emitter(1)->origin.y);
    EXPECT_EQ(96, app->effectLayer()->emitter(2)->origin.y);
    // Removes the spout definition so that it does not carry over into another test.
    SpoutXMLHandler::destroyInstance();
}

TEST_F(SignaturePadTest, DrawPutsThePictureAtTheBoundsCornerInsideTheMenu) {
    SDL_Surface* target = makeTarget(200, 200);
    Canvas canvas(target);
    Menu menu("m", nullptr, 100, 100);
    SignaturePad* pad = new SignaturePad(&menu, 10, 0, 40, 20);
    menu.setState(Menu::kShown);
    // An impossible brush number makes the loop run at least once. Clearing before each stamp
    // keeps rejected colours from lying under the red one.
    pad->lastBrush = -1;
    while (pad->lastBrush != 0) {
        pad->clear();
        pad->stamp(5, 5);  // until the red brush
    }
    menu.draw(canvas);
    EXPECT_EQ((Rgba{255, 0, 0, 255}), pixelAt(target, 95, 95));
    EXPECT_EQ((Rgba{0, 0, 0, 255}), pixelAt(target, 96, 95));
    // Transparent white leaves the scene as it was.
    EXPECT_EQ((Rgba{0, 0, 0, 255}), pixelAt(target, 90, 90));
    // Without this wipe the red pixel from the first draw would remain, and the check on the
    // hidden pad would fail.
    SDL_FillRect(target, nullptr, 0);
    pad->setVisible(false);
    menu.draw(canvas);
    EXPECT_EQ((Rgba{0, 0, 0, 255}), pixelAt(target, 95, 95));
    SDL_FreeSurface(target);
}

}  // namespace
