// The Game's step: scoring and lives, hints, the map's captions, and the
// frame's update, drawing and input dispatch.

#include "engine/core/int_text.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/screen_fader.h"
#include "engine/gfx/sprite.h"
#include "engine/input_event.h"
#include "engine/playfield_base.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "engine/ui/text_widget.h"
#include "game/game.h"
#include "game/states/screen_state.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int cursorDelay = 0;

namespace {

constexpr int kCaptionFont = 7;

}  // namespace

bool parseLevelAction(const String& action, int* index) {
    if (!action.startsWith(kLevelActionPrefix))
        return false;
    if (index)
        *index = parseInt(action.c_str() + sizeof kLevelActionPrefix - 1, 0);
    return true;
}

// ---- scoring and lives ----

void Game::addScore(int points) {
    if (currentStateIndex == kDemoState)
        return;
    const int before = currentScore / kPointsPerLife;
    currentScore += points;
    if (currentScore < 0)
        currentScore = 0;
    // One life per call, however many thresholds the call crossed.
    if (currentScore / kPointsPerLife > before)
        addLives(1);
}

void Game::addLives(int count) {
    if (currentStateIndex == kDemoState)
        return;
    livesLeft += count;
    if (livesLeft > 0)
        return;
    livesLeft = 0;
    switchState(kGameOverState);
    updateMenuButton();
}

void Game::showTooltip(int page) {
    if (currentStateIndex == kDemoState)
        return;
    for (int i = 0; i < kTooltipPages; ++i) {
        if (!tooltipPages[i])
            continue;
        if (i == page)
            tooltipPages[i]->setState(Menu::SlidingIn);
        else
            tooltipPages[i]->setState(Menu::Hidden);
    }
    if (Menu* tooltip = menu(kTooltipMenu))
        tooltip->setState(Menu::SlidingIn);
    tooltipSeen |= 1u << (static_cast<unsigned>(page) % 32u);
}

// ---- the map's captions ----

bool Game::handleHoverEvent(const String& action) {
    int index = 0;
    if (!parseLevelAction(action, &index))
        return false;
    setMapCaption(index, level(mode, index));
    return true;
}

bool Game::handleLeaveEvent(const String& action) {
    if (!parseLevelAction(action, nullptr))
        return false;
    clearMapCaption();
    return true;
}

// ---- menus ----

bool Game::isModalMenuOpen() const {
    for (const auto& each : menus)
        if (each && each->modal && each->state != Menu::Hidden)
            return true;
    return false;
}

bool Game::isBlockingMenuOpen() const {
    for (const auto& each : menus)
        if (each && each->modal && each->blocking && each->state != Menu::Hidden)
            return true;
    return false;
}

bool Game::isPlayable() const {
    return !isModalMenuOpen();
}

void Game::updateMenuButton() {
    int shown = currentStateIndex;
    if (shown == kDelayedSwitchState || shown == kSnapshotTransitionState)
        if (ScreenState* transition = currentState())
            shown = transition->target;
    bool enabled = shown != kMainMenuState && shown != kMapChooseNormalState &&
                   shown != kMapChooseBreakoutState && shown != kGameOverState;
    if (Menu* endGame = menu(kEndGameMenu))
        if (endGame->state == Menu::Shown || endGame->state == Menu::SlidingIn)
            enabled = false;
    setMenuButtonEnabled(enabled);
}

// ---- the step ----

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

    const bool blockedNow = isBlockingMenuOpen();
    for (auto& each : menus)
        if (each && (!blockedNow || (each->modal && each->blocking)))
            each->update(dt);

    endScrollWipes();

    Menu* wipe = menu(kScrollWipeMenu);
    if (menuRequested && (!wipe || wipe->state == Menu::Hidden)) {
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
    dispatchInput();
}

bool Game::menuBackdropRuns() const {
    if (!menuBackdrop || isBlockingMenuOpen())
        return false;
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

void Game::endScrollWipes() {
    // A wipe without its panels (menus not built) is over at once.
    const bool arrived = !wipeUpper || wipeUpper->atTarget();
    if (!arrived)
        return;
    if (wipeKind == kWipeOpen) {
        setWidgetVisible(backdropMiddle, false);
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
    wipe->setState(Menu::SlidingOut);
    // The controls under the scroll become reachable: let them see the
    // pointer where it already is.
    if (wipe->state == Menu::SlidingOut || wipe->state == Menu::Hidden)
        offerPointerMotion();
}

bool Game::offerToMenus(const InputEvent& event) {
    for (int i = kMenuCount - 1; i >= 0; --i)
        if (menus[i] && menus[i]->handleEvent(event))
            return true;
    return false;
}

void Game::offerPointerMotion() {
    InputEvent motion(InputEvent::kMouseMotion, mouseX, mouseY, heldButtons);
    offerToMenus(motion);
}

void Game::updatePointer() {
    const bool quill =
        currentStateIndex == kPlayState && !isModalMenuOpen() && mouseX >= kQuillLeft;
    if (!quill) {
        cursorIndex = kArrowCursor;
        return;
    }
    if (cursorIndex == kArrowCursor) {
        cursorIndex = kUprightQuill;
        return;
    }
    const int ax = std::abs(motionX);
    const int ay = std::abs(motionY);
    int d = 0;
    if (ax < kQuillStill && ay < kQuillStill) {
        d = cursorIndex < kUprightQuill ? 1 : (cursorIndex > kUprightQuill ? -1 : 0);
    } else {
        // Vertical movement wins ties.
        const int along = ax > ay ? motionX : motionY;
        if (along > 0)
            d = cursorIndex > 1 ? -1 : 0;
        else
            d = cursorIndex < kCursorCount - 1 ? 1 : 0;
    }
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

void Game::dispatchInput() {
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
    if (press &&
        (currentStateIndex == kMapShowNormalState || currentStateIndex == kMapShowBreakoutState))
        now->update(kSkipMapSeconds);
    else
        handleKey(event);
}

void Game::handleKey(InputEvent& event) {
    if (event.kind != InputEvent::kKeyDown)
        return;
    switch (event.key) {
        case SDLK_RETURN:
            // A fully shown Tooltip takes the key itself; this closes one
            // still sliding in.
            if (Menu* tooltip = menu(kTooltipMenu))
                tooltip->setState(Menu::SlidingOut);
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

void Game::updateLevelClock(float dt) {
    if (levelClockRunning)
        levelClock += dt;
    if (mode != 1 || currentStateIndex == kDemoState || blocksLeft() != 0)
        return;
    // Once per level: the event's handler moves on at once, and a level
    // that stays (a handler that did not switch) must not be won again
    // every step.
    if (levelCompleteSent_)
        return;
    levelCompleteSent_ = true;
    handleEvent(String("level complete"));
}

// ---- scroll wipes ----

namespace {

struct WipeMove {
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
    if (kind == kWipeRollIn || kind == kWipeOpen || kind == kWipeClose || kind == kWipeRollOut) {
        const WipeMove& move = kWipeMoves[kind];
        startGlide(wipeUpper, move.upperFrom, move.upperTo, move.speed);
        startGlide(wipeLower, move.lowerFrom, move.lowerTo, move.speed);
        if (kind == kWipeClose)
            setWidgetVisible(backdropMiddle, true);
        if (wipe)
            wipe->setState(Menu::SlidingIn);
        if (kind == kWipeOpen) {
            showScrollTheme(currentScrollTheme());
            shiftScroll(-scrollOffset());
        }
        SoundManager::instance()->playSound("scroll", 0);
    } else if (kind == kWipeOpened) {
        setWidgetVisible(backdropMiddle, false);
        if (wipe)
            wipe->setState(Menu::SlidingOut);
    } else if (kind == kWipeDone) {
        if (wipe)
            wipe->setState(Menu::SlidingOut);
    }
    if (wipe && (wipe->state == Menu::SlidingOut || wipe->state == Menu::Hidden))
        offerPointerMotion();
    wipeKind = kind;
}

void Game::showScrollTheme(int theme) {
    hideScrollThemes();
    if (theme < 0 || theme >= kScrollThemes)
        return;
    for (auto& part : scrollThemes)
        setWidgetVisible(part[theme], true);
}

// ---- level bookkeeping ----

void Game::stopLevelActivity() {
    effects->clear();
    // Running sound scripts stop; the music is left to the screens, which
    // pause, stop or change it themselves.
    SoundManager::instance()->stopAll();
    if (playfield())
        playfield()->stopPlay();
}

void Game::newGame() {
    stopLevelActivity();
    livesLeft = kStartLives;
    currentScore = 0;
    levelStartLives = kStartLives;
    levelStartScore = 0;
    levelCompleteSent_ = false;
}

void Game::setMode(int m) {
    mode = m;
    highScorePage = m;
    selectLevel(0);
}

void Game::selectLevel(int index) {
    currentLevelIndex = index;
    levelCompleteSent_ = false;
    if (PlayLevel* selected = currentLevel())
        region = selected->region;
    if (index == kMapSecondPage)
        handleEvent(String("map next"));
}

void Game::setHighestLevel(int index) {
    if (mode >= 0 && mode < kModeCount)
        highestLevels[mode] = index;
    refreshMapNodes();
}

void Game::raiseHighestLevel() {
    if (currentLevelIndex >= highestLevel(mode))
        setHighestLevel(currentLevelIndex + 1);
}

void Game::startLevel(int index) {
    stopLevelActivity();
    noteLevelStart(index);
    switchState(mode == 0 ? kMapShowNormalState : kMapShowBreakoutState);
}

void Game::levelWon() {
    stopLevelActivity();
    if (isLastLevel()) {
        handleEvent(String("won game"));
        return;
    }
    noteLevelStart(currentLevelIndex + 1);
    levelStartScore = currentScore;
    levelStartLives = livesLeft;
    state(kSnapshotTransitionState)->target = kLevelStartState;
    switchState(kSnapshotTransitionState);
}

void Game::replayLevel() {
    stopLevelActivity();
    livesLeft = levelStartLives;
    currentScore = levelStartScore;
    levelCompleteSent_ = false;
    if (playfield()) {
        playfield()->resetPlay();
        playfield()->startPlay();
    }
}

bool Game::isPreviewFilled(int entry) const {
    if (entry < 0 || entry >= kPreviewEntries)
        return false;
    const PreviewEntry& e = previewList[entry];
    return level(e.mode, e.levelIndex) != nullptr;
}

int Game::findPreviewEntry(int from) const {
    int entry = from < 0 ? 0 : from;
    while (entry < kPreviewEntries && !isPreviewFilled(entry))
        ++entry;
    return entry;
}

void Game::nextPreviewLevel() {
    // Entries no level file filled name no level: they are passed over.
    previewCursor = findPreviewEntry(previewCursor + 1);
    if (previewCursor >= kPreviewEntries) {
        handleEvent(String("menu"));
        return;
    }
    const PreviewEntry& e = previewList[previewCursor];
    mode = e.mode;
    highScorePage = e.mode;
    currentLevelIndex = 0;
    if (PlayLevel* first = currentLevel())
        region = first->region;
    selectLevel(e.levelIndex);
    if (region >= 0 && region < 5)
        showScrollTheme(region);
    backdropValid = false;
    effects->clear();
    SoundManager::instance()->stopAll();
    if (playfield()) {
        playfield()->stopPlay();
        playfield()->resetPlay();
        playfield()->startDemo();
    }
}

// ---- the map ----

void Game::setMapCaption(int number, const PlayLevel* shown) {
    String caption;
    levelCaption(number, caption);
    // A level without a first line still gets its number.
    const char* firstLine = "";
    bool moreLines = false;
    if (shown && !shown->introTexts.empty()) {
        firstLine = shown->introTexts[0]->c_str();
        moreLines = shown->introTexts.size() > 1;
    }
    char text[512];
    std::snprintf(text, sizeof text, moreLines ? "%s: %s..." : "%s: %s", caption.c_str(),
                  firstLine);
    mapCaption = String(text);
    if (mapCaptionLabel)
        mapCaptionLabel->setText(mapCaption.c_str(), kCaptionFont);
}

void Game::clearMapCaption() {
    mapCaption = String("");
    if (mapCaptionLabel)
        mapCaptionLabel->setText(mapCaption.c_str(), kCaptionFont);
}

void Game::showMapForSelection(int m) {
    if (Menu* map = menu(kMapMenu))
        map->acceptsInput = true;
    setWidgetVisible(mapPlayMarker, false);
    if (mode >= 0 && mode < kModeCount && m >= 0 && m < kModeCount)
        highestLevels[mode] = highestLevels[m];
    refreshMapNodes();
    setWidgetVisible(mapHint, true);
    clearMapCaption();
}

void Game::showMapProgress() {
    if (Menu* map = menu(kMapMenu))
        map->acceptsInput = false;
    setWidgetVisible(mapPlayMarker, false);
    // The walk covers the normal mode's list (the longer one); a node past
    // the current mode's own list stays hidden.
    const int walked = levelCount(0);
    for (int i = 0; i < walked && i < kMapNodeSlots && mapNodes[i]; ++i) {
        Button* node = mapNodes[i];
        node->setVisible(false);
        setWidgetVisible(mapProgressMarkers[i], false);
        if (mapPage == 1 && i < kMapSecondPage)
            continue;
        if (i < levelToPlay) {
            setWidgetVisible(mapProgressMarkers[i], true);
        } else if (i == levelToPlay) {
            if (mapPlayMarker) {
                mapPlayMarker->setPosition(node->x, node->y);
                mapPlayMarker->targetX = node->x;
                mapPlayMarker->targetY = node->y;
                mapPlayMarker->setVisible(true);
            }
        } else if (isNodeOnPage(mapPage, i) && i < levelCount(mode)) {
            node->setVisible(true);
        }
    }
    setWidgetVisible(mapHint, false);
    setMapCaption(levelToPlay, currentLevel());
}

// ---- drawing ----

void Game::restoreDirtyRects() {
    if (backdropValid && backBuffer() && screen()) {
        for (unsigned i = 0; i < dirtyCount(); ++i) {
            const CornerRect& r = dirtyRects()[i];
            SDL_Rect area;
            area.x = static_cast<Sint16>(r.left);
            area.y = static_cast<Sint16>(r.top);
            area.w = static_cast<Uint16>(r.right - r.left);
            area.h = static_cast<Uint16>(r.bottom - r.top);
            SDL_Rect target = area;
            SDL_BlitSurface(backBuffer(), &area, screen(), &target);
        }
    }
    clearDirty();
}

void Game::draw() {
    // Until the first screen is entered there is nothing to show.
    if (currentStateIndex == kStartupState || !screen())
        return;
    Canvas canvas(screen());
    restoreDirtyRects();
    if (isBlockingMenuOpen()) {
        // The darkened scene lives in the back buffer; only the dialog moves.
        if (!backdropValid)
            handleEvent(String("modal menu enters"));
    } else {
        drawScene(canvas);
    }
    for (auto& each : menus)
        if (each && each->modal)
            each->draw(canvas);
    // The trophy's fireworks and the tally lie over their dialogs.
    if (currentStateIndex == kBigFanfareState || currentStateIndex == kFanfareState)
        if (ScreenState* now = currentState())
            now->draw(canvas);
    drawPointer(canvas);
    if (currentStateIndex == kMainMenuState && mouseSparkle)
        mouseSparkle->draw(canvas);
    ScreenFader::instance()->draw(canvas);
    flip();
}

void Game::freezeScene() {
    if (!backBuffer())
        return;
    Canvas canvas(backBuffer());
    backdropValid = false;
    drawScene(canvas);
    ScreenFader* fader = ScreenFader::instance();
    fader->setAlpha(kFrozenSceneAlpha);
    fader->draw(canvas);
    fader->setAlpha(0);
    backdropValid = true;
    dirtyTracking = true;
    markAllDirty();
}

void Game::cacheBackdrop(Canvas& canvas) {
    Menu* wipe = menu(kScrollWipeMenu);
    if (backdropValid || scrollOffset() != 0 || (wipe && wipe->state != Menu::Hidden))
        return;
    dirtyTracking = false;
    if (Menu* background = menu(kGameMenu))
        background->draw(canvas);
    if (Menu* scroll = menu(kScrollMenu))
        scroll->draw(canvas);
    if (backBuffer() && canvas.surface() != backBuffer()) {
        SurfaceSprite cache;
        cache.surface = backBuffer();
        canvas.copyInto(cache);
    }
    backdropValid = true;
}

void Game::drawScene(Canvas& canvas) {
    SDL_Surface* target = canvas.surface();
    const bool clipped = wipeKind == kWipeOpen || wipeKind == kWipeClose;
    SDL_Rect clip;
    clip.x = static_cast<Sint16>(wipeClip.x);
    clip.y = static_cast<Sint16>(wipeClip.y);
    clip.w = static_cast<Uint16>(wipeClip.w < 0 ? 0 : wipeClip.w);
    clip.h = static_cast<Uint16>(wipeClip.h < 0 ? 0 : wipeClip.h);
    SDL_SetClipRect(target, nullptr);

    cacheBackdrop(canvas);
    dirtyTracking = backdropValid;

    const bool backdropRuns = menuBackdropRuns();
    for (int i = 0; i < kMenuCount; ++i) {
        if (clipped && i == kScrollMenu)
            SDL_SetClipRect(target, &clip);
        if (clipped && i == kScrollWipeMenu)
            SDL_SetClipRect(target, nullptr);
        Menu* each = menus[i].get();
        const bool cached = backdropValid && (i == kGameMenu || i == kScrollMenu);
        if (each && !each->modal && !cached)
            each->draw(canvas);
        // The night sky animates between the background and the menus.
        if (i == kGameMenu && backdropRuns && menuBackdrop->atmosphere)
            menuBackdrop->atmosphere->draw(canvas);
    }
    if (clipped)
        SDL_SetClipRect(target, &clip);

    ScreenState* now = currentState();
    const int id = currentStateIndex;
    const bool play = now && now->showsPlayfield();
    PlayLevel* current = currentLevel();
    if (play)
        drawPlayTexts(canvas, id);
    if (play && current)
        current->drawBackground(canvas);
    for (int i = 0; i < particleSystems.size(); ++i) {
        ParticleSystem* system = particleSystems.at(i);
        if (system->visible)
            system->draw(canvas);
    }
    effects->drawBackground(canvas);
    if (play && playfield())
        playfield()->drawBackground(canvas);
    if (play && current)
        current->drawForeground(canvas);
    if (now)
        now->draw(canvas);
    if (play) {
        if (playfield())
            playfield()->drawForeground(canvas);
        char text[64];
        std::snprintf(text, sizeof text, "\xca\xb1\xbc\xe4:%d",  // 时间:%d
                      static_cast<int>(levelClock));
        if (BitmapFont* font = FontTable::instance()->font(5))
            font->draw(text, canvas, 200, 1);
    }
    effects->drawForeground(canvas);
    if (clipped)
        SDL_SetClipRect(target, nullptr);
    drawScore(canvas);
}

void Game::drawPlayTexts(Canvas& canvas, int id) {
    PlayLevel* current = currentLevel();
    FontTable* fonts = FontTable::instance();
    char text[512];
    if (id != kSnapshotTransitionState && id != kDemoState) {
        const char* firstLine =
            current && !current->introTexts.empty() ? current->introTexts[0]->c_str() : "";
        std::snprintf(text, sizeof text, "\xb5\xda%d\xb9\xd8:%s",  // 第%d关:%s
                      currentLevelIndex + 1, firstLine);
        if (BitmapFont* font = fonts->font(6))
            font->drawCentred(text, canvas, 410, 454);
    }
    if (id != kDemoState) {
        std::snprintf(text, sizeof text,
                      "\xb1\xf9\xb5\xe3\xca\xb1\xbc\xe4\xa3\xba%d",  // 冰点时间：%d
                      current ? current->aceTime : 0);
        if (BitmapFont* font = fonts->font(7))
            font->draw(text, canvas, 470, 1);
    }
}

void Game::drawScore(Canvas& canvas) {
    String grouped;
    IntText(currentScore).toGroupedText(grouped);
    if (BitmapFont* font = FontTable::instance()->font(0))
        font->drawCentred(grouped.c_str(), canvas, 90, 150);
    if (!lifeIcon)
        return;
    const int shown = livesLeft < kLifeIconsShown ? livesLeft : kLifeIconsShown;
    const int w = lifeIcon->width();
    const int half = (shown * (w + 2) - 2) / 2;
    for (int i = 0; i < shown; ++i) {
        lifeIcon->x = 100 + i * (w + 2) - half;
        lifeIcon->y = 218;
        lifeIcon->draw(canvas);
        if (i == kLifeIconsShown - 1 && livesLeft > kLifeIconsShown && lifePlusIcon) {
            lifePlusIcon->x = 112 + (kLifeIconsShown - 1) * lifePlusIcon->width() - half;
            lifePlusIcon->y = 218;
            lifePlusIcon->draw(canvas);
        }
    }
}

void Game::drawPointer(Canvas& canvas) {
    if (cursorIndex < 0 || cursorIndex >= kCursorCount)
        return;
    AlphaSurfaceSprite* pointer = cursors[cursorIndex].get();
    if (!pointer)
        return;
    pointer->x = mouseX;
    // The quills stand on the pointer with their bottom-left corner.
    pointer->y = cursorIndex == kArrowCursor ? mouseY : mouseY - pointer->height();
    pointer->draw(canvas);
}
