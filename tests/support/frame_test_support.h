/*
 * Captures what the engine and the platform deliver, so that tests can compare it afterwards, and
 * makes the SDL events to feed in. RecordingApp keeps frame times, event names and queued input
 * per object, while recordingProc appends to one log shared by the whole program. Tests read that
 * log whole or through recordedFor, and entries stay in it from one test to the next until
 * somebody clears them.
 */
#pragma once
// Shared pieces of the frame's tests: an App that records what the engine
// asks of it, and window procedures that record the messages they get.

#include "engine/app.h"
#include "platform/window.h"

#include <SDL.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class RecordingApp : public App {
public:
    // The time is stored before onFrame runs, so the callback already finds its own frame in
    // frames. It may change the App it is given.
    void frame(float dt) override {
        frames.push_back(dt);
        if (onFrame)
            onFrame(*this);
    }
    // Reports every name as handled.
    bool handleEvent(const String& name) override {
        namedEvents.push_back(name.c_str());
        return true;
    }
    // The queued events, taken out of the App's queue and deleted.
    struct Taken {
        // takeEvents fills these by position, and all are int, so a changed order here would
        // compile and silently mix up the values.
        int kind, x, y, dx, dy, key, modifiers, button, heldButtons;
        bool operator==(const Taken& o) const {
            return kind == o.kind && x == o.x && y == o.y && dx == o.dx && dy == o.dy &&
                   key == o.key && modifiers == o.modifiers && button == o.button &&
                   heldButtons == o.heldButtons;
        }
        // Lets GoogleTest print readable values when a comparison fails.
        friend std::ostream& operator<<(std::ostream& out, const Taken& t) {
            return out << "{kind " << t.kind << ", at " << t.x << "," << t.y << ", d " << t.dx
                       << "," << t.dy << ", key " << t.key << ", mod " << t.modifiers << ", button "
                       << t.button << ", held " << t.heldButtons << "}";
        }
    };
    // Each event is copied before it is deleted. The queue then holds dead pointers until clear(),
    // so nothing may read it in between. A second call at once returns an empty list.
    std::vector<Taken> takeEvents() {
        std::vector<Taken> out;
        for (int i = 0; i < events.size(); ++i) {
            InputEvent* e = events.at(i);
            out.push_back({e->kind, e->x, e->y, e->dx, e->dy, e->key, e->modifiers, e->button,
                           e->heldButtons});
            delete e;
        }
        events.clear();
        return out;
    }

    std::vector<float> frames;
    std::vector<std::string> namedEvents;
    std::function<void(RecordingApp&)> onFrame;
};

struct RecordedMessage {
    platform::WindowHandle window;
    uint32_t message;
    platform::WParam wParam;
    platform::LParam lParam;
};

// Every message any recording window got, in order.
inline std::vector<RecordedMessage>& recordedMessages() {
    // A static inside an inline function is one object for all source files that include this
    // header.
    static std::vector<RecordedMessage> log;
    return log;
}

// Returns a copy in order of arrival; messages that come later do not show in it.
inline std::vector<RecordedMessage> recordedFor(platform::WindowHandle window) {
    std::vector<RecordedMessage> out;
    for (const RecordedMessage& m : recordedMessages())
        if (m.window == window)
            out.push_back(m);
    return out;
}

// The answer recordingProc gives to every message, for tests to compare with what a send returns.
constexpr platform::LResult kRecordingResult = 4711;

inline platform::LResult recordingProc(platform::WindowHandle window, uint32_t message,
                                       platform::WParam wParam, platform::LParam lParam) {
    recordedMessages().push_back({window, message, wParam, lParam});
    return kRecordingResult;
}

// SDL's own event records, built the way SDL fills them.
inline SDL_Event keyEvent(Uint8 type, SDLKey key, SDLMod mod) {
    // SDL_Event is a union whose members all begin with the type, so e.type and e.key.type are the
    // same byte. The builders below follow the same pattern.
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// In SDL 1.2 the mouse wheel arrives this way too, as buttons 4 and 5.
inline SDL_Event buttonEvent(Uint8 type, Uint8 button, Uint16 x, Uint16 y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Position and movement are independent arguments; nothing checks that they agree with an earlier
// event. Movement is signed, negative to the left and upwards.
inline SDL_Event motionEvent(Uint16 x, Uint16 y, Sint16 relX, Sint16 relY) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = relX;
    e.motion.yrel = relY;
    return e;
}

// gain is 1 for gained and 0 for lost; state is a mask of what changed. activeEvent(0,
// SDL_APPINPUTFOCUS) says that the keyboard focus went away.
inline SDL_Event activeEvent(Uint8 gain, Uint8 state) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    return e;
}

inline SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.type = SDL_QUIT;
    return e;
}
