// The Game's bookkeeping: the physics lists, the screen-state switch, the
// level lists, the per-level results and the map's nodes and markers.

#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/states/screen_state.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/playfield.h"

#include <cstdio>

// Takes a null widget and does nothing, so the callers below pass markers and buttons without
// testing them first.
void setWidgetVisible(Widget* widget, bool on) {
    if (widget)
        widget->setVisible(on);
}

// ---- physics lists ----

void Game::addParticleSystem(ParticleSystem* system) {
    particleSystems.push(system);
}

void Game::addConstraint(Constraint* constraint) {
    constraints.push(constraint);
}

void Game::removeConstraint(Constraint* constraint) {
    constraints.removeFirstSwap(constraint);
}

// The playfield's correction goes in as a callback, so that it runs as part of the particle step
// and not as a separate pass. With no playfield the callback does nothing.
void Game::updateWorld(float dt) {
    Playfield* field = currentPlayfield;
    stepParticleWorld(particleSystems, constraints, dt, [field] {
        if (field)
            field->pushBackStuckBalls();
    });
}

// ---- states ----

void Game::switchState(int index) {
    // Asking for the state already current does nothing: its leave() and enter() are not run
    // again.
    if (index == currentStateIndex || index < 0 || index >= kStateCount)
        return;
    ScreenState* old = currentState();
    ScreenState* next = state(index);
    if (old)
        old->leave();
    if (next) {
        // Set before enter(), so that the new state can already read where the game came from.
        next->previousIndex = currentStateIndex;
        next->enter(old);
    }
    // The index changes only after leave() and enter() have run: inside both, currentState() still
    // gives the old state. It changes even when the new slot is empty, and currentState() is then
    // null.
    currentStateIndex = index;
    backdropValid = false;
}

ScreenState* Game::currentState() const {
    return state(currentStateIndex);
}

ScreenState* Game::state(int index) const {
    if (index < 0 || index >= kStateCount)
        return nullptr;
    return states[index].get();
}

// ---- levels ----

int Game::levelCount(int levelMode) const {
    if (levelMode < 0 || levelMode >= kModeCount)
        return 0;
    return static_cast<int>(levels[levelMode].size());
}

// A mode out of range needs no test of its own: levelCount() gives 0 for it, so every index fails
// the check and the result is null.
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

// With 10 levels, index 9 is the last (9 + 1 >= 10). An empty list also answers true, so a caller
// does not step on into a level that is not there.
bool Game::isLastLevel() const {
    return currentLevelIndex + 1 >= levelCount(mode);
}

// Takes the mode from the current one, so the mode must be set before this is called.
void Game::noteLevelStart(int index) {
    lastStartedLevel = index;
    lastStartedMode = mode;
    levelToPlay = index;
}

// Only the slot is checked; the mode and level index are stored as given.
void Game::setPreviewLevel(int slot, int levelMode, int levelIndex) {
    if (slot < 0 || slot >= kPreviewEntries)
        return;
    previewList[slot].mode = levelMode;
    previewList[slot].levelIndex = levelIndex;
}

int Game::regionIndex(const String& name) {
    return regionIndexOf(name.c_str());
}

void Game::levelCaption(int index, String& out) const {
    if (mode != 0 && mode != 1) {
        out = String("");
        return;
    }
    char text[32];
    // The escapes are the GBK bytes of the two characters, which keeps the text independent of the
    // source file's encoding. Levels count from 0 but captions from 1: index 0 reads as level 1.
    std::snprintf(text, sizeof text, "\xb5\xda%d\xb9\xd8", index + 1);  // 第%d关
    out = String(text);
}

// ---- per-level results ----

namespace {

// The byte of a level's flag in a block, or -1 outside the block.
int flagSlot(int block, int levelMode, int index) {
    if (levelMode < 0 || levelMode >= Game::kModeCount || index < 0 ||
        index >= Game::kFlagsPerBlock)
        return -1;
    // Each block holds one run of kFlagsPerBlock bytes per mode: level 3 of mode 1 is at block +
    // kFlagsPerBlock + 3. The index check above keeps a level from reaching into the next mode's
    // run.
    return block + levelMode * Game::kFlagsPerBlock + index;
}

// The active obstacles of the level that pass the test.
template <typename Test>
int countActive(const PlayLevel* level, Test test) {
    // No level counts as nothing left, the same answer as a level with everything taken.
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
        // A gem that has no current state is not counted as left either.
        ObstacleState* now = obstacle.currentState();
        return obstacle.def->gemKind > 0 && now && now->tangible;
    });
}

int Game::blocksLeft() const {
    // Only the exact name: a sand block's look-alikes still count.
    return countActive(currentLevel(), [](Obstacle& obstacle) {
        return obstacle.def->breakable && !obstacle.def->name.equals("sandBlock");
    });
}

// Page 0 holds the nodes below kMapSecondPage; any other page number means the second page.
bool Game::isNodeOnPage(int page, int node) {
    return page == 0 ? node < kMapSecondPage : node >= kMapSecondPage;
}

void Game::recordAceTime() {
    PlayLevel* current = currentLevel();
    // Strictly faster only: with an ace time of 60, a clock of 59.5 beats it and 60.0 does not.
    // Without a current level nothing is beaten.
    const bool beat = current && static_cast<float>(current->aceTime) > levelClock;
    setWidgetVisible(aceMarker, beat);
    setWidgetVisible(notAceMarker, !beat);
    // The two markers above tell of this run alone, while the stored flag is joined with its old
    // value: a slower replay never takes away an ace already earned.
    const bool flag = levelFlag(kBeatAceBlock, mode, currentLevelIndex) || beat;
    setLevelFlag(kBeatAceBlock, mode, currentLevelIndex, flag);
    if (currentLevelIndex >= 0 && currentLevelIndex < kMapNodeSlots && mapNodes[currentLevelIndex])
        setWidgetVisible(mapAceMarkers[currentLevelIndex], flag);
}

void Game::recordAllGems() {
    // A level made without gems counts as fully collected, since gemsLeft() is 0 from the start.
    const bool all = gemsLeft() == 0;
    setWidgetVisible(allGemsMarker, all);
    setWidgetVisible(notAllGemsMarker, !all);
    // Kept once earned, like the ace flag: a later run that misses a gem does not clear it.
    const bool flag = levelFlag(kAllGemsBlock, mode, currentLevelIndex) || all;
    setLevelFlag(kAllGemsBlock, mode, currentLevelIndex, flag);
    const int i = currentLevelIndex;
    if (i < 0 || i >= kMapNodeSlots || !mapNodes[i])
        return;
    if (mode == 1 || isNodeOnPage(mapPage, i))
        setWidgetVisible(mapGemMarkers[i], flag);
    else
        setWidgetVisible(mapGemMarkers[i], false);
}

void Game::refreshMapNodes() {
    // Nodes past the mode's last level name no level: they stay out of reach
    // (neither shown nor clickable), whatever the highest level says.
    const int count = levelCount(mode);
    // The first empty slot ends the loop, so nodes must fill the array from the front without
    // gaps. Before any node exists this does nothing.
    for (int i = 0; i < kMapNodeLimit && mapNodes[i]; ++i) {
        setWidgetVisible(mapProgressMarkers[i], false);
        if (!isNodeOnPage(mapPage, i) || i >= count) {
            mapNodes[i]->setVisible(false);
            setWidgetVisible(mapGemMarkers[i], false);
            setWidgetVisible(mapAceMarkers[i], false);
            continue;
        }
        mapNodes[i]->setVisible(true);
        // The highest level itself is open: with a highest level of 3, nodes 0 to 3 can be
        // clicked, while node 4 and later ones on the page are shown disabled and without markers.
        if (i > highestLevel(mode)) {
            mapNodes[i]->setDisabled(true);
            setWidgetVisible(mapGemMarkers[i], false);
            setWidgetVisible(mapAceMarkers[i], false);
        } else {
            mapNodes[i]->setDisabled(false);
            setWidgetVisible(mapGemMarkers[i], levelFlag(kAllGemsBlock, mode, i));
            setWidgetVisible(mapAceMarkers[i], levelFlag(kBeatAceBlock, mode, i));
        }
    }
}

// ---- widgets and screen ----

Menu* Game::menu(int index) const {
    // Null for an index out of range and for a menu not made yet or already freed, so callers test
    // the result.
    if (index < 0 || index >= kMenuCount)
        return nullptr;
    return menus[index].get();
}

void Game::setMenuButtonEnabled(bool on) {
    if (menuButton)
        menuButton->setDisabled(!on);
}

int Game::currentScrollTheme() const {
    ScreenState* now = currentState();
    // The level-start screen uses the region's theme like play itself, though it is named apart
    // from the states that show the playfield.
    if (now && (now->showsPlayfield() || currentStateIndex == kLevelStartState))
        return region;
    if (currentStateIndex == kMapChooseNormalState || currentStateIndex == kMapShowNormalState)
        return 5;
    return 6;
}

void Game::hideScrollThemes() {
    for (auto& part : scrollThemes)
        for (Button* theme : part)
            setWidgetVisible(theme, false);
}

// The first button stands for all of them, because shiftScroll() moves every theme by the same
// amount. Without a button, an image or a source rectangle the offset is 0.
int Game::scrollOffset() const {
    Button* first = scrollThemes[0][0];
    if (!first)
        return 0;
    Sprite* image = first->currentSprite();
    return image && image->hasSourceRect() ? image->sourceRect().top : 0;
}

void Game::shiftScroll(int dy) {
    for (auto& part : scrollThemes)
        for (Button* theme : part)
            if (theme)
                theme->scrollImage(0, dy);
    if (scrollOffset() != 0)
        backdropValid = false;
}

void Game::setWipeClip(int x, int y, int w, int h) {
    wipeClip.x = x;
    wipeClip.y = y;
    wipeClip.w = w;
    wipeClip.h = h;
}

bool Game::isTooltipSeen(int index) {
    return (tooltipSeen >> (static_cast<unsigned>(index) % 32u)) & 1u;
}
