// Temporary: the score-upload exchange with the portal shell is not built
// yet, so no upload step runs ("upload yes" only marks the upload as asked
// for). This file goes as soon as the exchange arrives.

#include "game/game.h"

void Game::runShellTransaction() {}
