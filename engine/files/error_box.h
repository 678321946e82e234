#pragma once
// Error boxes (caption "Error"), and what they need of the program above the
// engine's files: a box must be seen, so full screen is left first; a failure
// that shows no box is written to the program's log. The App fills the host;
// unset (the engine on its own) boxes still show and logging is dropped.

#include "engine/core/host_slot.h"

class String;

class ErrorBoxHost : public HostSlot<ErrorBoxHost> {
public:
    virtual ~ErrorBoxHost() = default;

    virtual void setFullScreen(bool on) = 0;
    virtual void log(const char* text) = 0;
};

template <>
ErrorBoxHost* HostSlot<ErrorBoxHost>::unsetFiller();

// They leave full screen first and never block the game.
void showError(const char* text);
void showErrorString(const String& text);
// Shows the text of the last system error, or "Unable to format error
// message" when there is none to show.
void showLastSystemError();

// Holds back the error boxes shown while it lives, from any thread: a long
// run of failures (a damaged archive fails every picture) becomes a few
// boxes and one count instead of thousands. One at a time.
class HeldErrorBoxes {
public:
    HeldErrorBoxes();
    // What was not shown is dropped.
    ~HeldErrorBoxes();
    HeldErrorBoxes(const HeldErrorBoxes&) = delete;
    HeldErrorBoxes& operator=(const HeldErrorBoxes&) = delete;

    // Stops holding: shows the first `shown` held boxes, then, when there
    // were more, one box saying how many more failures there were.
    void showFirst(int shown);
};
