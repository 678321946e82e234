// Menus: input routing to children, hover, slides and their modal
// announcements, drawing, and the helpers that build dialogs.

#include <string>
#include <vector>

#include "engine/files/error_box.h"
#include "engine/files/load_requests.h"
#include "engine/files/resource_archive.h"
#include "engine/fx/effect_host.h"
#include "engine/fx/spout.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/screen_host.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/view_transform.h"
#include "engine/shell_link.h"
#include "engine/text/text_label.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget_host.h"
#include "tests/support/scoped_slot.h"
#include "widget_test_support.h"

namespace {

// Drives a Menu and its children with hand-made input events, state changes and timed updates,
// then compares return values, widget state and the order of entries in app->log. MenuTest
// supplies a shown dialog with two buttons and a text entry; tests that need other children,
// positions or slide times build a panel of their own. Expected points follow from adding a
// child's offset to its menu's position. The app's pointer fields count as input beside the
// events, because showing a menu reads them, so tests set them before the call that depends on
// them. Slide times are likewise set before the setState call that uses them.
const int kLeft = InputEvent::kButtonLeft;
const int kRight = InputEvent::kButtonRight;

// Screen points over the two buttons of the dialog below and outside it.
const int kAX = 100, kAY = 100;
// The dialog's x of 100 plus the offset 100 of "b" gives 200. Pictures are centred on their
// position, so this point is the middle of the button, as (100, 100) is the middle of "a".
const int kBX = 200, kBY = 100;
// Far from both buttons and from the entry at (100, 200), so no child lies under this point. What
// the menu answers here is its own decision, not a child's.
const int kOutX = 400, kOutY = 400;

// A widget that takes the events it is offered when asked to, and counts them.
class ProbeWidget : public Widget {
public:
    ProbeWidget(Menu* menu, Rect area, bool takes, int* deaths = nullptr)
        : Widget(menu, 0, 0), takes(takes), deaths(deaths) {
        // The area is set directly because a probe has no picture to take a size from. It counts
        // from its top left corner: Rect{5, 5, 10, 10} in a menu at (0, 0) holds (7, 7) but not
        // (2, 2).
        bounds = area;
    }
    ~ProbeWidget() override {
        if (deaths) {
            ++*deaths;
        }
    }
    void draw(Canvas&) override {}
    bool handleEvent(const InputEvent&) override {
        // Counted before the answer is given, so an event the probe refuses counts as well. That
        // lets a test tell "offered but not used" from "never offered".
        ++offered;
        return takes;
    }
    bool takes;
    int offered = 0;
    int* deaths;
};

// A shown dialog at (100, 100) with buttons "a" at (0, 0) and "b" at (100, 0)
// (40 x 20 off, 60 x 30 on) and an empty editable text below them.
class MenuTest : public WidgetTest {
protected:
    // The base set-up comes first because buildDialog writes to app.
    void SetUp() override {
        WidgetTest::SetUp();
        buildDialog();
    }
    void TearDown() override {
        // The menu goes before the base fixture is torn down, and its children go with it.
        delete menu;
        WidgetTest::TearDown();
    }

    // A fresh dialog, with the pointer and the log reset.
    void buildDialog() {
        // Deleting null does nothing, so the first call from SetUp needs no special case. Later
        // calls free the old dialog together with its buttons and entry, so a pointer to one of
        // them must not be kept across this call.
        delete menu;
        // The pointer is reset before the menu is shown, because showing gives the hover to the
        // child under the app's pointer. At (0, 0) there is none: "a" spans 40 x 20 around (100,
        // 100) and so begins at x 80.
        app->heldButtons = 0;
        app->mouseX = 0;
        app->mouseY = 0;
        menu = new Menu("Dialog", nullptr, 100, 100);
        a = menu->addButton(0, 0, "img40x20", "img60x30", nullptr, nullptr, "a");
        b = menu->addButton(100, 0, "img40x20", "img60x30", nullptr, nullptr, "b");
        entry = new TextWidget(menu, "", 0, 100, nullptr);
        entry->setEditable(true);
        menu->setState(Menu::kShown);
        // Cleared last, so that whatever building and showing the dialog logged does not count in
        // a test.
        app->log.clear();
    }

    // Owned by the fixture. The three pointers after it are borrowed: those widgets belong to the
    // menu and are valid only until the next buildDialog or TearDown.
    Menu* menu = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    TextWidget* entry = nullptr;
};

// One event and the answer handleEvent must give for it: true when the menu or a child used it,
// false when it is passed on.
struct Step {
    InputEvent event;
    bool used;
};

// A run of events against a fresh dialog. The log is compared whole and in order, so an extra
// sound fails a case just as a missing event does.
struct SequenceCase {
    const char* name;
    bool blocking;
    std::vector<Step> steps;
    std::vector<std::string> log;  // named events and sounds
    const char* typed;             // the editable text afterwards
};

// A left press over a child is remembered in menu->pressed, and a release activates only when the
// child under the pointer is that same one. The button being released is not compared: a right
// release after a left press still clicks "a". A blocking menu also uses events over empty space,
// yet a release over a child other than the pressed one is passed on even there.
TEST_F(MenuTest, InputSequencesActivateOnlyOnAReleaseOverThePressedChild) {
    const std::vector<std::string> clickA = {"event:a", "sound"};
    const std::vector<std::string> nothing = {};
    const SequenceCase cases[] = {
        {"press and release on one button",
         false,
         {{motionAt(kAX, kAY), false},
          {pressAt(kAX, kAY, kLeft, kLeft), true},
          {releaseAt(kAX, kAY, kLeft, 0), true}},
         clickA,
         ""},
        {"release over another button",
         true,
         {{pressAt(kAX, kAY, kLeft, kLeft), true}, {releaseAt(kBX, kBY, kLeft, 0), false}},
         nothing,
         ""},
        {"release outside every child",
         false,
         {{pressAt(kAX, kAY, kLeft, kLeft), true}, {releaseAt(kOutX, kOutY, kLeft, 0), false}},
         nothing,
         ""},
        {"release outside every child of a blocking menu",
         true,
         {{pressAt(kAX, kAY, kLeft, kLeft), true}, {releaseAt(kOutX, kOutY, kLeft, 0), true}},
         nothing,
         ""},
        {"right press does not press",
         false,
         {{pressAt(kAX, kAY, kRight, kRight), false}, {releaseAt(kAX, kAY, kRight, 0), false}},
         nothing,
         ""},
        {"right press on a blocking menu is swallowed but presses nothing",
         true,
         {{pressAt(kAX, kAY, kRight, kRight), true}, {releaseAt(kAX, kAY, kRight, 0), false}},
         nothing,
         ""},
        {"right release after a left press",
         false,
         {{pressAt(kAX, kAY, kLeft, kLeft), true}, {releaseAt(kAX, kAY, kRight, kLeft), true}},
         clickA,
         ""},
        {"second release activates nothing",
         false,
         {{pressAt(kAX, kAY, kLeft, kLeft), true},
          {releaseAt(kAX, kAY, kLeft, 0), true},
          {releaseAt(kAX, kAY, kLeft, 0), false}},
         clickA,
         ""},
        {"a later press moves the pressed child",
         false,
         {{pressAt(kAX, kAY, kLeft, kLeft), true},
          {pressAt(kBX, kBY, kLeft, kLeft), true},
          {releaseAt(kAX, kAY, kLeft, 0), false}},
         nothing,
         ""},
        {"keys reach the editable child with the pointer elsewhere",
         false,
         {{motionAt(kOutX, kOutY), false}, {keyDown('q'), true}, {keyDown('7'), true}},
         nothing,
         "q7"},
        {"what no child uses is used by a blocking menu",
         true,
         {{motionAt(kOutX, kOutY), true},
          {keyDown(273), true},
          {pressAt(kOutX, kOutY, kLeft, kLeft), true},
          {releaseAt(kOutX, kOutY, kLeft, 0), true}},
         nothing,
         ""},
        {"and passed on by one that is not blocking",
         false,
         {{motionAt(kOutX, kOutY), false},
          {keyDown(273), false},
          {pressAt(kOutX, kOutY, kLeft, kLeft), false},
          {releaseAt(kOutX, kOutY, kLeft, 0), false}},
         nothing,
         ""},
    };
    for (const SequenceCase& c : cases) {
        // Each case needs a new dialog, since typed text, the remembered press and the hover would
        // otherwise leak into the next one.
        buildDialog();
        menu->blocking = c.blocking;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Kept equal to the event's own held buttons, so code that asks the app and code that
            // reads the event see the same thing.
            app->heldButtons = c.steps[i].event.heldButtons;
            EXPECT_EQ(c.steps[i].used, menu->handleEvent(c.steps[i].event))
                << c.name << ", step " << i;
        }
        EXPECT_EQ(c.log, app->log) << c.name;
        EXPECT_STREQ(c.typed, entry->text.c_str()) << c.name;
        // Holds for every sequence, including those that activate nothing: a release forgets the
        // pressed child wherever it lands. That is why the second of two releases finds nothing to
        // click.
        EXPECT_EQ(nullptr, menu->pressed) << c.name;
    }
}

// The second "hover:a" comes from the release, which enters the button again before activating it.
// The handler hides the menu while the activation is still running, so "leave:a" lands between the
// event and the sound. Code that runs after the handler must therefore cope with a menu that is
// already hidden.
TEST_F(MenuTest, ReleaseEntersThenActivatesWithTheHandlerInsideThenClicks) {
    a->hoverEvent = true;
    a->leaveEvent = true;
    app->onEvent = [this](const std::string& name) {
        if (name == "a") {
            menu->setState(Menu::kHidden);
        }
    };
    menu->handleEvent(motionAt(kAX, kAY));
    menu->handleEvent(pressAt(kAX, kAY, kLeft, kLeft));
    EXPECT_EQ(Button::kStateDown, a->state);
    // The release still counts as used although the menu was hidden while handling it.
    EXPECT_TRUE(menu->handleEvent(releaseAt(kAX, kAY, kLeft, 0)));
    const std::vector<std::string> expected = {"hover:a", "hover:a", "event:a", "leave:a", "sound"};
    EXPECT_EQ(expected, app->log);
    EXPECT_EQ(Menu::kHidden, menu->state);
}

// Blocking covers events that no child claims. Here the release is over the pressed child, whose
// activation fails, and that failure becomes the menu's answer. The press is forgotten all the
// same.
TEST_F(MenuTest, BlockingMenuPassesOnAReleaseWhoseActivationFails) {
    menu->blocking = true;
    a->setDisabled(true);
    // A disabled button with an action still claims the press.
    EXPECT_TRUE(menu->handleEvent(pressAt(kAX, kAY, kLeft, kLeft)));
    EXPECT_EQ(a, menu->pressed);
    EXPECT_FALSE(menu->handleEvent(releaseAt(kAX, kAY, kLeft, 0)));
    EXPECT_TRUE(app->log.empty());
    EXPECT_EQ(nullptr, menu->pressed);
}

TEST_F(MenuTest, ClickOnABackgroundPictureSendsItsPlaceholderAndClicks) {
    Menu dialog("Pause", nullptr, 300, 200);
    dialog.blocking = true;
    // Centred on (300, 200), the picture spans x 200 to 400 and y 150 to 250, so the click at
    // (350, 220) is on it. The picture is a button with an action, which is why it sends an event
    // and sounds.
    Button* background = dialog.addBackground(0);  // 200 x 100
    dialog.setState(Menu::kShown);
    ASSERT_NE(nullptr, background);
    EXPECT_TRUE(dialog.handleEvent(pressAt(350, 220, kLeft, kLeft)));
    EXPECT_TRUE(dialog.handleEvent(releaseAt(350, 220, kLeft, 0)));
    const std::vector<std::string> expected = {"event:placeholder text", "sound"};
    EXPECT_EQ(expected, app->log);
}

TEST_F(MenuTest, OnlyAShownMenuThatAcceptsInputTakesEvents) {
    struct Case {
        const char* name;
        int state;
        bool accepts;
    };
    const Case cases[] = {
        {"hidden", Menu::kHidden, true},
        {"sliding in", Menu::kSlidingIn, true},
        {"sliding out", Menu::kSlidingOut, true},
        {"shown but not accepting", Menu::kShown, false},
    };
    for (const Case& c : cases) {
        // A shown blocking menu would use all three events below, so an answer of false can only
        // come from the state or from acceptsInput.
        menu->blocking = true;
        // With a slide time of zero a slide out ends at once in the hidden state. A full second
        // keeps the sliding states in place while the events are sent.
        menu->slideInTime = 1.0f;
        menu->slideOutTime = 1.0f;
        menu->setState(Menu::kHidden);
        if (c.state == Menu::kSlidingOut) {
            // Sliding out has to start from a shown menu; asked of a hidden one, it leaves the
            // menu hidden and the ASSERT below would stop the test.
            menu->setState(Menu::kShown);
        }
        menu->setState(c.state);
        ASSERT_EQ(c.state, menu->state) << c.name;
        menu->acceptsInput = c.accepts;
        EXPECT_FALSE(menu->handleEvent(keyDown('q'))) << c.name;
        EXPECT_FALSE(menu->handleEvent(pressAt(kAX, kAY, kLeft, kLeft))) << c.name;
        EXPECT_FALSE(menu->handleEvent(motionAt(kOutX, kOutY))) << c.name;
        EXPECT_STREQ("", entry->text.c_str()) << c.name;
        EXPECT_EQ(nullptr, menu->pressed) << c.name;
        // The same menu serves all the cases, so the flag is restored for the next one.
        menu->acceptsInput = true;
    }
}

// Later children lie on top. Pointer events go only to children under the point, from the top
// down, and stop at the first one that uses them. The press at (7, 7) is over both overlapping
// probes but reaches only the upper; (2, 2) is over the lower alone.
TEST_F(MenuTest, ChildrenAreOfferedEventsFromTheTopmostDown) {
    Menu panel("panel", nullptr, 0, 0);
    ProbeWidget* lower = new ProbeWidget(&panel, Rect{0, 0, 10, 10}, true);
    ProbeWidget* upper = new ProbeWidget(&panel, Rect{5, 5, 10, 10}, true);
    ProbeWidget* far = new ProbeWidget(&panel, Rect{100, 100, 10, 10}, false);
    panel.setState(Menu::kShown);
    EXPECT_TRUE(panel.handleEvent(pressAt(7, 7, kLeft, kLeft)));
    EXPECT_EQ(1, upper->offered);
    EXPECT_EQ(0, lower->offered);
    // The menu records a press itself only when no child's own handler used the event, so a probe
    // that takes it leaves this null.
    EXPECT_EQ(nullptr, panel.pressed);  // a child used it: nothing else happens
    EXPECT_TRUE(panel.handleEvent(motionAt(2, 2)));
    EXPECT_EQ(1, lower->offered);
    EXPECT_EQ(0, far->offered);
    // Keys go to every child wherever the pointer is, the topmost first.
    upper->takes = false;
    EXPECT_TRUE(panel.handleEvent(keyDown('x')));
    EXPECT_EQ(1, far->offered);
    EXPECT_EQ(2, upper->offered);
    // The key passed the two probes that refused it before the lower one took it. Had the upper
    // still taken events, this count would have stayed at 1.
    EXPECT_EQ(2, lower->offered);
}

TEST_F(MenuTest, ShowingTakesTheHoverFromTheAppsPointer) {
    menu->setState(Menu::kHidden);
    // Only the app's pointer moves; no motion event is sent. The hover seen below therefore comes
    // from setState itself.
    app->mouseX = kAX;
    app->mouseY = kAY;
    menu->setState(Menu::kShown);
    EXPECT_TRUE(a->hovered);
    EXPECT_EQ(Button::kStateOn, a->state);
    EXPECT_FALSE(b->hovered);
}

TEST_F(MenuTest, StateChangesLayOutAndTakeAwayEveryHover) {
    menu->handleEvent(motionAt(kAX, kAY));
    ASSERT_TRUE(a->hovered);
    // A slide time above zero keeps the menu in its sliding state, so the lost hover is due to
    // leaving the shown state and not to the menu being hidden.
    menu->slideOutTime = 0.5f;
    menu->setState(Menu::kSlidingOut);
    EXPECT_FALSE(a->hovered);
    EXPECT_EQ(Button::kStateOff, a->state);
}

// Both buttons share one position, so the motion is over each of them. Without singleHover the
// later button ends up with the hover; with it the first keeps it. Moving away clears both in
// either mode.
TEST_F(MenuTest, SingleHoverKeepsTheHoverOnTheFirstChildUnderThePointer) {
    for (bool single : {false, true}) {
        Menu panel("panel", nullptr, 0, 0);
        panel.singleHover = single;
        Button* first = panel.addButton(50, 50, "img40x20", nullptr, nullptr, nullptr, "1");
        Button* second = panel.addButton(50, 50, "img40x20", nullptr, nullptr, nullptr, "2");
        panel.setState(Menu::kShown);
        panel.handleEvent(motionAt(50, 50));
        // Each child under the pointer takes the hover from the one before it,
        // unless only the first may have it.
        EXPECT_EQ(single, first->hovered) << single;
        EXPECT_EQ(!single, second->hovered) << single;
        panel.handleEvent(motionAt(300, 300));
        EXPECT_FALSE(first->hovered) << single;
        EXPECT_FALSE(second->hovered) << single;
    }
}

// Dragging changes only the look; menu->pressed stays "a" throughout. On the way back the first
// motion shows the on look, because entering comes after pressing again, and the next motion
// settles on the down look.
TEST_F(MenuTest, DraggingOffAPressedButtonAndBackRestoresItsDownLook) {
    struct Step {
        InputEvent event;
        int state;
        bool hovered;
    };
    const Step steps[] = {
        {motionAt(kAX, kAY), Button::kStateOn, true},
        {pressAt(kAX, kAY, kLeft, kLeft), Button::kStateDown, true},
        {motionAt(kOutX, kOutY, kLeft), Button::kStateOff, false},
        // Back over it: pressed again, then entered, so it shows its on look.
        {motionAt(kAX, kAY, kLeft), Button::kStateOn, true},
        {motionAt(kAX + 1, kAY, kLeft), Button::kStateDown, true},
        // Another button under the held pointer takes no hover.
        {motionAt(kBX, kBY, kLeft), Button::kStateOff, false},
    };
    for (const Step& s : steps) {
        // Set before each event, since the held button is what makes these motions a drag instead
        // of plain hovering.
        app->heldButtons = s.event.heldButtons;
        menu->handleEvent(s.event);
        EXPECT_EQ(s.state, a->state) << s.event.kind << " " << s.event.x;
        EXPECT_EQ(s.hovered, a->hovered) << s.event.kind << " " << s.event.x;
    }
    EXPECT_FALSE(b->hovered);
    // The last step left the pointer over "b". Returning to "a" before letting go must still click
    // it, which shows that crossing another button does not take the press over.
    menu->handleEvent(motionAt(kAX, kAY, kLeft));
    app->heldButtons = 0;
    EXPECT_TRUE(menu->handleEvent(releaseAt(kAX, kAY, kLeft, 0)));
    const std::vector<std::string> expected = {"event:a", "sound"};
    EXPECT_EQ(expected, app->log);
}

// The distance covered is cut to a whole number and then taken from the start. From 850 to 400 is
// 450, so an eighth of the time gives 56.25, cut to 56, and x is 794; three eighths give 168.75,
// cut to 168, and x is 682.
TEST_F(MenuTest, SlideInMovesByTruncatedFractionsAndShowsOnlyAfterItsTime) {
    Menu panel("Options", nullptr, 400, 240);
    panel.hiddenPosition = IntPoint(850, 240);
    panel.slideInTime = 0.5f;
    Button* ok = panel.addButton(0, 0, "img40x20", nullptr, nullptr, nullptr, "ok");
    ok->targetX = 100;  // a glide that runs only while the menu is shown
    const char* caption = "OK";
    ok->setLabel(caption, 0, 0, 3);
    panel.setState(Menu::kSlidingIn);
    // Starting the slide already puts the menu at its hidden position and lays out the children,
    // before the first update.
    EXPECT_EQ(850, panel.currentPosition.x);
    EXPECT_EQ(850, ok->label->x);
    const int expected[] = {794, 738, 682, 625, 569, 513, 457, 400};
    // 0.0625 is exact in binary, so eight steps add up to exactly 0.5 with no rounding. The eighth
    // reaches 400 while the state is still sliding in, because the slide ends only once the clock
    // has passed its time, not when it equals it.
    for (int step = 0; step < 8; ++step) {
        panel.update(0.0625f);
        EXPECT_EQ(expected[step], panel.currentPosition.x) << step;
        EXPECT_EQ(240, panel.currentPosition.y) << step;
        EXPECT_EQ(Menu::kSlidingIn, panel.state) << step;
        EXPECT_EQ(expected[step], ok->label->x) << step;  // children are laid out
        EXPECT_EQ(0, ok->x) << step;                      // but not updated
    }
    panel.update(0.0625f);
    EXPECT_EQ(Menu::kShown, panel.state);
    EXPECT_EQ(400, panel.currentPosition.x);
    // The clock starts again from zero with the new state, so time left over from the slide is not
    // carried into it.
    EXPECT_EQ(0.0f, panel.stateClock);
    EXPECT_EQ(0, ok->x);
    panel.update(0.033f);
    // The first update in the shown state moves the button, though the nine before it did not. The
    // one that ended the slide did not move it either.
    EXPECT_EQ(6, ok->x);
}

TEST_F(MenuTest, SlideOutReturnsToTheHiddenPositionAndHides) {
    Menu panel("Options", nullptr, 400, 240);
    panel.hiddenPosition = IntPoint(400, 500);
    panel.slideOutTime = 0.25f;
    panel.setState(Menu::kShown);
    panel.setState(Menu::kSlidingOut);
    // Half of 0.25 covers half of the 260 between 240 and 500, so y is 240 + 130 = 370.
    panel.update(0.125f);
    EXPECT_EQ(370, panel.currentPosition.y);
    EXPECT_EQ(Menu::kSlidingOut, panel.state);
    panel.update(0.125f);
    EXPECT_EQ(500, panel.currentPosition.y);
    // The same rule as for sliding in: at exactly 0.25 the menu has arrived but still counts as
    // sliding, and only the next update hides it.
    EXPECT_EQ(Menu::kSlidingOut, panel.state);
    panel.update(0.125f);
    EXPECT_EQ(Menu::kHidden, panel.state);
}

// One state change with its starting point and slide times. An empty list of events means that
// nothing may be announced, and finalState also covers requests that the menu turns down or cuts
// short.
struct ModalCase {
    const char* name;
    bool modal, blocking;
    int from;  // brought there through setState, announcements dropped
    float slideIn, slideOut;
    int to;
    float thenUpdate;  // an update afterwards when not 0
    std::vector<std::string> events;
    int finalState;
};

// "Enters" is sent when a hidden menu begins to slide in, and "inactive" when a menu that was not
// hidden becomes hidden, by whatever route. Both need modal and blocking together. Showing
// directly announces nothing, and a slide out announces only at its end: with 0.3 seconds the
// request sends nothing, and an update of 0.35 passes the time, hides the menu and sends
// "inactive".
TEST_F(MenuTest, ModalAnnouncementsComeOnlyFromModalBlockingMenus) {
    const std::vector<std::string> enters = {"modal menu enters"};
    const std::vector<std::string> inactive = {"modal menu inactive"};
    const std::vector<std::string> none = {};
    const ModalCase cases[] = {
        {"slide in from hidden", true, true, Menu::kHidden, 0.3f, 0.3f, Menu::kSlidingIn, 0, enters,
         Menu::kSlidingIn},
        {"slide in at once", true, true, Menu::kHidden, 0.0f, 0.0f, Menu::kSlidingIn, 0.033f,
         enters, Menu::kShown},
        {"slide in, modal only", true, false, Menu::kHidden, 0.3f, 0.3f, Menu::kSlidingIn, 0, none,
         Menu::kSlidingIn},
        {"slide in, blocking only", false, true, Menu::kHidden, 0.3f, 0.3f, Menu::kSlidingIn, 0,
         none, Menu::kSlidingIn},
        {"slide in while shown", true, true, Menu::kShown, 0.3f, 0.3f, Menu::kSlidingIn, 0, none,
         Menu::kShown},
        {"slide in while sliding in", true, true, Menu::kSlidingIn, 0.3f, 0.3f, Menu::kSlidingIn, 0,
         none, Menu::kSlidingIn},
        {"show directly", true, true, Menu::kHidden, 0.3f, 0.3f, Menu::kShown, 0, none,
         Menu::kShown},
        {"hide a shown menu", true, true, Menu::kShown, 0.3f, 0.3f, Menu::kHidden, 0, inactive,
         Menu::kHidden},
        {"hide a menu sliding in", true, true, Menu::kSlidingIn, 0.3f, 0.3f, Menu::kHidden, 0,
         inactive, Menu::kHidden},
        {"hide a hidden menu", true, true, Menu::kHidden, 0.3f, 0.3f, Menu::kHidden, 0, none,
         Menu::kHidden},
        {"hide, modal only", true, false, Menu::kShown, 0.3f, 0.3f, Menu::kHidden, 0, none,
         Menu::kHidden},
        {"slide out a hidden menu", true, true, Menu::kHidden, 0.3f, 0.3f, Menu::kSlidingOut, 0,
         none, Menu::kHidden},
        {"slide out while sliding in", true, true, Menu::kSlidingIn, 0.3f, 0.3f, Menu::kSlidingOut,
         0, inactive, Menu::kHidden},
        {"slide out a shown menu", true, true, Menu::kShown, 0.3f, 0.3f, Menu::kSlidingOut, 0, none,
         Menu::kSlidingOut},
        {"slide out with no time", true, true, Menu::kShown, 0.3f, 0.0f, Menu::kSlidingOut, 0,
         inactive, Menu::kHidden},
        {"end of a slide out", true, true, Menu::kShown, 0.3f, 0.3f, Menu::kSlidingOut, 0.35f,
         inactive, Menu::kHidden},
    };
    for (const ModalCase& c : cases) {
        Menu panel("Dialog", nullptr, 410, 240);
        panel.modal = c.modal;
        panel.blocking = c.blocking;
        panel.slideInTime = c.slideIn;
        panel.slideOutTime = c.slideOut;
        // A new menu is hidden, so cases that start from hidden need no call here. The ASSERT
        // below catches a starting state that was not reached.
        if (c.from == Menu::kShown) {
            panel.setState(Menu::kShown);
        } else if (c.from == Menu::kSlidingIn) {
            panel.setState(Menu::kSlidingIn);
        }
        ASSERT_EQ(c.from, panel.state) << c.name;
        // Reaching the start may announce something itself, as sliding in does, so only what
        // follows this line is compared.
        app->log.clear();
        panel.setState(c.to);
        if (c.thenUpdate != 0) {
            panel.update(c.thenUpdate);
        }
        EXPECT_EQ(c.events, app->namedEvents()) << c.name;
        EXPECT_EQ(c.finalState, panel.state) << c.name;
    }
}

TEST_F(MenuTest, SlideInForgetsThePressedChild) {
    menu->handleEvent(pressAt(kAX, kAY, kLeft, kLeft));
    ASSERT_EQ(a, menu->pressed);
    menu->setState(Menu::kHidden);
    // Only sliding in forgets the press. A menu that is hidden and then looked at still names the
    // child that was pressed before.
    EXPECT_EQ(a, menu->pressed);  // hiding keeps it
    menu->setState(Menu::kSlidingIn);
    EXPECT_EQ(nullptr, menu->pressed);
}

// Pictures are centred on (50, 40): the 4 x 4 red covers 48 to 51 across and 38 to 41 down, the 2
// x 2 blue covers 49 to 50 and 39 to 40. Blue was added later, so it hides the red middle and
// leaves a red rim one pixel wide.
TEST_F(MenuTest, DrawPlacesChildrenAtTheMenuPositionLaterOnesOnTop) {
    addAlphaImage("red4", 4, 4, 0xFFFF0000);
    addAlphaImage("blue2", 2, 2, 0xFF0000FF);
    SDL_Surface* target = makeTarget(100, 100);
    Canvas canvas(target);
    Menu panel("panel", nullptr, 50, 40);
    panel.addButton(0, 0, "red4", nullptr, nullptr, nullptr, nullptr);
    panel.addButton(0, 0, "blue2", nullptr, nullptr, nullptr, nullptr);
    panel.draw(canvas);
    EXPECT_EQ((Rgba{0, 0, 0, 255}), pixelAt(target, 50, 40));  // hidden: nothing
    panel.slideInTime = 1.0f;
    panel.hiddenPosition = IntPoint(10, 40);
    panel.setState(Menu::kSlidingIn);
    panel.draw(canvas);  // sliding menus are drawn
    EXPECT_EQ((Rgba{0, 0, 255, 255}), pixelAt(target, 10, 40));
    // Drawing adds to what is on the surface, so the picture left by the sliding menu is wiped
    // before the next check.
    SDL_FillRect(target, nullptr, 0);
    panel.setState(Menu::kShown);
    panel.draw(canvas);
    EXPECT_EQ((Rgba{0, 0, 255, 255}), pixelAt(target, 49, 39));
    EXPECT_EQ((Rgba{0, 0, 255, 255}), pixelAt(target, 50, 40));
    EXPECT_EQ((Rgba{255, 0, 0, 255}), pixelAt(target, 48, 38));
    EXPECT_EQ((Rgba{255, 0, 0, 255}), pixelAt(target, 51, 41));
    EXPECT_EQ((Rgba{0, 0, 0, 255}), pixelAt(target, 52, 42));
    SDL_FreeSurface(target);
}

TEST_F(MenuTest, NestedMenusAddUpTheirPositionsAndDieWithTheirParent) {
    // Declared outside the block, so it is still there when the menus are destroyed at its end and
    // the probes write to it.
    int deaths = 0;
    {
        const char* pageName = "Tooltip page";
        Menu parent("Tooltip", nullptr, 410, 240);
        Menu* page = new Menu(pageName, &parent, 5, -7);
        EXPECT_EQ(pageName, page->name);  // the caller's text, not a copy
        EXPECT_EQ(&parent, page->menu);
        // Neither probe is kept or deleted here. One dies with the nested page and the other with
        // the parent, which gives the count of 2 after the block.
        new ProbeWidget(page, Rect{0, 0, 1, 1}, false, &deaths);
        new ProbeWidget(&parent, Rect{0, 0, 1, 1}, false, &deaths);
        EXPECT_EQ(415, page->absoluteX());
        EXPECT_EQ(233, page->absoluteY());
        // Moving only the parent changes the page's absolute position, so it is added up on
        // request and not stored: 410 + 5 = 415 before, 0 + 5 = 5 now.
        parent.currentPosition = IntPoint(0, 0);
        EXPECT_EQ(5, page->absoluteX());
        // A menu is hit where any of its children is.
        EXPECT_TRUE(parent.contains(5, -7));
        // The probes are one pixel wide, one at (0, 0) and one in the page at (5, -7). Two pixels
        // to the right of the latter there is nothing, so the menu has no area beyond its
        // children.
        EXPECT_FALSE(parent.contains(7, -7));
    }
    EXPECT_EQ(2, deaths);
}

// The images stand in the order off, on, down, with the dim one kept apart. A missing down image
// falls back to the on image's name; with no on image either, there is no down image at all.
TEST_F(MenuTest, AddButtonMakesAlphaImagesWithTheOnImageForAMissingDown) {
    struct Case {
        const char* on;
        const char* down;
        const char* dim;
        const char* expectedDown;  // null: no down image
    };
    const Case cases[] = {
        {"img60x30", nullptr, nullptr, "img60x30"},
        {"img60x30", "img10x10", "img64x32", "img10x10"},
        {nullptr, nullptr, nullptr, nullptr},
        {"img60x30", "", "", "img60x30"},
    };
    for (const Case& c : cases) {
        Menu panel("panel", nullptr, 0, 0);
        Button* button = panel.addButton(3, 4, "img40x20", c.on, c.down, c.dim, "go");
        ASSERT_NE(nullptr, button->images[0]);
        EXPECT_EQ(12, button->images[0]->typeId());
        EXPECT_STREQ("img40x20", button->images[0]->name.c_str());
        EXPECT_EQ(c.on != nullptr, button->images[1] != nullptr);
        if (c.expectedDown) {
            ASSERT_NE(nullptr, button->images[2]);
            EXPECT_NE(button->images[1], button->images[2]);  // a sprite of its own
            EXPECT_STREQ(c.expectedDown, button->images[2]->name.c_str());
        } else {
            EXPECT_EQ(nullptr, button->images[2]);
        }
        // The null test comes first so that the first character is never read through a null
        // pointer. A name with no characters counts as no image.
        EXPECT_EQ(c.dim && c.dim[0], button->dimImage != nullptr);
        EXPECT_EQ(3, button->x);
        EXPECT_STREQ("go", button->action.c_str());
        EXPECT_EQ(button, panel.child(0));
    }
}

TEST_F(MenuTest, PlainButtonsUseOpaqueImages) {
    Menu panel("Sidebar", nullptr, 95, 240);
    Button* button =
        panel.addPlainButton(-6, 41, "plain40x20", "plain60x30", nullptr, nullptr, "menu");
    EXPECT_EQ(11, button->images[0]->typeId());
    EXPECT_EQ(11, button->images[2]->typeId());
    // The fallback from down to on works for opaque images too, since no down name was passed.
    EXPECT_STREQ("plain60x30", button->images[2]->name.c_str());
    // The width is that of the off image, 40 and not 60, and it is known without the panel ever
    // being shown.
    EXPECT_EQ(40, button->bounds.w);
}

TEST_F(MenuTest, SmallButtonHasTheSmallImagesAndADarkCaptionAbove) {
    Menu panel("New Path", nullptr, 410, 240);
    const char* caption = "CANCEL";
    Button* button = panel.addSmallButton(-75, 50, caption, "hide new path dialog");
    EXPECT_STREQ("buttonSmallOff", button->images[0]->name.c_str());
    EXPECT_STREQ("buttonSmallOn", button->images[1]->name.c_str());
    EXPECT_STREQ("buttonSmallDown", button->images[2]->name.c_str());
    EXPECT_STREQ("buttonSmallDim", button->dimImage->name.c_str());
    ASSERT_NE(nullptr, button->label);
    EXPECT_EQ(caption, button->label->text);
    EXPECT_EQ(3, button->labelFont);
    // The button sits at 410 - 75 = 335 and 240 + 50 = 290. The caption keeps that x but lies 5
    // higher, at 285.
    EXPECT_EQ(335, button->label->x);
    EXPECT_EQ(285, button->label->y);
}

// Index 3 is the one that appears with both shell answers, and it picks a different picture for
// each. An index outside 0 to 3 gives null and adds no child, so callers have to check the result.
TEST_F(MenuTest, BackgroundsPickTheirPictureAndTheAdvertisementPanelFollowsThePortal) {
    struct Case {
        int index;
        int standalone;
        const char* image;  // null: no background
    };
    const Case cases[] = {
        {0, 1, "dialogSmall"}, {1, 1, "menuDialog"}, {2, 0, "dialog"}, {3, 1, "AdBG"},
        {3, 0, "AdBGOnline"},  {4, 1, nullptr},      {-1, 1, nullptr},
    };
    // The shell's side as the menus see it.
    struct FakeShell : ShellLink {
        void gameStarted() override {}
        void windowMessage(platform::WindowHandle, uint32_t, platform::WParam,
                           platform::LParam) override {}
        bool standalone() const override { return alone; }
        bool alone = true;
    } shell;
    // Declared after the shell, so it is destroyed first, while the shell it points to still
    // exists.
    ScopedSlot link(setShellLink, &shell);
    for (const Case& c : cases) {
        // The shell is already linked, so changing it here is enough; the answer is asked for when
        // addBackground runs.
        shell.alone = c.standalone != 0;
        Menu panel("AdCommon", nullptr, 410, 240);
        Button* background = panel.addBackground(c.index);
        if (!c.image) {
            EXPECT_EQ(nullptr, background) << c.index;
            EXPECT_EQ(0, panel.childCount());
            continue;
        }
        ASSERT_NE(nullptr, background) << c.index;
        EXPECT_STREQ(c.image, background->images[0]->name.c_str());
        EXPECT_EQ(nullptr, background->images[1]);
        EXPECT_EQ(nullptr, background->images[2]);
        EXPECT_EQ(nullptr, background->dimImage);
        EXPECT_STREQ("placeholder text", background->action.c_str());
        EXPECT_EQ(0, background->x);
        EXPECT_EQ(0, background->y);
    }
}

// The text is split at each newline and empty pieces are kept, so a trailing newline adds an empty
// last line: "a\n\nb\n" makes four widgets. Lines are 45 apart starting at -50, so the second lies
// at -5.
TEST_F(MenuTest, TextLinesAreOneInertTextWidgetPerLine) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one", {"one"}},
        {"first\nsecond", {"first", "second"}},
        {"a\n\nb\n", {"a", "", "b", ""}},
    };
    for (const Case& c : cases) {
        Menu panel("End Game", nullptr, 410, 240);
        panel.addTextLines(0, -50, 45, c.text);
        // This must stop the test on a mismatch, because the loop below uses the child index to
        // read c.lines.
        ASSERT_EQ(static_cast<int>(c.lines.size()), panel.childCount()) << c.text;
        for (int i = 0; i < panel.childCount(); ++i) {
            TextWidget* line = static_cast<TextWidget*>(panel.child(i));
            EXPECT_EQ(c.lines[i], line->text.c_str()) << c.text;
            EXPECT_EQ(0, line->x);
            EXPECT_EQ(-50 + 45 * i, line->y);
            EXPECT_EQ(0, line->action.length());
            // The point is the line's own position on the screen, 240 - 50 = 190 for the first
            // one. Even there it is not hit, so the text cannot get in the way of a click.
            EXPECT_FALSE(line->contains(410, 190 + 45 * i));
        }
    }
}

}  // namespace

// The engine without an App: every slot below it is unset and hands out its
// do-nothing filler, so menus, widgets and effects go on without a crash and
// nothing reaches the App.
TEST_F(MenuTest, EverySlotUnsetTakesPointerAndStateChangesWithoutAnApp) {
    a->hoverEvent = true;
    a->leaveEvent = true;
    menu->modal = true;
    menu->blocking = true;
    // Tracking is switched on so that the count checked at the end would rise if a dirty rectangle
    // did reach the App.
    app->dirtyTracking = true;
    {
        // Each guard empties one slot until the end of this block. The checks in here read app
        // directly, which still exists but is no longer reached through these slots.
        ScopedSlot<WidgetHost> widgets(nullptr);
        ScopedSlot<EffectHost> effects(nullptr);
        ScopedSlot<ScreenHost> screen(nullptr);
        ScopedSlot<ErrorBoxHost> errors(nullptr);
        ScopedSlot<ArchiveHolder> archive(nullptr);
        ScopedSlot<LoadRequests> requests(nullptr);
        ASSERT_EQ(nullptr, WidgetHost::filler());

        // Motion over "a" hovers it; its hover event goes nowhere.
        EXPECT_TRUE(menu->handleEvent(motionAt(kAX, kAY)));
        EXPECT_TRUE(a->hovered);
        // A click activates it; its action is sent and the click sounds.
        EXPECT_TRUE(menu->handleEvent(pressAt(kAX, kAY, kLeft, kLeft)));
        EXPECT_TRUE(menu->handleEvent(releaseAt(kAX, kAY, kLeft, 0)));
        // The sound still arrives because it does not travel through any of the emptied slots. The
        // hover and action events of "a" do, so they are missing from the log.
        EXPECT_EQ(std::vector<std::string>{"sound"}, app->log);
        // Leaving, hiding, sliding in and showing: the modal announcements go
        // nowhere, and showing takes the hover from a pointer at (0, 0).
        EXPECT_TRUE(menu->handleEvent(motionAt(kOutX, kOutY)));
        EXPECT_FALSE(a->hovered);
        menu->setState(Menu::kHidden);
        menu->setState(Menu::kSlidingIn);
        menu->setState(Menu::kShown);
        EXPECT_FALSE(a->hovered);
        EXPECT_EQ(std::vector<std::string>{"sound"}, app->log);

        // The other slots: no screen, no archive, nothing recorded or seen; a
        // loose emitter is deleted at once; world points go through a view of
        // the first size.
        EXPECT_EQ(nullptr, ScreenHost::instance()->screen());
        markDirty(CornerRect{1, 2, 3, 4});
        EXPECT_EQ(nullptr, gameArchive());
        noteLoadRequest(LoadRequests::kImage, "anything");
        SpoutDef spout("spout", nullptr);
        EffectHost::instance()->addEmitter(spout.newEmitter(1, 2));
        const IntPoint at = EffectHost::instance()->worldToScreen(Vec2(3.0f, -2.0f));
        // A view built with no arguments is the reference, so the test holds no pixel numbers that
        // a change of the starting size would break.
        const IntPoint expected = ViewTransform().worldToScreen(Vec2(3.0f, -2.0f));
        EXPECT_EQ(expected.x, at.x);
        EXPECT_EQ(expected.y, at.y);
        ErrorBoxHost::instance()->log("dropped");
        EXPECT_EQ(0u, app->dirtyCount());
    }
    // The guards put the App's fillers back.
    EXPECT_NE(nullptr, WidgetHost::filler());
    EXPECT_NE(nullptr, EffectHost::filler());
    EXPECT_NE(nullptr, ScreenHost::filler());
    EXPECT_NE(nullptr, ErrorBoxHost::filler());
    EXPECT_NE(nullptr, ArchiveHolder::filler());
    // This slot has no filler to put back, unlike the five above, so null is the restored value
    // here.
    EXPECT_EQ(nullptr, LoadRequests::filler());
}
