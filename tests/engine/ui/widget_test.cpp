// The widget base: hit rectangles, the glide toward a target, and positions
// relative to nested menus.

#include "engine/ui/widget.h"
#include "engine/ui/menu.h"
#include "widget_test_support.h"

namespace {

// Draws nothing and counts layout calls, so a test can tell an update that moved the widget from
// one that did nothing.
class ProbeWidget : public Widget {
public:
    ProbeWidget(Menu* menu, int x, int y) : Widget(menu, x, y) {}
    void draw(Canvas&) override {}
    void layout() override { ++layouts; }
    int layouts = 0;
};

struct RectCase {
    int px, py;
    bool inside;
};

TEST(RectTest, ContainsIncludesAllFourEdges) {
    // The far edges are 10 + 30 = 40 and 20 + 40 = 60, and both still belong to the rectangle. It
    // therefore accepts 31 by 41 points, one more each way than its size.
    const Rect r{10, 20, 30, 40};
    const RectCase cases[] = {
        {10, 20, true}, {40, 60, true},  {10, 60, true},  {40, 20, true},  {25, 40, true},
        {9, 20, false}, {41, 20, false}, {10, 19, false}, {10, 61, false},
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(c.inside, r.contains(c.px, c.py)) << c.px << "," << c.py;
    }
}

struct GlideCase {
    const char* name;
    int startX, startY, targetX, targetY, speed;
    float dt;
    std::vector<std::pair<int, int>> positions;  // after each update
};

class GlideTest : public WidgetTest {};

// At 200 pixels per second, 0.033 seconds give 6.6, which is cut to 6. The lost fraction is not
// carried over, so the second position is 12 and not 13. The last step is shortened to land on the
// target, and each axis stops by itself. At speed 20 the step is 0.66, cut to 0, so the widget
// never arrives.
TEST_F(GlideTest, StepsAreSpeedTimesDtTruncatedAndLimitedPerAxis) {
    const GlideCase cases[] = {
        {"20 px right at 200/s",
         0,
         0,
         20,
         0,
         200,
         0.033f,
         {{6, 0}, {12, 0}, {18, 0}, {20, 0}, {20, 0}}},
        {"20 px left", 20, 5, 0, 5, 200, 0.033f, {{14, 5}, {8, 5}, {2, 5}, {0, 5}}},
        {"diagonal axes apart", 0, 0, 20, -7, 200, 0.033f, {{6, -6}, {12, -7}, {18, -7}, {20, -7}}},
        {"below a pixel per step never moves", 0, 0, 20, 0, 20, 0.033f, {{0, 0}, {0, 0}}},
    };
    for (const GlideCase& c : cases) {
        ProbeWidget w(nullptr, c.startX, c.startY);
        // The constructor makes the starting position the target, so a glide needs the target set
        // afterwards.
        w.targetX = c.targetX;
        w.targetY = c.targetY;
        w.speed = c.speed;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            w.update(c.dt);
            EXPECT_EQ(c.positions[i].first, w.x) << c.name << " update " << i;
            EXPECT_EQ(c.positions[i].second, w.y) << c.name << " update " << i;
        }
        // The expected answer comes from the last listed position, so the case that never moves
        // must report that it is not at its target.
        EXPECT_EQ(c.positions.back() == std::make_pair(c.targetX, c.targetY), w.atTarget())
            << c.name;
    }
}

TEST_F(GlideTest, EveryMoveLaysOutButAWidgetAtItsTargetDoesNotMove) {
    ProbeWidget w(nullptr, 5, 5);
    w.update(0.033f);
    EXPECT_EQ(0, w.layouts);
    w.setPosition(7, 8);
    EXPECT_EQ(1, w.layouts);
    EXPECT_EQ(7, w.x);
    EXPECT_EQ(8, w.y);
    // The target stays where it was, so the widget now glides back.
    EXPECT_FALSE(w.atTarget());
    // Both axes move here, by 2 and by 3 pixels, but the update lays out just once.
    w.update(0.033f);
    EXPECT_EQ(2, w.layouts);
    EXPECT_TRUE(w.atTarget());
}

class WidgetContainsTest : public WidgetTest {};

TEST_F(WidgetContainsTest, PointIsTakenRelativeToTheSumOfParentMenuPositions) {
    Menu outer("outer", nullptr, 100, 50);
    Menu* inner = new Menu("inner", &outer, 20, 10);
    ProbeWidget* w = new ProbeWidget(inner, 0, 0);
    // The bounds are set by hand to lie around the widget's origin. With the menus at 100 + 20 and
    // 50 + 10 they cover 115 to 125 across and 55 to 65 down.
    w->bounds = Rect{-5, -5, 10, 10};
    EXPECT_EQ(120, inner->absoluteX());
    EXPECT_EQ(60, inner->absoluteY());
    EXPECT_TRUE(w->contains(115, 55));
    EXPECT_TRUE(w->contains(125, 65));
    EXPECT_FALSE(w->contains(126, 65));
    EXPECT_FALSE(w->contains(5, 5));  // the bounds alone, without the menus
    // Moving the outer menu moves every point of the inner one.
    outer.currentPosition = IntPoint(0, 0);
    EXPECT_TRUE(w->contains(15, 5));
    w->setVisible(false);
    // This is the centre of the moved bounds, so it misses only because the widget is hidden.
    EXPECT_FALSE(w->contains(20, 10));
}

TEST_F(WidgetContainsTest, WidgetsJoinTheirMenuInOrderOfCreation) {
    // No separate call adds the widgets; passing the menu to the constructor is enough.
    Menu menu("m", nullptr, 0, 0);
    ProbeWidget* first = new ProbeWidget(&menu, 0, 0);
    ProbeWidget* second = new ProbeWidget(&menu, 0, 0);
    ASSERT_EQ(2, menu.childCount());
    EXPECT_EQ(first, menu.child(0));
    EXPECT_EQ(second, menu.child(1));
    EXPECT_EQ(&menu, second->menu);
}

}  // namespace
