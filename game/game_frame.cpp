// The frame: the step's update in its fixed order, the quill pointer, and
// the menus' questions the step asks (modal, blocking, the menu button).

#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/gfx/screen_fader.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/states/screen_state.h"

#include <cstdlib>

// Counts the steps left before the quill may change its frame again. It is a global, so its value
// carries over while the arrow is shown.
int cursorDelay = 0;

void Game::frame(float dt) {
    update(dt);
    draw();
}

void Game::update(float dt) {
    const bool blocked = isBlockingMenuOpen();
    // The tally and the trophy go on under their own dialogs.
    if (ScreenState* now = currentState())
        if (!blocked || currentStateIndex == kFanfareState || currentStateIndex == kBigFanfareState)
            now->update(dt);

    // Asked a second time because the state's update may have opened or closed a menu, and the
    // menus must go by the present answer.
    const bool blockedNow = isBlockingMenuOpen();
    // While a blocking menu is open, the other menus stand still and only those that are both
    // modal and blocking move on.
    for (auto& each : menus)
        if (each && (!blockedNow || (each->modal && each->blocking)))
            each->update(dt);

    endScrollWipes();

    Menu* wipe = menu(kScrollWipeMenu);
    // The request waits until the scroll wipe is hidden. The flag is cleared before the event goes
    // out, so a new request made by the handler survives to the next step.
    if (menuRequested && (!wipe || wipe->state == Menu::kHidden)) {
        menuRequested = false;
        handleEvent(String("menu"));
    }

    if (currentStateIndex == kMainMenuState)
        updateSparkle(dt);
    if (menuBackdropRuns())
        menuBackdrop->update(dt);

    SoundManager::instance()->updateScripts(dt);
    view.updateShake(dt);
    effects->update(dt);
    ScreenFader::instance()->update(dt);
    updatePointer();
    runShellTransaction();
    // Input comes last, so events meet the states, menus and pointer as this step has left them.
    dispatchInput();
}

bool Game::menuBackdropRuns() const {
    if (!menuBackdrop || isBlockingMenuOpen())
        return false;
    // Away from the main menu the backdrop runs only during the four moving wipes, not once a wipe
    // has come to rest.
    return currentStateIndex == kMainMenuState || wipeKind == kWipeRollIn ||
           wipeKind == kWipeOpen || wipeKind == kWipeClose || wipeKind == kWipeRollOut;
}

void Game::updateSparkle(float dt) {
    if (!mouseSparkle)
        return;
    mouseSparkle->centre = view.screenToWorld(IntPoint(mouseX, mouseY));
    mouseSparkle->beginStep();
    mouseSparkle->applyForces(dt);
    mouseSparkle->integrate(dt);
    for (int pass = 0; pass < 4; ++pass)
        mouseSparkle->collide();
    mouseSparkle->update(dt);
}

void Game::updatePointer() {
    // The quill belongs to live play at or right of kQuillLeft. A modal menu brings the arrow back
    // at once, without waiting for the delay.
    const bool quill =
        currentStateIndex == kPlayState && !isModalMenuOpen() && mouseX >= kQuillLeft;
    if (!quill) {
        cursorIndex = kArrowCursor;
        return;
    }
    // Coming from the arrow, the quill starts upright and begins to lean on a later step.
    if (cursorIndex == kArrowCursor) {
        cursorIndex = kUprightQuill;
        return;
    }
    const int ax = std::abs(motionX);
    const int ay = std::abs(motionY);
    int d = 0;
    if (ax < kQuillStill && ay < kQuillStill) {
        // With the mouse nearly still, the quill goes back one frame at a time towards upright,
        // from whichever side it leans to.
        d = cursorIndex < kUprightQuill ? 1 : (cursorIndex > kUprightQuill ? -1 : 0);
    } else {
        // Vertical movement wins ties.
        const int along = ax > ay ? motionX : motionY;
        // Moving right or down lowers the index as far as 1, moving left or up raises it as far as
        // kCursorCount - 1. The lower stop keeps the quill from stepping to 0.
        if (along > 0)
            d = cursorIndex > 1 ? -1 : 0;
        else
            d = cursorIndex < kCursorCount - 1 ? 1 : 0;
    }
    // The step on which the count reaches zero may already change the frame. With a pace of 3, two
    // steps return here and the third moves, so changes come three steps apart.
    if (cursorDelay > 0) {
        --cursorDelay;
        if (cursorDelay > 0)
            return;
    }
    if (d != 0) {
        cursorIndex += d;
        cursorDelay = kQuillPace;
    }
}

bool Game::isModalMenuOpen() const {
    for (const auto& each : menus)
        if (each && each->modal && each->state != Menu::kHidden)
            return true;
    return false;
}

bool Game::isBlockingMenuOpen() const {
    for (const auto& each : menus)
        if (each && each->modal && each->blocking && each->state != Menu::kHidden)
            return true;
    return false;
}

bool Game::isPlayable() const {
    return !isModalMenuOpen();
}

void Game::updateMenuButton() {
    int shown = currentStateIndex;
    // During a transition the button follows the screen being entered, not the transition itself.
    if (shown == kDelayedSwitchState || shown == kSnapshotTransitionState)
        if (ScreenState* transition = currentState())
            shown = transition->target;
    bool enabled = shown != kMainMenuState && shown != kMapChooseNormalState &&
                   shown != kMapChooseBreakoutState && shown != kGameOverState;
    if (Menu* endGame = menu(kEndGameMenu))
        if (endGame->state == Menu::kShown || endGame->state == Menu::kSlidingIn)
            enabled = false;
    setMenuButtonEnabled(enabled);
}

void Game::setMenuButtonEnabled(bool on) {
    if (widgets.menuButton)
        widgets.menuButton->setDisabled(!on);
}
