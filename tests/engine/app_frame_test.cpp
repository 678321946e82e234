// The App's own bookkeeping: the dirty list, the singleton and the homes it
// fills for the layers below, the play field it owns, the choice of a
// full-screen mode and the relay of the main thread.

#include "engine/core/string.h"
#include "engine/files/error_box.h"
#include "engine/files/resource_archive.h"
#include "engine/fx/effect_host.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/screen_host.h"
#include "engine/playfield_base.h"
#include "engine/ui/widget_host.h"
#include "tests/support/frame_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

// Compares corner positions, so right and bottom are coordinates and not a width and height.
bool sameRect(const CornerRect& r, int left, int top, int right, int bottom) {
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

// The add that would make the list 2048 long replaces it with one whole-screen rectangle, and
// later adds are appended after that one. So 2049 adds leave 2 entries, 4094 leave 1 + 2046 =
// 2047, and the 4095th collapses the list again.
TEST(AppDirtyRects, TheListCollapsesToTheWholeScreenAtItsLimit) {
    struct Case {
        int adds;
        unsigned count;
        bool collapsed;  // the first rectangle is the whole screen
    } cases[] = {
        {0, 0, false},   {1, 1, false},      {2047, 2047, false}, {2048, 1, true},
        {2049, 2, true}, {4094, 2047, true}, {4095, 1, true},     {4096, 2, true},
    };
    std::unique_ptr<RecordingApp> app(new RecordingApp);
    app->dirtyTracking = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adds);
        // One App serves all the cases, so the list must be emptied or the adds of earlier cases
        // would count towards the limit.
        app->clearDirty();
        // The remainder keeps the rectangles on the 640-wide screen: the largest left edge is 599,
        // which gives a right edge of 609.
        for (int i = 0; i < c.adds; ++i)
            app->addDirtyRect(CornerRect{i % 600, 3, i % 600 + 10, 13});
        EXPECT_EQ(app->dirtyCount(), c.count);
        // An empty list has no first rectangle to look at.
        if (c.count == 0)
            continue;
        EXPECT_EQ(sameRect(app->dirtyRects()[0], 0, 0, 640, 480), c.collapsed);
        if (!c.collapsed) {
            EXPECT_TRUE(sameRect(app->dirtyRects()[0], 0, 3, 10, 13));
        }
        const CornerRect& last = app->dirtyRects()[c.count - 1];
        if (c.count > 1) {
            // The newest rectangle must survive at the end of the list even after a collapse. With
            // 2049 adds, i is 2048 and 2048 % 600 is 248, so the last entry runs from 248 to 258.
            int i = c.adds - 1;
            EXPECT_TRUE(sameRect(last, i % 600, 3, i % 600 + 10, 13));
        }
    }
}

TEST(AppDirtyRects, NothingIsRecordedWhileTrackingIsOff) {
    RecordingApp app;
    app.addDirtyRect(CornerRect{1, 2, 3, 4});
    EXPECT_EQ(app.dirtyCount(), 0u);
    app.dirtyTracking = true;
    app.addDirtyRect(CornerRect{1, 2, 3, 4});
    ASSERT_EQ(app.dirtyCount(), 1u);
    EXPECT_TRUE(sameRect(app.dirtyRects()[0], 1, 2, 3, 4));
    // Marking everything replaces what was recorded: the count stays at 1 and does not become 2.
    app.markAllDirty();
    ASSERT_EQ(app.dirtyCount(), 1u);
    EXPECT_TRUE(sameRect(app.dirtyRects()[0], 0, 0, 640, 480));
    // markAllDirty works whether tracking is on or off.
    app.dirtyTracking = false;
    app.clearDirty();
    app.markAllDirty();
    EXPECT_EQ(app.dirtyCount(), 1u);
}

// A play field that counts its deletions.
int playfieldsDeleted = 0;
class CountingPlayfield : public PlayfieldBase {
public:
    // The base destructor is virtual, so a deletion through a PlayfieldBase pointer is counted as
    // well.
    ~CountingPlayfield() override { ++playfieldsDeleted; }
};

// The App owns the play field handed to it. Replacing it deletes the old one, and destroying the
// App deletes the current one, which gives the counts 1 and then 2.
TEST(AppOwnership, ThePlayFieldAndEffectLayerGoWithTheApp) {
    // The counter is a global, so it starts from zero here whatever ran before.
    playfieldsDeleted = 0;
    App* app = new RecordingApp;
    EXPECT_NE(app->effectLayer(), nullptr);
    EXPECT_EQ(app->effectLayer(), app->effects.get());
    EXPECT_EQ(app->playfield(), nullptr);
    CountingPlayfield* first = new CountingPlayfield;
    EXPECT_NE(first->effectLayer(), nullptr);  // the play has its own effect layer
    app->setPlayfield(first);
    // Treating this as a replacement would delete the very object the App goes on holding.
    app->setPlayfield(first);  // the same one again is not a replacement
    EXPECT_EQ(playfieldsDeleted, 0);
    app->setPlayfield(new CountingPlayfield);
    EXPECT_EQ(playfieldsDeleted, 1);
    App::setInstance(app);
    EXPECT_TRUE(App::exists());
    EXPECT_EQ(App::instance(), app);
    // This deletes the App made with new above, so the pointer must not be used or deleted
    // afterwards.
    App::destroyInstance();
    EXPECT_EQ(playfieldsDeleted, 2);
    EXPECT_FALSE(App::exists());
    EXPECT_EQ(App::instance(), nullptr);
}

// True when every home below the App is filled; false when none is.
bool homesFilled() {
    // The first home gives the answer and the other four are compared with it, so a half-filled
    // set fails the test that called, whatever is returned.
    const bool filled = ErrorBoxHost::filler() != nullptr;
    EXPECT_EQ(ArchiveHolder::filler() != nullptr, filled);
    EXPECT_EQ(ScreenHost::filler() != nullptr, filled);
    EXPECT_EQ(EffectHost::filler() != nullptr, filled);
    EXPECT_EQ(WidgetHost::filler() != nullptr, filled);
    return filled;
}

TEST(AppHomes, AreFilledExactlyWhileThereIsAnApp) {
    // The instance is shared by the whole process; an App left registered by an earlier test would
    // make the checks below meaningless.
    ASSERT_FALSE(App::exists());
    EXPECT_FALSE(homesFilled());
    EXPECT_EQ(gameArchive(), nullptr);
    markDirty(CornerRect{1, 2, 3, 4});  // no host: nothing to record, no crash

    App* app = new RecordingApp;
    App::setInstance(app);
    EXPECT_TRUE(homesFilled());
    // Taking the App out of its place empties the homes but does not delete it, which is why the
    // same object can be registered again two lines further on.
    App::setInstance(nullptr);
    EXPECT_FALSE(homesFilled());
    App::setInstance(app);
    App::destroyInstance();
    EXPECT_FALSE(homesFilled());
}

// Calls made through the homes must land in this very App: its dirty list, archive, effect layer,
// view, event handlers and pointer state.
TEST(AppHomes, ReachTheAppInPlace) {
    RecordingApp app;
    App::setInstance(&app);
    // Recording is off in a new App, and the rectangle sent through the home would be dropped.
    app.dirtyTracking = true;
    markDirty(CornerRect{5, 6, 7, 8});
    ASSERT_EQ(app.dirtyCount(), 1u);
    EXPECT_TRUE(sameRect(app.dirtyRects()[0], 5, 6, 7, 8));
    EXPECT_EQ(ScreenHost::instance()->screen(), nullptr);

    ArchiveChain archive(static_cast<ResourceArchive*>(nullptr));
    app.archive = &archive;
    EXPECT_EQ(gameArchive(), &archive);
    // The chain is declared after the App and so is destroyed before it; the App must not keep its
    // address.
    app.archive = nullptr;

    SpoutDef spout("spout", nullptr);
    SpoutEmitter* emitter = spout.newEmitter(1, 2);
    EffectHost::instance()->addEmitter(emitter);
    ASSERT_EQ(app.effectLayer()->emitterCount(), 1);
    EXPECT_EQ(app.effectLayer()->emitter(0), emitter);
    app.effectLayer()->clear();  // before the spout it runs goes
    const Vec2 world(3.0f, -2.0f);
    // The expected point comes from the App's own view, so the test holds whatever scale and
    // origin the view has.
    const IntPoint expected = app.view.worldToScreen(world);
    const IntPoint got = EffectHost::instance()->worldToScreen(world);
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);

    WidgetHost* widgets = WidgetHost::instance();
    EXPECT_TRUE(widgets->handleEvent(String("modal menu enters")));  // the game's override
    EXPECT_EQ(app.namedEvents, std::vector<std::string>{"modal menu enters"});
    EXPECT_FALSE(widgets->handleHoverEvent(String("x")));
    // The pointer and buttons are set after the host was fetched, so the host has to read the
    // App's present values.
    app.mouseX = 17;
    app.mouseY = 23;
    app.heldButtons = InputEvent::kButtonRight;
    EXPECT_EQ(widgets->pointer().x, 17);
    EXPECT_EQ(widgets->pointer().y, 23);
    EXPECT_TRUE(widgets->isButtonHeld(InputEvent::kButtonRight));
    EXPECT_FALSE(widgets->isButtonHeld(InputEvent::kButtonLeft));
    // The App lives on the stack, so it is only unregistered; destroyInstance would try to delete
    // it. It must be done before the App goes out of scope, or the homes would point at a dead
    // object.
    App::setInstance(nullptr);
}

// Without video both calls must return quietly, and the request for full screen must not leave the
// flag set.
TEST(AppVideoless, FlipAndTheFullScreenSwitchNeedAScreen) {
    App app;
    app.flip();
    app.setFullScreen(true);
    EXPECT_FALSE(app.fullScreen);
    EXPECT_EQ(app.screen(), nullptr);
    EXPECT_EQ(app.backBuffer(), nullptr);
}

// The defaults describe a colour mode that is not interlaced, so a case spells out only the trait
// it is about.
platform::DisplayMode mode(int w, int h, int bits, bool gray = false, bool interlaced = false) {
    platform::DisplayMode m;
    m.width = w;
    m.height = h;
    m.bitsPerPixel = bits;
    m.grayscale = gray;
    m.interlaced = interlaced;
    return m;
}

bool acceptAll(const platform::DisplayMode&) {
    return true;
}
// Plays a display that turns down one depth, which forces the choice to fall to another mode in
// the list.
bool refuse16(const platform::DisplayMode& m) {
    return m.bitsPerPixel != 16;
}

// At the exact size asked for, 32 bits comes first, then 16 and 15 both ahead of 24; depths of 8
// and less are not taken. An equal mode later in the list does not replace the one already chosen.
TEST(AppDisplayMode, BestModeFollowsTheDepthOrder) {
    struct Case {
        const char* what;
        std::vector<platform::DisplayMode> modes;
        bool (*accept)(const platform::DisplayMode&);
        // An index into modes, or -1 when no mode will do.
        int best;
    } cases[] = {
        {"none", {}, acceptAll, -1},
        {"wrong sizes only", {mode(800, 600, 32), mode(640, 400, 32)}, acceptAll, -1},
        {"too shallow", {mode(640, 480, 8), mode(640, 480, 4)}, acceptAll, -1},
        {"32 beats 16", {mode(640, 480, 16), mode(640, 480, 32)}, acceptAll, 1},
        {"16 beats 24", {mode(640, 480, 24), mode(640, 480, 16)}, acceptAll, 1},
        {"15 beats 24", {mode(640, 480, 24), mode(640, 480, 15)}, acceptAll, 1},
        {"24 does not beat 16", {mode(640, 480, 16), mode(640, 480, 24)}, acceptAll, 0},
        {"32 stays", {mode(640, 480, 32), mode(640, 480, 16), mode(640, 480, 24)}, acceptAll, 0},
        {"first of equals",
         {mode(640, 480, 16), mode(640, 480, 15), mode(640, 480, 16)},
         acceptAll,
         0},
        {"first 32 of two",
         {mode(640, 480, 24), mode(640, 480, 32), mode(640, 480, 32)},
         acceptAll,
         1},
        {"grayscale skipped", {mode(640, 480, 16), mode(640, 480, 32, true)}, acceptAll, 0},
        {"interlaced skipped", {mode(640, 480, 24), mode(640, 480, 16, false, true)}, acceptAll, 0},
        {"grayscale first can be beaten",
         {mode(640, 480, 16, true), mode(640, 480, 32)},
         acceptAll,
         1},
        {"refused by the display", {mode(640, 480, 16), mode(640, 480, 24)}, refuse16, 1},
        {"only refused", {mode(640, 480, 16)}, refuse16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bestDisplayMode(c.modes, 640, 480, c.accept), c.best);
    }
}

// The relay: a stand-in application thread owns the game window and records
// what reaches it, as a window message or as a thread message.
TEST(AppRelay, MessagesBelowTheUserRangeGoToTheApplicationThread) {
    // Tells the test's thread that gameWindow is set; relaying before that would have no window to
    // send to.
    std::promise<void> windowReady;
    std::vector<uint32_t> threadMessages;
    std::vector<uint32_t> windowMessages;
    // It lies in the range that goes to the window, so it travels the same path as the messages
    // under test and arrives after them.
    const uint32_t kStop = 0x0500;

    platform::Thread app;
    app.start([&] {
        // Created on this thread, because this is the thread that must receive the window's
        // messages.
        platform::WindowHandle window = platform::createWindow(recordingProc);
        gameWindow = window;
        windowReady.set_value();
        for (bool done = false; !done;) {
            platform::waitMessage(1000);
            platform::Message m;
            // One wake may stand for several messages, so the queue is emptied before waiting
            // again. The stop message ends only the outer loop, after the queue has been drained.
            while (platform::peekMessage(m)) {
                if (m.window == 0) {
                    threadMessages.push_back(m.message);
                } else {
                    windowMessages.push_back(m.message);
                    if (m.message == kStop)
                        done = true;
                }
            }
        }
        platform::destroyWindow(window);
    });
    windowReady.get_future().wait();

    const platform::ThreadId self = platform::currentThreadId();
    // 0x03FF and 0x0400 are the two sides of the border: the first must arrive as a thread
    // message, the second as a window message.
    const uint32_t posted[] = {0x0100, 0x0400, 0x03FF, 0x0002, 11035, 0x0401, kStop};
    // The messages wait in this thread's own queue, which is where the relay picks them up.
    for (uint32_t m : posted)
        platform::postThreadMessage(self, m, 1, 2);
    relayMessages(app);  // returns once the application thread has ended
    // The vectors are filled by the other thread without a lock, so they may be read only after
    // the join.
    app.join();
    gameWindow = 0;

    EXPECT_EQ(threadMessages, (std::vector<uint32_t>{0x0100, 0x03FF, 0x0002}));
    EXPECT_EQ(windowMessages, (std::vector<uint32_t>{0x0400, 11035, 0x0401, kStop}));
}

}  // namespace

namespace {

class AppVideo : public ::testing::Test {
protected:
    // The last argument of 0 keeps a driver already chosen in the environment; the dummy one is
    // only the default.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 0); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(AppVideo, WindowModeGivesADrawableScreenAndBackBuffer) {
    RecordingApp app;
    app.initVideo(640, 480, false);
    ASSERT_NE(app.screen(), nullptr) << SDL_GetError();
    ASSERT_NE(app.backBuffer(), nullptr);
    EXPECT_EQ(app.screen()->w, 640);
    EXPECT_EQ(app.screen()->h, 480);
    // A palettised screen cannot be drawn on by the blitters.
    EXPECT_GT(app.screen()->format->BitsPerPixel, 8);
    EXPECT_EQ(app.backBuffer()->w, 640);
    EXPECT_EQ(app.backBuffer()->format->BitsPerPixel, app.screen()->format->BitsPerPixel);
    EXPECT_FALSE(app.fullScreen);
    // The App must drop its back buffer at shutdown and not keep a pointer to a freed surface.
    app.shutdown();
    EXPECT_EQ(app.backBuffer(), nullptr);
}

// Each step names the wanted state and whether it differs from the state before, starting from a
// window. Asking twice for the same state must change nothing.
TEST_F(AppVideo, FullScreenSwitchesOnlyOnAChange) {
    RecordingApp app;
    app.initVideo(640, 480, false);
    ASSERT_NE(app.screen(), nullptr) << SDL_GetError();

    struct Step {
        bool on;
        bool switches;
    } steps[] = {{false, false}, {true, true}, {true, false}, {false, true}, {false, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.on ? "on" : "off") + (s.switches ? " switches" : " stays"));
        // Set before every step, so that a cleared flag can only come from a real switch.
        app.backdropValid = true;
        SDL_Surface* before = app.backBuffer();
        app.setFullScreen(s.on);
        EXPECT_EQ(app.fullScreen, s.on);
        EXPECT_EQ(app.backdropValid, !s.switches);
        ASSERT_NE(app.screen(), nullptr);
        ASSERT_NE(app.backBuffer(), nullptr);
        // Without a switch the back buffer must be the same surface, not a new one of the same
        // size.
        if (!s.switches) {
            EXPECT_EQ(app.backBuffer(), before);
        }
        EXPECT_EQ(app.screen()->w, 640);
        EXPECT_EQ(app.screen()->h, 480);
        EXPECT_GT(app.screen()->format->BitsPerPixel, 8);
        // Asks SDL's own surface flags, so the App's fullScreen field cannot pass while the screen
        // is in the other state.
        EXPECT_EQ((app.screen()->flags & SDL_FULLSCREEN) != 0, s.on);
    }
    // The desktop's mode was kept at the first switch to full screen.
    EXPECT_GT(app.savedDesktopMode.width, 0);
    app.shutdown();
}

}  // namespace
