// The volume slider: the knob's place as the value, dragging along the track
// and what the slider sends.

#include "game/widgets/slider.h"

#include "engine/gfx/sprite.h"
#include "engine/ui/menu.h"
#include "widget_test_support.h"

namespace {

// The options menu's sliders: a 256-pixel track of 256 steps from x -125,
// in a menu at (410, 240); the knob is 10 by 10 pixels.
class SliderTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        menu.reset(new Menu("Options", nullptr, 410, 240));
        menu->setState(Menu::kShown);
        slider = new Slider(menu.get(), new AlphaSurfaceSprite("img10x10"), nullptr, -125, -45,
                            "music slider", 256, 256);
    }
    void TearDown() override {
        menu.reset();
        WidgetTest::TearDown();
    }

    // Screen point of a place on the track.
    int trackX(int value) const { return 410 - 125 + value; }
    static constexpr int kTrackY = 240 - 45;

    std::unique_ptr<Menu> menu;
    Slider* slider = nullptr;
};

TEST_F(SliderTest, SetValueMovesOnlyTheKnobAndNotifiesOnlyWhenAsked) {
    slider->setValue(64, false);
    EXPECT_EQ(64, slider->value());
    EXPECT_EQ(-125 + 64, slider->currentSprite()->x);
    // The button itself stays at the track's start.
    EXPECT_EQ(-125, slider->x);
    EXPECT_TRUE(app->namedEvents().empty());

    slider->setValue(64, true);  // already there: nothing, not even the event
    EXPECT_TRUE(app->namedEvents().empty());

    slider->setValue(200, true);
    EXPECT_EQ(200, slider->value());
    EXPECT_EQ(std::vector<std::string>{"music slider"}, app->namedEvents());
}

TEST_F(SliderTest, ValueScalesWhenTheTrackIsLongerThanTheSteps) {
    Slider wide(nullptr, new AlphaSurfaceSprite("img10x10"), nullptr, 0, 0, "s", 200, 100);
    wide.setValue(50, false);
    EXPECT_EQ(100, wide.currentSprite()->x);
}

TEST_F(SliderTest, TheKnobKeepsItsPlaceWhenTheMenuLaysOut) {
    slider->setValue(100, false);
    menu->layout();
    menu->setState(Menu::kHidden);
    menu->setState(Menu::kShown);
    EXPECT_EQ(100, slider->value());
}

TEST_F(SliderTest, TheHitAreaIsTheKnobsRectangleStretchedOverTheTrack) {
    // Knob rectangle x -130..-120 (menu coordinates), y -50..-40; stretched
    // to 256 wide it ends at x 126.
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {{410 - 130, kTrackY, true},  {410 + 126, kTrackY, true},
                          {410 + 127, kTrackY, false}, {410 - 131, kTrackY, false},
                          {410, 240 - 50, true},       {410, 240 - 51, false},
                          {410, 240 - 40, true},       {410, 240 - 39, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, slider->contains(c.x, c.y)) << c.x << "," << c.y;
    slider->setVisible(false);
    EXPECT_FALSE(slider->contains(410, kTrackY));
}

TEST_F(SliderTest, DraggingTheKnobSetsTheValueClampedToTheTrack) {
    slider->setValue(64, false);
    EXPECT_TRUE(slider->handleEvent(pressAt(trackX(64), kTrackY, InputEvent::kButtonLeft, 1)));
    EXPECT_TRUE(slider->dragging);
    struct Step {
        int x;
        int value;
    };
    // Past either end the value stops at the end: never above 256, never below 0.
    const Step steps[] = {{trackX(100), 100},
                          {trackX(256), 256},
                          {trackX(400), 256},
                          {trackX(-50), 0},
                          {trackX(3), 3}};
    for (const Step& s : steps) {
        EXPECT_TRUE(slider->handleEvent(motionAt(s.x, kTrackY, InputEvent::kButtonLeft)));
        EXPECT_EQ(s.value, slider->value()) << "pointer at " << s.x;
    }
    // Each change was sent; the repeat of 256 was not.
    EXPECT_EQ(4u, app->namedEvents().size());
    EXPECT_TRUE(slider->handleEvent(releaseAt(trackX(3), kTrackY, InputEvent::kButtonLeft, 0)));
    EXPECT_FALSE(slider->dragging);
    slider->handleEvent(motionAt(trackX(90), kTrackY, InputEvent::kButtonLeft));
    EXPECT_EQ(3, slider->value());
}

TEST_F(SliderTest, OnlyALeftPressOnTheKnobStartsADrag) {
    slider->setValue(64, false);
    // The right button is not the slider's: the event goes on.
    EXPECT_FALSE(slider->handleEvent(pressAt(trackX(64), kTrackY, InputEvent::kButtonRight, 4)));
    EXPECT_FALSE(slider->dragging);
    // A left press on the track beside the knob is taken but starts no drag.
    EXPECT_TRUE(slider->handleEvent(pressAt(trackX(150), kTrackY, InputEvent::kButtonLeft, 1)));
    EXPECT_FALSE(slider->dragging);
    slider->handleEvent(motionAt(trackX(150), kTrackY, InputEvent::kButtonLeft));
    EXPECT_EQ(64, slider->value());
}

TEST_F(SliderTest, AMotionWithoutTheLeftButtonEndsTheDrag) {
    slider->handleEvent(pressAt(trackX(0), kTrackY, InputEvent::kButtonLeft, 1));
    ASSERT_TRUE(slider->dragging);
    slider->handleEvent(motionAt(trackX(30), kTrackY, 0));
    EXPECT_FALSE(slider->dragging);
    EXPECT_EQ(0, slider->value());
}

TEST_F(SliderTest, TheMenuDragsTheKnobThroughItsInput) {
    // Through the menu: the press reaches the slider because the pointer is
    // over its track.
    menu->handleEvent(pressAt(trackX(0), kTrackY, InputEvent::kButtonLeft, 1));
    menu->handleEvent(motionAt(trackX(128), kTrackY, InputEvent::kButtonLeft));
    menu->handleEvent(releaseAt(trackX(128), kTrackY, InputEvent::kButtonLeft, 0));
    EXPECT_EQ(128, slider->value());
    EXPECT_EQ(std::vector<std::string>{"music slider"}, app->namedEvents());
}

}  // namespace
