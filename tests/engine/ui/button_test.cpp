// Buttons: which image shows in which state, hit rectangles, the events they
// send, captions, overlays and scrolling images.

#include "engine/ui/button.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_label.h"
#include "engine/ui/menu.h"
#include "widget_test_support.h"

namespace {

// Drives buttons directly through their event methods and checks the state, geometry, log entries
// and pixels that result. Entering, pressing and leaving move a button between states 0, 1 and 2,
// and the state together with the disabled flag selects the current image, which in turn sets the
// bounds. Events that a button sends end up in the log of the fixture's app, so tests that loop
// over cases clear it before each one. Labels and overlays take their positions from the button
// during layout.
class ButtonTest : public WidgetTest {
protected:
    Sprite* alpha(const char* name) { return new AlphaSurfaceSprite(name); }
};

struct ImageCase {
    const char* name;
    bool on, down, dim;  // which images exist (off always does)
    int state;
    bool disabled;
    int shown;  // 0 off, 1 on, 2 down, 3 dim
};

TEST_F(ButtonTest, CurrentImageIsDimWhileDisabledElseTheStateOrTheNextLowerOne) {
    const ImageCase cases[] = {
        {"all, off", true, true, true, 0, false, 0},
        {"all, on", true, true, true, 1, false, 1},
        {"all, down", true, true, true, 2, false, 2},
        {"no down image, down shows on", true, false, false, 2, false, 1},
        {"only off, down shows off", false, false, false, 2, false, 0},
        {"only off, on shows off", false, false, false, 1, false, 0},
        {"disabled with dim, off", true, true, true, 0, true, 3},
        {"disabled with dim, down", true, true, true, 2, true, 3},
        {"disabled without dim shows its state", true, true, false, 1, true, 1},
    };
    // State and flag are written straight to the fields, so each combination is tested without the
    // event methods, which refuse to change the state of a disabled button.
    for (const ImageCase& c : cases) {
        // The array order matches the numbering of ImageCase::shown, so c.shown can index it
        // directly. A missing image is passed as null.
        Sprite* images[4] = {alpha("img40x20"), c.on ? alpha("img60x30") : nullptr,
                             c.down ? alpha("img10x10") : nullptr,
                             c.dim ? alpha("img64x32") : nullptr};
        Button button(nullptr, images[0], images[1], images[2], images[3], 0, 0, "go");
        button.state = c.state;
        button.disabled = c.disabled;
        EXPECT_EQ(images[c.shown], button.currentSprite()) << c.name;
    }
}

TEST_F(ButtonTest, BoundsAreCentredOnThePositionWithTruncatedHalves) {
    Button button(nullptr, alpha("img31x17"), nullptr, nullptr, nullptr, 100, 50, "go");
    // Bounds hold the top left corner while the sprite keeps the centre. Integer division drops
    // the half: 31 / 2 is 15, giving 85, and 17 / 2 is 8, giving 42.
    EXPECT_EQ(85, button.bounds.x);  // 100 - 31 / 2
    EXPECT_EQ(42, button.bounds.y);  // 50 - 17 / 2
    EXPECT_EQ(31, button.bounds.w);
    EXPECT_EQ(17, button.bounds.h);
    EXPECT_EQ(100, button.currentSprite()->x);
    EXPECT_EQ(50, button.currentSprite()->y);
    // A source rectangle decides the size, not the whole image.
    Sprite* cut = alpha("img64x32");
    // The arguments are grouped by axis, horizontal 0 and 20 and then vertical 0 and 10, unlike
    // CornerRect, which lists left, top, right, bottom.
    cut->setSourceRect(0, 20, 0, 10);
    Button cutButton(nullptr, cut, nullptr, nullptr, nullptr, 0, 0, "go");
    EXPECT_EQ(20, cutButton.bounds.w);
    EXPECT_EQ(10, cutButton.bounds.h);
}

TEST_F(ButtonTest, HoverTakesTheOnImagesSizeUnlessBoundsAreStable) {
    for (bool stable : {false, true}) {
        Button button(nullptr, alpha("img40x20"), alpha("img60x30"), nullptr, nullptr, 0, 0, "go");
        // With the flag set, the bounds keep the off image's 40x20 even though the larger on image
        // is now current.
        button.stableBounds = stable;
        button.onEnter();
        EXPECT_EQ(1, button.state);
        EXPECT_EQ(stable ? 40 : 60, button.bounds.w) << "stable " << stable;
        EXPECT_EQ(stable ? 20 : 30, button.bounds.h) << "stable " << stable;
        // The on image is moved onto the button when it becomes current.
        EXPECT_EQ(0, button.images[1]->x);
    }
}

TEST_F(ButtonTest, OnlySetBoundsMovesImagesAndOnlyTheCurrentAndDimOnes) {
    Button button(nullptr, alpha("img40x20"), alpha("img60x30"), nullptr, alpha("img10x10"), 10, 10,
                  "go");
    // The value -99 is a marker that no layout here would produce, so finding it afterwards proves
    // the on image was not touched. That image catches up when it becomes current in onEnter().
    button.images[1]->x = -99;
    button.setBounds(30, 40, 40, 20);
    EXPECT_EQ(30, button.images[0]->x);
    EXPECT_EQ(40, button.images[0]->y);
    EXPECT_EQ(30, button.dimImage->x);
    EXPECT_EQ(-99, button.images[1]->x);
}

TEST_F(ButtonTest, EnterAndLeaveSendHoverAndLeaveEventsOnlyWhenAsked) {
    struct Case {
        bool hoverEvent, leaveEvent;
        const char* action;
        std::vector<std::string> log;
    };
    // The flags are independent, and the action text is passed on whole after the prefix. The last
    // row shows that an empty action suppresses both events even when both are requested.
    const Case cases[] = {
        {false, false, "level: 3", {}},
        {true, false, "level: 3", {"hover:level: 3"}},
        {false, true, "level: 3", {"leave:level: 3"}},
        {true, true, "level: 3", {"hover:level: 3", "leave:level: 3"}},
        {true, true, "", {}},
    };
    for (const Case& c : cases) {
        app->log.clear();
        Button button(nullptr, alpha("img40x20"), alpha("img60x30"), nullptr, nullptr, 0, 0,
                      c.action);
        button.hoverEvent = c.hoverEvent;
        button.leaveEvent = c.leaveEvent;
        button.onEnter();
        // Events belong to the change of state and not to the call, so a repeated enter or leave
        // must not add a second log entry.
        button.onEnter();  // already on: nothing more
        button.onLeave();
        button.onLeave();  // already off: nothing more
        EXPECT_EQ(c.log, app->log) << c.action << " " << c.hoverEvent << c.leaveEvent;
        EXPECT_EQ(0, button.state);
        EXPECT_FALSE(button.hovered);
    }
}

TEST_F(ButtonTest, DisabledButtonKeepsItsLookNeverActivatesButClaimsThePress) {
    Button button(nullptr, alpha("img40x20"), alpha("img60x30"), alpha("img10x10"),
                  alpha("img64x32"), 0, 0, "go");
    button.hoverEvent = true;
    button.setDisabled(true);
    button.onEnter();
    // Hovering is still recorded while disabled; only the state, and with it the image and the
    // hover event, is held back.
    EXPECT_TRUE(button.hovered);
    EXPECT_EQ(0, button.state);
    // The result says that the press was taken, not that anything will happen: the state stays 0
    // and activate() returns false.
    EXPECT_TRUE(button.onPress());
    EXPECT_EQ(0, button.state);
    EXPECT_EQ(button.dimImage, button.currentSprite());
    EXPECT_FALSE(button.activate());
    EXPECT_TRUE(app->log.empty());
    // A disabled button that was on still goes off when left.
    button.setDisabled(false);
    button.onEnter();
    button.setDisabled(true);
    button.onLeave();
    EXPECT_EQ(0, button.state);
}

TEST_F(ButtonTest, ActivationNeedsVisibilityAndAnActionAndLeavesTheStateAlone) {
    struct Case {
        const char* action;
        bool visible;
        bool activates;
    };
    const Case cases[] = {
        {"go", true, true}, {"go", false, false}, {"", true, false}, {nullptr, true, false}};
    for (const Case& c : cases) {
        app->log.clear();
        Button button(nullptr, alpha("img40x20"), nullptr, nullptr, nullptr, 0, 0, c.action);
        button.setVisible(c.visible);
        // Pressing sets state 2 whether or not the button is visible or has an action, and
        // activate() must leave that 2 in place.
        button.onPress();
        EXPECT_EQ(c.activates, button.activate());
        EXPECT_EQ(2, button.state);
        EXPECT_EQ(c.activates ? std::vector<std::string>{"event:go"} : std::vector<std::string>{},
                  app->log);
        // Without an action a button is never hit.
        EXPECT_EQ(c.activates, button.contains(0, 0));
        // Unlike activate() and contains(), the result of onPress() ignores visibility: the hidden
        // "go" button still returns true. Testing the pointer first keeps the null action from
        // being read.
        EXPECT_EQ(c.action && c.action[0], button.onPress());
    }
}

TEST_F(ButtonTest, LabelAndOverlayFollowTheButtonAndItsMenu) {
    Menu menu("m", nullptr, 200, 100);
    // Passing the menu to the constructor is enough for menu.layout() to reach the button later.
    Button* button = new Button(&menu, alpha("img40x20"), nullptr, nullptr, nullptr, 10, 20, "go");
    const char* caption = "OK";
    button->setLabel(caption, 3, -5, 3);
    ASSERT_NE(nullptr, button->label);
    // The label keeps the caller's pointer, so the caption has to live as long as the label uses
    // it.
    EXPECT_EQ(caption, button->label->text);  // not copied
    EXPECT_EQ(FontTable::instance()->font(3), button->label->font);
    EXPECT_EQ(3, button->labelFont);
    EXPECT_EQ(3, button->labelOffset.x);
    EXPECT_EQ(-5, button->labelOffset.y);
    // The label's position includes the menu's: 200 + 10 + 3 = 213 and 100 + 20 - 5 = 115.
    EXPECT_EQ(213, button->label->x);
    EXPECT_EQ(115, button->label->y);
    button->overlay = alpha("img10x10");
    button->overlayOffset.x = 4;
    button->overlayOffset.y = 6;
    menu.currentPosition = IntPoint(300, 150);
    // Changing currentPosition alone moves nothing; layout() carries it on to the label, now at
    // 300 + 10 + 3 = 313, and also applies the overlay fields set above.
    menu.layout();
    EXPECT_EQ(313, button->label->x);
    EXPECT_EQ(165, button->label->y);
    EXPECT_EQ(14, button->overlay->x);  // menu coordinates: the menu adds its offset
    EXPECT_EQ(26, button->overlay->y);
    // Hover and press show the caption in the highlight font, leaving restores it.
    button->onEnter();
    // The highlight font replaces the one on the label only, while labelFont keeps 3 so that
    // leaving can restore it.
    EXPECT_EQ(FontTable::instance()->font(1), button->label->font);
    button->onLeave();
    EXPECT_EQ(FontTable::instance()->font(3), button->label->font);
    button->onPress();
    EXPECT_EQ(FontTable::instance()->font(1), button->label->font);
}

TEST_F(ButtonTest, ScrollImageWrapsTheSourceRectangleAroundTheImage) {
    struct Case {
        int dx, dy;
        CornerRect expected;
    };
    // Left and top wrap into the 64x32 image and the window keeps its size. From 0, -10 becomes 54
    // and 70 becomes 6; -130 needs three widths added, -130 + 192 = 62. Right and bottom are not
    // wrapped, so 74 lies past the image edge when the window crosses the seam.
    const Case cases[] = {
        {-10, 0, {54, 0, 74, 32}},  {70, 0, {6, 0, 26, 32}},       {0, 40, {0, 8, 20, 40}},
        {-64, -32, {0, 0, 20, 32}}, {-130, -33, {62, 31, 82, 63}},
    };
    for (const Case& c : cases) {
        // A fresh image per case keeps the shifts from adding up, since scrolling changes the
        // sprite's own source rectangle.
        Sprite* image = alpha("img64x32");
        image->setSourceRect(0, 20, 0, 32);
        Button button(nullptr, image, nullptr, nullptr, nullptr, 0, 0, "go");
        button.scrollImage(c.dx, c.dy);
        const CornerRect r = image->sourceRect();
        EXPECT_EQ(c.expected.left, r.left) << c.dx << "," << c.dy;
        EXPECT_EQ(c.expected.top, r.top) << c.dx << "," << c.dy;
        EXPECT_EQ(c.expected.right, r.right) << c.dx << "," << c.dy;
        EXPECT_EQ(c.expected.bottom, r.bottom) << c.dx << "," << c.dy;
    }
}

TEST_F(ButtonTest, DrawShowsTheCurrentImageThenAVisibleOverlay) {
    addAlphaImage("redDot", 1, 1, 0xFFFF0000);
    addAlphaImage("blueDot", 1, 1, 0xFF0000FF);
    SDL_Surface* target = makeTarget(20, 20);
    Canvas canvas(target);
    Button button(nullptr, alpha("redDot"), nullptr, nullptr, nullptr, 5, 5, "go");
    button.overlay = alpha("blueDot");
    button.overlayOffset.x = 2;
    // The overlay and its offset were assigned directly to fields, so layout() is needed to place
    // the overlay at 5 + 2 = 7.
    button.layout();
    button.draw(canvas);
    // The extra parentheses keep the preprocessor from splitting the braced value at its commas
    // into separate macro arguments.
    EXPECT_EQ((Rgba{255, 0, 0, 255}), pixelAt(target, 5, 5));
    EXPECT_EQ((Rgba{0, 0, 255, 255}), pixelAt(target, 7, 5));
    // The target is wiped before each new draw, otherwise the dots of the previous one would still
    // be there and hide the effect of the flag.
    SDL_FillRect(target, nullptr, 0);
    button.overlay->visible = false;
    button.draw(canvas);
    EXPECT_EQ((Rgba{0, 0, 0, 255}), pixelAt(target, 7, 5));
    SDL_FillRect(target, nullptr, 0);
    button.setVisible(false);
    button.draw(canvas);
    EXPECT_EQ((Rgba{0, 0, 0, 255}), pixelAt(target, 5, 5));
    SDL_FreeSurface(target);
}

}  // namespace
