// Score, lives and the per-level results: the ace time and all the gems.

#include "game/game.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

void Game::addScore(int points) {
    if (currentStateIndex == kDemoState)
        return;
    // Thresholds are compared by whole division. With 1000 points per life, going from 900 to 3400
    // raises the quotient from 0 to 3 and still gives one life.
    const int before = currentScore / kPointsPerLife;
    currentScore += points;
    // Points may be negative, but the score stops at zero. A score that drops below a threshold
    // and climbs over it again in a later call earns another life.
    if (currentScore < 0)
        currentScore = 0;
    // One life per call, however many thresholds the call crossed.
    if (currentScore / kPointsPerLife > before)
        addLives(1);
}

void Game::addLives(int count) {
    if (currentStateIndex == kDemoState)
        return;
    const LivesAfter after = livesAfter(livesLeft, count);
    livesLeft = after.lives;
    // The remaining lives are stored before the switch, so the game over screen already finds the
    // final count.
    if (!after.gameOver)
        return;
    switchState(kGameOverState);
    updateMenuButton();
}

namespace {

// The byte of a level's flag in a block, or -1 outside the block.
int flagSlot(int block, int levelMode, int index) {
    // The index is held below kFlagsPerBlock so that it cannot run into the flags of the next
    // mode.
    if (levelMode < 0 || levelMode >= Game::kModeCount || index < 0 ||
        index >= Game::kFlagsPerBlock)
        return -1;
    // Each block holds one run of kFlagsPerBlock bytes per mode. Mode 1, index 5 lies
    // kFlagsPerBlock + 5 bytes after the block's start.
    return block + levelMode * Game::kFlagsPerBlock + index;
}

// The active obstacles of the level that pass the test.
template <typename Test>
int countActive(const PlayLevel* level, Test test) {
    if (!level)
        return 0;
    int count = 0;
    for (int i = 0; i < level->obstacleCount(); ++i) {
        Obstacle* obstacle = level->obstacle(i);
        if (obstacle->active && test(*obstacle))
            ++count;
    }
    return count;
}

}  // namespace

bool Game::levelFlag(int block, int levelMode, int index) const {
    const int slot = flagSlot(block, levelMode, index);
    // A level outside the block reads as not set, and writing its flag does nothing.
    return slot >= 0 && levelFlags[slot] != 0;
}

void Game::setLevelFlag(int block, int levelMode, int index, bool on) {
    const int slot = flagSlot(block, levelMode, index);
    if (slot >= 0)
        levelFlags[slot] = on ? 1 : 0;
}

int Game::gemsLeft() const {
    // A collected gem stays active in a state that is no longer tangible.
    return countActive(currentLevel(), [](Obstacle& obstacle) {
        ObstacleState* now = obstacle.currentState();
        return obstacle.def->gemKind > 0 && now && now->tangible;
    });
}

int Game::blocksLeft() const {
    const PlayLevel* level = currentLevel();
    return level ? level->blocksLeft() : 0;
}

void Game::recordAceTime() {
    PlayLevel* current = currentLevel();
    // The ace time must be undercut: with an ace time of 60, a clock of 59.9 beats it and exactly
    // 60 does not.
    const bool beat = current && static_cast<float>(current->aceTime) > levelClock;
    setWidgetVisible(widgets.aceMarker, beat);
    setWidgetVisible(widgets.notAceMarker, !beat);
    // The result markers show this run alone, while the stored flag keeps an earlier success. A
    // slower replay never takes the ace away.
    const bool flag = levelFlag(kBeatAceBlock, mode, currentLevelIndex) || beat;
    setLevelFlag(kBeatAceBlock, mode, currentLevelIndex, flag);
    if (currentLevelIndex >= 0 && currentLevelIndex < kMapNodeSlots &&
        widgets.mapNodes[currentLevelIndex])
        setWidgetVisible(widgets.mapAceMarkers[currentLevelIndex], flag);
}

void Game::recordAllGems() {
    // A level that has no gems counts as fully collected, and so does having no current level,
    // because the count is then zero.
    const bool all = gemsLeft() == 0;
    setWidgetVisible(widgets.allGemsMarker, all);
    setWidgetVisible(widgets.notAllGemsMarker, !all);
    const bool flag = levelFlag(kAllGemsBlock, mode, currentLevelIndex) || all;
    setLevelFlag(kAllGemsBlock, mode, currentLevelIndex, flag);
    const int i = currentLevelIndex;
    if (i < 0 || i >= kMapNodeSlots || !widgets.mapNodes[i])
        return;
    // In mode 1 the marker follows the flag whatever the page. In other modes it shows only if the
    // node is on the open page.
    if (mode == 1 || isNodeOnPage(mapPage, i))
        setWidgetVisible(widgets.mapGemMarkers[i], flag);
    else
        setWidgetVisible(widgets.mapGemMarkers[i], false);
}
