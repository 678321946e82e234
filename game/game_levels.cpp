// The level lists and the level bookkeeping: which level is played,
// started, won or replayed, the highest level reached and the level clock.

#include "engine/fx/effect_layer.h"
#include "engine/playfield_base.h"
#include "engine/sound/sound_manager.h"
#include "game/game.h"
#include "game/states/screen_state.h"

int Game::levelCount(int levelMode) const {
    if (levelMode < 0 || levelMode >= kModeCount)
        return 0;
    return static_cast<int>(levels[levelMode].size());
}

PlayLevel* Game::level(int levelMode, int index) const {
    if (index < 0 || index >= levelCount(levelMode))
        return nullptr;
    return levels[levelMode][index].get();
}

PlayLevel* Game::currentLevel() const {
    return level(mode, currentLevelIndex);
}

int Game::highestLevel(int levelMode) const {
    if (levelMode < 0 || levelMode >= kModeCount)
        return 0;
    return highestLevels[levelMode];
}

bool Game::isLastLevel() const {
    return currentLevelIndex + 1 >= levelCount(mode);
}

void Game::noteLevelStart(int index) {
    lastStartedLevel = index;
    lastStartedMode = mode;
    levelToPlay = index;
}

int Game::regionIndex(const String& name) {
    return regionIndexOf(name.c_str());
}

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
