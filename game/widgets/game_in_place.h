#pragma once
// The Game the widgets report to: the App in place when it is a Game (a test
// may register its own), else the one Game.

#include "game/game.h"

inline Game& gameInPlace() {
    Game* game = App::exists() ? dynamic_cast<Game*>(App::instance()) : nullptr;
    return game ? *game : *Game::instance();
}
