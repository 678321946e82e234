#pragma once
// The portal's side of the game window. The engine hands it what reaches the
// window and asks it whether a launcher shell is there; the portal fills it.
// Without one (the engine on its own, as in its tests) the game is
// stand-alone and tells nobody of its start or end.

#include <cstdint>

#include "platform/window.h"

class ShellLink {
public:
    virtual ~ShellLink() = default;

    // The game window's loop is running: tell the shell.
    virtual void gameStarted() = 0;
    // Every message of the game window passes here before the procedure it
    // replaced; the portal takes its own and reacts at once.
    virtual void windowMessage(platform::WindowHandle window, uint32_t message,
                               platform::WParam wParam, platform::LParam lParam) = 0;
    // True while the game runs without the shell.
    virtual bool standalone() const = 0;
};

// The link in place, or null.
ShellLink* shellLink();
// Puts link in place (not owned; null: none) and returns the one it replaced.
ShellLink* setShellLink(ShellLink* link);
// True without a link or when the link says so.
bool runsStandalone();
