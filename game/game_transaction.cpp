// The Game's side of the score upload with the portal shell: the exchange
// runs one step per frame and reaches the game through a small host.

#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/game_shell_host.h"

void Game::runShellTransaction() {
    if (!transaction_) {
        shellHost_.reset(new GameShellHost(*this));
        transaction_.reset(new ShellTransaction(*shellHost_));
    }
    // "upload yes" asks for an upload through the Game's fields.
    if (transactionState != 0 && transaction_->state() == 0)
        transaction_->requestUpload();
    transaction_->step();
    transactionKind = transaction_->kind();
    transactionState = transaction_->state();
}
