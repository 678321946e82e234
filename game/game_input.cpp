// Input dispatch: each queued event goes to the menus from the topmost
// down, then to the play field, the map display or the keyboard handler.

#include "engine/input_event.h"
#include "engine/playfield_base.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/states/screen_state.h"

#include <SDL.h>

bool Game::offerToMenus(const InputEvent& event) {
    // Stops at the first menu that takes the event, so a menu with a higher index hides it from
    // those with lower ones.
    for (int i = kMenuCount - 1; i >= 0; --i)
        if (menus[i] && menus[i]->handleEvent(event))
            return true;
    return false;
}

void Game::offerPointerMotion() {
    // This made-up motion goes to the menus only. It bypasses the event queue, so neither the play
    // field nor the key handler sees it.
    InputEvent motion(InputEvent::kMouseMotion, mouseX, mouseY, heldButtons);
    offerToMenus(motion);
}

void Game::dispatchInput() {
    // The size is read again on each pass, so an event queued by a handler is still dispatched in
    // this step. The queue owns its events, and each is deleted once dispatched.
    for (int i = 0; i < events.size(); ++i) {
        InputEvent* event = events.at(i);
        dispatchEvent(*event);
        delete event;
    }
    events.clear();
}

void Game::dispatchEvent(InputEvent& event) {
    if (offerToMenus(event))
        return;
    ScreenState* now = currentState();
    if (!now)
        return;
    const bool press = event.kind == InputEvent::kMouseDown;
    if (now->showsPlayfield() && playfield()) {
        // A demo takes no play input: a mouse press leaves for the menu, and keys go to the
        // general handler.
        if (currentStateIndex == kDemoState) {
            if (press)
                handleEvent(String("menu"));
            else
                handleKey(event);
        } else if (!playfield()->handleInput(event)) {
            handleKey(event);
        }
        return;
    }
    // A press on the map shown before a level passes kSkipMapSeconds to the state as elapsed time,
    // so it moves on by its normal update.
    if (press &&
        (currentStateIndex == kMapShowNormalState || currentStateIndex == kMapShowBreakoutState))
        now->update(kSkipMapSeconds);
    else
        handleKey(event);
}

void Game::handleKey(InputEvent& event) {
    if (event.kind != InputEvent::kKeyDown)
        return;
    // Return and P are handled ahead of the modal check, so they work under a modal menu that did
    // not take the key. The keys in the second switch do not.
    switch (event.key) {
        case SDLK_RETURN:
            // A fully shown Tooltip takes the key itself; this closes one
            // still sliding in.
            closeTooltip();
            return;
        case SDLK_p:
            handleEvent(String("pause"));
            return;
        default:
            break;
    }
    if (isModalMenuOpen())
        return;
    switch (event.key) {
        case SDLK_PAUSE:
            handleEvent(String("pause"));
            break;
        case SDLK_ESCAPE:
            // Escape only leaves full screen; in a window it does nothing here.
            if (fullScreen)
                handleEvent(String("toggle fullscreen"));
            break;
        case SDLK_q:
            handleEvent(String("quit"));
            break;
        default:
            break;
    }
}
