// How SDL's events become the App's input events, named events and quit.

#include "tests/support/frame_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Taken = RecordingApp::Taken;

// A new RecordingApp has input switched off and would drop the events. The caller owns the App
// returned.
RecordingApp* enabledApp() {
    RecordingApp* app = new RecordingApp;
    app->inputEnabled = true;
    return app;
}

TEST(AppInput, ClickGivesDownThenUpWithHeldMask) {
    std::unique_ptr<RecordingApp> app(enabledApp());
    // The held mask is updated before the event is queued: the press already carries its own bit
    // (held 1) and the release no longer does (held 0).
    app->translateEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
    EXPECT_TRUE(app->isButtonHeld(1));
    app->translateEvent(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 101, 202));
    // kind, x, y, dx, dy, key, modifiers, button, held
    EXPECT_EQ(app->takeEvents(), (std::vector<Taken>{{1, 100, 200, 0, 0, 0, 0, 1, 1},
                                                     {2, 101, 202, 0, 0, 0, 0, 1, 0}}));
    // Button events move the remembered pointer too, so it stands at the place of the release
    // without a motion event.
    EXPECT_EQ(app->mouseX, 101);
    EXPECT_EQ(app->mouseY, 202);
    EXPECT_FALSE(app->isButtonHeld(1));
}

// The wheel arrives as buttons, with up as 16 and down as 8. A button without a bit still gives
// its down and up events, only with button 0.
TEST(AppInput, ButtonNumbersMapToBits) {
    struct Case {
        Uint8 sdlButton;
        int bit;
    } cases[] = {
        {SDL_BUTTON_LEFT, 1},
        {SDL_BUTTON_MIDDLE, 2},
        {SDL_BUTTON_RIGHT, 4},
        {SDL_BUTTON_WHEELUP, 16},
        {SDL_BUTTON_WHEELDOWN, 8},
        {6, 0},
        {7, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sdlButton));
        std::unique_ptr<RecordingApp> app(enabledApp());
        // No button in the table maps to 32, so a press must add to it and a release must take
        // away only its own bit. For the right button the mask goes 32, 36, 32.
        app->heldButtons = 32;  // something already held stays held
        app->translateEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, c.sdlButton, 5, 6));
        std::vector<Taken> down = app->takeEvents();
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].kind, 1);
        EXPECT_EQ(down[0].button, c.bit);
        EXPECT_EQ(down[0].heldButtons, 32 | c.bit);
        app->translateEvent(buttonEvent(SDL_MOUSEBUTTONUP, c.sdlButton, 5, 6));
        std::vector<Taken> up = app->takeEvents();
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].kind, 2);
        EXPECT_EQ(up[0].button, c.bit);
        EXPECT_EQ(up[0].heldButtons, 32);
    }
}

// Left and right keys share a bit, so both shifts together still give 1, and a state with no bit
// of its own gives 0. Left shift, right control and caps lock give 1 + 2 + 32 = 35.
TEST(AppInput, ModifierStateMapsToBits) {
    struct Case {
        int mod;
        int bits;
    } cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, 1},
        {KMOD_RSHIFT, 1},
        {KMOD_LCTRL, 2},
        {KMOD_RCTRL, 2},
        {KMOD_LALT, 4},
        {KMOD_RALT, 4},
        {KMOD_LMETA, 8},
        {KMOD_RMETA, 8},
        {KMOD_NUM, 16},
        {KMOD_CAPS, 32},
        {KMOD_MODE, 0},
        {KMOD_LSHIFT | KMOD_RCTRL | KMOD_CAPS, 1 | 2 | 32},
        {KMOD_LSHIFT | KMOD_RSHIFT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mod);
        std::unique_ptr<RecordingApp> app(enabledApp());
        app->translateEvent(keyEvent(SDL_KEYDOWN, SDLK_a, static_cast<SDLMod>(c.mod)));
        app->translateEvent(keyEvent(SDL_KEYUP, SDLK_a, static_cast<SDLMod>(c.mod)));
        std::vector<Taken> got = app->takeEvents();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].kind, 4);
        EXPECT_EQ(got[1].kind, 5);
        // The release must carry the modifiers as well, since each event takes them from its own
        // SDL event.
        for (const Taken& t : got) {
            EXPECT_EQ(t.modifiers, c.bits);
            EXPECT_EQ(t.key, static_cast<int>(SDLK_a));
        }
    }
}

// Either Alt key will do and further modifiers do not matter, but F4 without Alt, or Alt with
// another key, is ordinary input.
TEST(AppInput, AltF4QuitsAndQueuesNothing) {
    struct Case {
        SDLKey key;
        int mod;
        bool quits;
    } cases[] = {
        {SDLK_F4, KMOD_LALT, true},  {SDLK_F4, KMOD_RALT | KMOD_LSHIFT, true},
        {SDLK_F4, KMOD_NONE, false}, {SDLK_F4, KMOD_LCTRL, false},
        {SDLK_F3, KMOD_LALT, false},
    };
    for (const Case& c : cases) {
        // The modifier values used here are below 1000, so the key and the modifiers can be read
        // apart in a failure.
        SCOPED_TRACE(static_cast<int>(c.key) * 1000 + c.mod);
        std::unique_ptr<RecordingApp> app(enabledApp());
        app->translateEvent(keyEvent(SDL_KEYDOWN, c.key, static_cast<SDLMod>(c.mod)));
        EXPECT_EQ(app->quit, c.quits);
        std::vector<Taken> got = app->takeEvents();
        // The combination is used up by quitting; the game must not see it as a key press as well.
        if (c.quits) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].key, static_cast<int>(c.key));
        }
    }
}

// A key event has no position of its own, so it takes the App's last pointer and held mask.
TEST(AppInput, KeyEventsCarryLastPointerAndHeldButtons) {
    std::unique_ptr<RecordingApp> app(enabledApp());
    app->translateEvent(motionEvent(40, 50, 3, 4));
    app->translateEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 41, 52));
    app->translateEvent(keyEvent(SDL_KEYDOWN, SDLK_UP, KMOD_LSHIFT));
    app->translateEvent(keyEvent(SDL_KEYUP, SDLK_UP, KMOD_NONE));
    std::vector<Taken> got = app->takeEvents();
    ASSERT_EQ(got.size(), 4u);
    // The position is that of the button press, 41 and 52, not of the earlier motion, and the held
    // mask is 4 for the right button. The steps dx and dy stay 0 even though the motion had 3 and
    // 4, and 273 is SDLK_UP.
    EXPECT_EQ(got[2], (Taken{4, 41, 52, 0, 0, 273, 1, 0, 4}));
    EXPECT_EQ(got[3], (Taken{5, 41, 52, 0, 0, 273, 0, 0, 4}));
}

// Four motions give four events, with none merged, and each keeps the relative step SDL reported.
// The App's own motion is worked out from positions: the last move goes from 15, 18 to 3, 30,
// which is -12, 12 while SDL says -7, 9.
TEST(AppInput, EveryMotionIsItsOwnEventAndMotionIsTheLastStep) {
    std::unique_ptr<RecordingApp> app(enabledApp());
    struct Move {
        Uint16 x, y;
        Sint16 relX, relY;
        int motionX, motionY;
    } moves[] = {
        {10, 20, 10, 20, 10, 20},
        {15, 18, 5, -2, 5, -2},
        {15, 18, 0, 0, 0, 0},
        {3, 30, -7, 9, -12, 12},  // motion follows the positions, dx/dy SDL's own
    };
    for (const Move& m : moves)
        app->translateEvent(motionEvent(m.x, m.y, m.relX, m.relY));
    std::vector<Taken> got = app->takeEvents();
    ASSERT_EQ(got.size(), 4u);
    // No key or modifier may leak into a motion event, so both are checked as 0 along with the
    // positions.
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, 0);
        EXPECT_EQ(got[i].x, moves[i].x);
        EXPECT_EQ(got[i].y, moves[i].y);
        EXPECT_EQ(got[i].dx, moves[i].relX);
        EXPECT_EQ(got[i].dy, moves[i].relY);
        EXPECT_EQ(got[i].key, 0);
        EXPECT_EQ(got[i].modifiers, 0);
    }
    // Only the last step counts. A running sum over the four moves would give 3 and 30 here.
    EXPECT_EQ(app->motionX, moves[3].motionX);
    EXPECT_EQ(app->motionY, moves[3].motionY);
}

TEST(AppInput, DisabledInputDropsInputButKeepsFocusAndQuit) {
    // The handle is a global shared with other tests; at zero there is no game window, and only
    // the App's own state is looked at.
    gameWindow = 0;
    RecordingApp app;  // inputEnabled is off, as before loading has finished
    SDL_Event dropped[] = {
        keyEvent(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE),
        keyEvent(SDL_KEYUP, SDLK_SPACE, KMOD_NONE),
        keyEvent(SDL_KEYDOWN, SDLK_F4, KMOD_LALT),
        buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40),
        buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40),
        motionEvent(70, 80, 70, 80),
    };
    // Dropping means more than an empty queue: the pointer, the motion and the held mask must not
    // move either, or the first event after enabling would start from stale state.
    for (const SDL_Event& e : dropped)
        app.translateEvent(e);
    EXPECT_TRUE(app.takeEvents().empty());
    EXPECT_EQ(app.mouseX, 0);
    EXPECT_EQ(app.mouseY, 0);
    EXPECT_EQ(app.motionX, 0);
    EXPECT_EQ(app.heldButtons, 0);
    EXPECT_FALSE(app.quit);  // Alt+F4 is input too

    // The first argument is gain, so this is a loss followed by a gain, and the names must come
    // out in that order.
    app.translateEvent(activeEvent(0, SDL_APPINPUTFOCUS));
    app.translateEvent(activeEvent(1, SDL_APPINPUTFOCUS));
    EXPECT_EQ(app.namedEvents, (std::vector<std::string>{"lose focus", "gain focus"}));
    app.translateEvent(quitEvent());
    EXPECT_TRUE(app.quit);
}

// Input focus and the active state both count as focus; the mouse entering or leaving does not.
// When mouse focus comes together with the active state, the event still counts. Input is left
// disabled, since these events do not depend on it.
TEST(AppInput, FocusEventsBecomeNamedEvents) {
    struct Case {
        Uint8 gain;
        Uint8 state;
        const char* named;  // null: ignored
    } cases[] = {
        {1, SDL_APPINPUTFOCUS, "gain focus"},
        {0, SDL_APPINPUTFOCUS, "lose focus"},
        {1, SDL_APPACTIVE, "gain focus"},
        {0, SDL_APPACTIVE, "lose focus"},
        {0, SDL_APPACTIVE | SDL_APPMOUSEFOCUS, "lose focus"},
        {1, SDL_APPMOUSEFOCUS, nullptr},
        {0, SDL_APPMOUSEFOCUS, nullptr},
    };
    for (const Case& c : cases) {
        // The gain is the last digit of the number shown and the state is the rest, so each case
        // has its own trace.
        SCOPED_TRACE(c.state * 10 + c.gain);
        RecordingApp app;
        app.translateEvent(activeEvent(c.gain, c.state));
        if (c.named) {
            EXPECT_EQ(app.namedEvents, std::vector<std::string>{c.named});
        } else {
            EXPECT_TRUE(app.namedEvents.empty());
        }
    }
}

TEST(AppInput, OtherEventsAreIgnored) {
    std::unique_ptr<RecordingApp> app(enabledApp());
    // Cleared to zero, so that only the type set below tells the events apart.
    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    app->translateEvent(e);
    e.type = SDL_USEREVENT;
    app->translateEvent(e);
    EXPECT_TRUE(app->takeEvents().empty());
    EXPECT_TRUE(app->namedEvents.empty());
    EXPECT_FALSE(app->quit);
}

TEST(AppInput, ButtonHeldAsksForAnyOfTheButtonsInTheMask) {
    struct Case {
        int held, mask;
        bool answer;
    } cases[] = {
        {5, 1, true},   {5, 4 | 8, true},
        {5, 2, false},  {5, 0, false},  // an empty mask asks for nothing
        {0, 31, false},
    };
    for (const Case& c : cases) {
        // One shared bit is enough: held 5 with mask 4 | 8 = 12 leaves 4, so the answer is true,
        // while 5 with mask 2 leaves 0.
        const InputEvent e(2, 7, 8, c.held);
        EXPECT_EQ(e.buttonHeld(c.mask), c.answer) << c.held << " & " << c.mask;
    }
}

TEST(AppInput, LeftoverEventsAreFreedWithTheApp) {
    // Run under the leak checker: the queue's events belong to the App until
    // someone takes them.
    RecordingApp* app = enabledApp();
    app->translateEvent(keyEvent(SDL_KEYDOWN, SDLK_a, KMOD_NONE));
    app->translateEvent(motionEvent(1, 2, 1, 2));
    // Both events must still be queued at the delete, otherwise the freeing done by the App would
    // not be exercised.
    EXPECT_EQ(app->events.size(), 2);
    delete app;
}

}  // namespace
