// The Game's step: scoring and lives, hints, the map's captions, and the
// frame's update, drawing and input dispatch.

#include "engine/ui/menu.h"
#include "engine/ui/text_widget.h"
#include "game/game.h"
#include "game/states/screen_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int cursorDelay = 0;

namespace {

constexpr char kLevelActionPrefix[] = "level: ";
constexpr int kCaptionFont = 7;

bool isLevelAction(const String& action) {
    return std::strncmp(action.c_str(), kLevelActionPrefix, sizeof kLevelActionPrefix - 1) == 0;
}

}  // namespace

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
    if (!isLevelAction(action))
        return false;
    const int index = std::atoi(action.c_str() + sizeof kLevelActionPrefix - 1);
    String caption;
    levelCaption(index, caption);
    PlayLevel* hovered = level(mode, index);
    const char* firstLine = "";
    bool moreLines = false;
    if (hovered && !hovered->introTexts.empty()) {
        firstLine = hovered->introTexts[0]->c_str();
        moreLines = hovered->introTexts.size() > 1;
    }
    char text[512];
    std::snprintf(text, sizeof text, moreLines ? "%s: %s..." : "%s: %s", caption.c_str(),
                  firstLine);
    mapCaption = String(text);
    if (mapCaptionLabel)
        mapCaptionLabel->setText(mapCaption.c_str(), kCaptionFont);
    return true;
}

bool Game::handleLeaveEvent(const String& action) {
    if (!isLevelAction(action))
        return false;
    mapCaption = String("");
    if (mapCaptionLabel)
        mapCaptionLabel->setText(mapCaption.c_str(), kCaptionFont);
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
