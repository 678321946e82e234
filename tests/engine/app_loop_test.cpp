// The main loop's passes: pacing on a fake clock, the fixed step, focus, quit
// and what the loop tells the shell and the game window.

#include "platform/clock.h"
#include "portal/portal_link.h"
#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"
#include "tests/support/frame_test_support.h"
#include "tests/support/scoped_slot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Read by fakeAppState whenever the App asks for the state, so a test sets it before running a
// pass. SetUp puts it back to true.
bool windowFocused = true;

// Without focus the mouse may still be over the window, so the answer keeps that bit; the loop
// must not take it for focus.
uint8_t fakeAppState() {
    return windowFocused ? (SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS)
                         : SDL_APPMOUSEFOCUS;
}

// The loop works through globals: the clock, the window handles, the saved procedure, the shell
// link and the state query. The fixture sets them before each test and clears the handles,
// procedure and query afterwards, so that no test sees another's windows.
class AppLoop : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Event drain;
        // Events already waiting in SDL's queue would be polled by the first pass and counted
        // among the test's own.
        while (SDL_PollEvent(&drain)) {
        }
        windowFocused = true;
        setAppStateQuery(fakeAppState);
        gameWindow = 0;
        shellWindow = 0;
        previousGameWindowProc = nullptr;
        recordedMessages().clear();
        shellInbox.clear();
        // Members are built before SetUp runs, so shellSlot is already in place when the portal
        // fills the link.
        connectPortal();
    }
    void TearDown() override {
        // Taken out again so that later tests do not get their focus from this file's flag.
        setAppStateQuery(nullptr);
        gameWindow = 0;
        shellWindow = 0;
        previousGameWindowProc = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Takes the event by value, because SDL_PushEvent needs the address of an event and the
    // helpers return temporaries.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }

    // Declared before clockSlot, which holds its address; members are destroyed in reverse order,
    // so the clock outlives the slot.
    platform::FakeClock clock{1000};
    ScopedSlot<platform::Clock> clockSlot{platform::setClock, &clock};
    // The portal fills the shell link as it connects.
    ScopedSlot<ShellLink> shellSlot{setShellLink, nullptr};
};

// The first pass waits the full 30. The second waits only for what the first frame left over: 10
// leaves 20, 29 leaves 1, and 30 or more leaves no wait at all.
TEST_F(AppLoop, PacingWaitsForThirtyMillisecondsBetweenFrames) {
    // How long the frame of each pass takes, and the wait that must come
    // before the next pass's frame.
    struct Case {
        uint32_t frameMs;
        std::vector<uint32_t> delaysAfterward;
    } cases[] = {
        {10, {30, 20}}, {50, {30}}, {30, {30}}, {29, {30, 1}}, {0, {30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameMs);
        // The fake clock is shared by the cases, so its list of waits must start empty for each.
        clock.clearDelays();
        RecordingApp app;
        app.onFrame = [&](RecordingApp&) { clock.advance(c.frameMs); };
        app.runPass();
        app.runPass();
        EXPECT_EQ(clock.delays(), c.delaysAfterward);
    }
}

TEST_F(AppLoop, ClockAdvancesByStepsNeverByWallTime) {
    RecordingApp app;
    app.onFrame = [&](RecordingApp&) { clock.advance(500); };
    float expected = 0.0f;
    for (int i = 0; i < 4; ++i) {
        app.runPass();
        // Added up step by step and not multiplied, so that rounding builds up as it does in
        // repeated additions.
        expected += 0.033f;
    }
    EXPECT_EQ(app.stepCount, 4);
    EXPECT_FLOAT_EQ(app.clock, expected);
    ASSERT_EQ(app.frames.size(), 4u);
    for (float dt : app.frames)
        EXPECT_FLOAT_EQ(dt, 0.033f);
}

TEST_F(AppLoop, UnfocusedPassRunsNoFrameButStillQueuesAndQuits) {
    windowFocused = false;
    RecordingApp app;
    app.inputEnabled = true;
    push(keyEvent(SDL_KEYDOWN, SDLK_a, KMOD_NONE));
    app.runPass();
    EXPECT_TRUE(app.frames.empty());
    EXPECT_EQ(app.stepCount, 0);
    EXPECT_EQ(app.clock, 0.0f);
    // Events are still polled and queued without focus; only the frame and the step are left out.
    EXPECT_EQ(app.events.size(), 1);
    push(quitEvent());
    // The loop has to end here although no frame runs, so the quit check cannot depend on drawing.
    app.run();  // ends after the pass that polled the quit
    EXPECT_TRUE(app.quit);
    EXPECT_TRUE(app.frames.empty());
    app.takeEvents();
}

TEST_F(AppLoop, MotionIsResetAtEveryPass) {
    RecordingApp app;
    app.inputEnabled = true;
    push(motionEvent(10, 10, 10, 10));
    push(motionEvent(14, 13, 4, 3));
    std::vector<int> seen;
    app.onFrame = [&](RecordingApp& a) {
        seen.push_back(a.motionX);
        seen.push_back(a.motionY);
    };
    app.runPass();
    app.runPass();
    // The first pass sees the last step, from 10, 10 to 14, 13. The second polls no motion and
    // must see zeros, not the old 4 and 3.
    EXPECT_EQ(seen, (std::vector<int>{4, 3, 0, 0}));
    EXPECT_EQ(app.takeEvents().size(), 2u);
}

TEST_F(AppLoop, ThePassThatQuitsStillDraws) {
    struct Case {
        const char* how;
        bool byQuitEvent;
    } cases[] = {{"window closed", true}, {"game sets quit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RecordingApp app;
        int passes = 0;
        app.onFrame = [&](RecordingApp& a) {
            ++passes;
            if (passes == 3 && !c.byQuitEvent)
                a.quit = true;
        };
        // The quit event is pushed during the second frame, so the third pass polls it and still
        // draws. When the game sets quit itself, it does so in the third frame. Both ways give 3
        // passes.
        if (c.byQuitEvent) {
            app.onFrame = [&](RecordingApp&) {
                ++passes;
                if (passes == 2)
                    push(quitEvent());
            };
        }
        app.run();
        EXPECT_EQ(passes, 3);
        EXPECT_EQ(app.stepCount, 3);
    }
}

TEST_F(AppLoop, RunTellsTheShellAndSignalsReady) {
    platform::WindowHandle shell = platform::createWindow(recordingProc);
    platform::WindowHandle game = platform::createWindow(recordingProc);
    ASSERT_NE(shell, 0u);
    ASSERT_NE(game, 0u);
    shellWindow = shell;
    gameWindow = game;
    platform::AutoResetEvent ready;
    appReadyEvent = &ready;

    RecordingApp app;
    app.onFrame = [&](RecordingApp& a) { a.quit = true; };
    app.run();
    // The event is a local, so the global pointer must not outlive it; the second run below then
    // has no event to signal.
    appReadyEvent = nullptr;

    // A timeout of zero does not wait, so the signal must already have been given when run
    // returns.
    EXPECT_TRUE(ready.waitFor(0));
    EXPECT_EQ(platform::windowProc(game), gameWindowProc);
    EXPECT_EQ(previousGameWindowProc, recordingProc);
    std::vector<RecordedMessage> toShell = recordedFor(shell);
    ASSERT_EQ(toShell.size(), 1u);
    EXPECT_EQ(toShell[0].message, 11036u);
    EXPECT_EQ(toShell[0].wParam, 0u);
    EXPECT_EQ(toShell[0].lParam, 0);

    // A second run does not put the procedure on top of itself.
    app.quit = false;
    // If the procedure were installed twice, the saved previous one would be gameWindowProc
    // itself, and forwarding a message would never end.
    app.run();
    EXPECT_EQ(previousGameWindowProc, recordingProc);

    platform::destroyWindow(game);
    platform::destroyWindow(shell);
}

// The game window's previous procedure, which looks at the shell's queue when
// the close reaches it.
bool shellHeardEndFirst = false;
// A window procedure gets no test object, so the shell's handle and the result pass through these
// globals.
platform::WindowHandle shellUnderTest = 0;

// Shows the order of two messages on different windows: if the shell has recorded 11035 by the
// time the close gets here, it was told first. Everything is then passed to recordingProc, so the
// close is recorded as well.
platform::LResult closeWatchingProc(platform::WindowHandle window, uint32_t message,
                                    platform::WParam wParam, platform::LParam lParam) {
    if (message == platform::kMessageClose) {
        platform::pumpMessages();  // delivers what was posted to the shell so far
        for (const RecordedMessage& m : recordedFor(shellUnderTest))
            if (m.message == 11035)
                shellHeardEndFirst = true;
    }
    return recordingProc(window, message, wParam, lParam);
}

TEST_F(AppLoop, ClosingTheWindowTellsTheShellBeforeThePreviousProcedure) {
    platform::WindowHandle shell = platform::createWindow(recordingProc);
    platform::WindowHandle game = platform::createWindow(closeWatchingProc);
    shellUnderTest = shell;
    shellHeardEndFirst = false;
    shellWindow = shell;
    gameWindow = game;

    RecordingApp app;
    push(quitEvent());
    app.run();
    // Delivers what is still queued, so that a second 11035 would show up in the count below.
    platform::pumpMessages();

    EXPECT_TRUE(app.quit);
    EXPECT_TRUE(shellHeardEndFirst);
    std::vector<RecordedMessage> atGame = recordedFor(game);
    ASSERT_EQ(atGame.size(), 1u);
    EXPECT_EQ(atGame[0].message, platform::kMessageClose);
    int ends = 0;
    for (const RecordedMessage& m : recordedFor(shell))
        ends += m.message == 11035;
    EXPECT_EQ(ends, 1);

    platform::destroyWindow(game);
    platform::destroyWindow(shell);
}

// The message must be handled before the first frame, which already finds one held in the inbox.
// Nothing takes it out, so the second frame finds one too, and not two.
TEST_F(AppLoop, MessagesForTheGameWindowAreHandledWhileTheLoopPolls) {
    platform::WindowHandle game = platform::createWindow(recordingProc);
    gameWindow = game;
    RecordingApp app;
    std::vector<int> heldAtFrame;
    app.onFrame = [&](RecordingApp& a) {
        heldAtFrame.push_back(shellInbox.count());
        if (heldAtFrame.size() == 2)
            a.quit = true;
    };
    // Posted before the loop starts: the loop's own procedure is in place by
    // the time the first pass pumps it.
    platform::postMessage(game, kMsgMovieClicked, 0, 0);
    app.run();
    EXPECT_EQ(heldAtFrame, (std::vector<int>{1, 1}));
    platform::destroyWindow(game);
}

}  // namespace
