// Temporary: the named events are not built yet. Until they are, no text is
// an event. This file goes as soon as their own definitions arrive.

#include "game/game.h"

bool Game::handleEvent(const String& name) {
    (void)name;
    return false;
}
