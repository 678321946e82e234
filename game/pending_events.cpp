// Temporary: the named events and the score-upload exchange are not built
// yet. Until they are, no text is an event and no upload step runs. This
// file goes as soon as their own definitions arrive.

#include "game/game.h"

bool Game::handleEvent(const String& name) {
    (void)name;
    return false;
}

void Game::runShellTransaction() {}
