/*
 * Adapts a Game to the interface that the upload exchange calls: each call goes straight to the
 * game's events, menus, score or widgets, and nothing is kept here but the reference.
 */
#pragma once
// The Game's side of the score-upload exchange with the portal shell.

#include "engine/core/string.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "portal/shell_transaction.h"

class GameShellHost : public ShellTransactionHost {
public:
    explicit GameShellHost(Game& game) : game_(game) {}

    void handleEvent(const char* name) override { game_.handleEvent(String(name)); }
    void showUploadResult(bool succeeded) override {
        if (Menu* shown = game_.menu(succeeded ? Game::kUploadOkMenu : Game::kUploadFailedMenu))
            shown->setState(Menu::kSlidingIn);
    }
    int score() const override { return game_.currentScore; }
    void showAdCloseButton() override { setWidgetVisible(game_.widgets.adCloseButton, true); }

private:
    // Held by reference, so the Game must outlive this host.
    Game& game_;
};
