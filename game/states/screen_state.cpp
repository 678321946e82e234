/*
 * Ties a screen state to its menu, if it has one: entering slides the menu in, leaving slides it
 * out, and drawing does nothing until a subclass overrides it.
 */
#include "game/states/screen_state.h"

#include "engine/ui/menu.h"
#include "game/game.h"

ScreenState::ScreenState(Game& owner, int index, int menu)
    : hasMenu(menu != Game::kNoMenu), menuIndex(menu), game(owner), index_(index) {}

void ScreenState::enter(State* previousState) {
    State::enter(previousState);
    if (hasMenu)
        if (Menu* own = game.menu(menuIndex))
            own->setState(Menu::kSlidingIn);
}

void ScreenState::leave() {
    if (hasMenu)
        if (Menu* own = game.menu(menuIndex))
            own->setState(Menu::kSlidingOut);
}

void ScreenState::draw(Canvas& canvas) {
    (void)canvas;
}
