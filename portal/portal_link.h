#pragma once
// The portal's fill of the engine's shell link: the game window's procedure
// hands it the shell's and the movie window's messages, which it applies at
// once (the shell's window, the key, minimise and restore, the shell's end)
// and keeps in the inbox for the upload exchange.

#include "engine/shell_link.h"

class PortalLink final : public ShellLink {
public:
    void gameStarted() override;
    void windowMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                       platform::LParam lParam) override;
    bool standalone() const override;
};

// Puts the portal's link in place (idempotent); the program entry calls it.
void connectPortal();
