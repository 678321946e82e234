// The parchment scroll: its themes, its offset, and the wipes that roll it
// in, open it, close it and roll it out.

#include "engine/files/asked_name.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/states/screen_state.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kScrollSound(AskedName::kSound, "scroll");

}  // namespace

int Game::currentScrollTheme() const {
    ScreenState* now = currentState();
    // Screens with a play field and the level start use the scroll of the level's region; the
    // others get one of the two map themes.
    if (now && (now->showsPlayfield() || currentStateIndex == kLevelStartState))
        return region;
    if (currentStateIndex == kMapChooseNormalState || currentStateIndex == kMapShowNormalState)
        return kMapNormalTheme;
    return kMapTimedTheme;
}

void Game::hideScrollThemes() {
    for (auto& part : widgets.scrollThemes)
        for (Button* theme : part)
            setWidgetVisible(theme, false);
}

int Game::scrollOffset() const {
    // The first part of the first theme stands for all of them, which works because shiftScroll
    // moves every theme by the same amount.
    Button* first = widgets.scrollThemes[0][0];
    if (!first)
        return 0;
    Sprite* image = first->currentSprite();
    return image && image->hasSourceRect() ? image->sourceRect().top : 0;
}

void Game::shiftScroll(int dy) {
    for (auto& part : widgets.scrollThemes)
        for (Button* theme : part)
            if (theme)
                theme->scrollImage(0, dy);
    // A scroll shifted back to offset 0 leaves the cached backdrop valid; any other offset marks
    // it stale.
    if (scrollOffset() != 0)
        backdropValid = false;
}

void Game::setWipeClip(int x, int y, int w, int h) {
    wipeClip.x = x;
    wipeClip.y = y;
    wipeClip.w = w;
    wipeClip.h = h;
}

namespace {

struct WipeMove {
    // Start and end positions of the two panels. In each moving row both panels cover the same
    // distance: where the upper goes from -64 to -304, the lower goes from 64 to 304, 240 each.
    IntPoint upperFrom, upperTo, lowerFrom, lowerTo;
    int speed;
};

// Indexed by wipe kind; kinds 0 and 3 move nothing.
const WipeMove kWipeMoves[] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, 0},           {{460, -64}, {0, -64}, {460, 64}, {0, 64}, 800},
    {{0, -64}, {0, -304}, {0, 64}, {0, 304}, 200}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, 0},
    {{0, -304}, {0, -64}, {0, 304}, {0, 64}, 200}, {{0, -64}, {460, -64}, {0, 64}, {460, 64}, 800},
};

void startGlide(Widget* panel, const IntPoint& from, const IntPoint& to, int speed) {
    if (!panel)
        return;
    panel->speed = speed;
    panel->setPosition(from.x, from.y);
    panel->targetX = to.x;
    panel->targetY = to.y;
}

}  // namespace

void Game::startScrollWipe(int kind) {
    Menu* wipe = menu(kScrollWipeMenu);
    // Only the four moving kinds look up a row of the table, so other values never index it.
    if (kind == kWipeRollIn || kind == kWipeOpen || kind == kWipeClose || kind == kWipeRollOut) {
        const WipeMove& move = kWipeMoves[kind];
        startGlide(widgets.wipeUpper, move.upperFrom, move.upperTo, move.speed);
        startGlide(widgets.wipeLower, move.lowerFrom, move.lowerTo, move.speed);
        // The middle of the backdrop must be there again while the panels close over it.
        if (kind == kWipeClose)
            setWidgetVisible(widgets.backdropMiddle, true);
        if (wipe)
            wipe->setState(Menu::kSlidingIn);
        if (kind == kWipeOpen) {
            showScrollTheme(currentScrollTheme());
            // The new theme starts at the top: an offset of 120 is taken back by a shift of -120.
            shiftScroll(-scrollOffset());
        }
        SoundManager::instance()->playSound(kScrollSound, 0);
    } else if (kind == kWipeOpened) {
        setWidgetVisible(widgets.backdropMiddle, false);
        if (wipe)
            wipe->setState(Menu::kSlidingOut);
    } else if (kind == kWipeDone) {
        if (wipe)
            wipe->setState(Menu::kSlidingOut);
    }
    // Once the wipe menu is leaving or gone, the menus get the pointer's position again, so a
    // control under a resting mouse can react.
    if (wipe && (wipe->state == Menu::kSlidingOut || wipe->state == Menu::kHidden))
        offerPointerMotion();
    // Stored last, so whatever runs during the motion above still sees the previous kind.
    wipeKind = kind;
}

void Game::showScrollTheme(int theme) {
    hideScrollThemes();
    // An unknown theme leaves them all hidden, as the hiding is done first.
    if (theme < 0 || theme >= kScrollThemes)
        return;
    for (auto& part : widgets.scrollThemes)
        setWidgetVisible(part[theme], true);
}

void Game::endScrollWipes() {
    // A wipe without its panels (menus not built) is over at once.
    const bool arrived = !widgets.wipeUpper || widgets.wipeUpper->atTarget();
    if (!arrived)
        return;
    // Moving on to the resting kind makes this ending happen once. The other two moving wipes keep
    // their kind after arriving and are not ended here.
    if (wipeKind == kWipeOpen) {
        setWidgetVisible(widgets.backdropMiddle, false);
        slideOutWipe();
        wipeKind = kWipeOpened;
    } else if (wipeKind == kWipeRollOut) {
        slideOutWipe();
        wipeKind = kWipeDone;
    }
}

void Game::slideOutWipe() {
    Menu* wipe = menu(kScrollWipeMenu);
    if (!wipe)
        return;
    wipe->setState(Menu::kSlidingOut);
    // The controls under the scroll become reachable: let them see the
    // pointer where it already is.
    if (wipe->state == Menu::kSlidingOut || wipe->state == Menu::kHidden)
        offerPointerMotion();
}
