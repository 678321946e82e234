// The attract sequence: the level demos the preview shows one after another.

#include "engine/fx/effect_layer.h"
#include "engine/playfield_base.h"
#include "engine/sound/sound_manager.h"
#include "game/game.h"

// A slot outside the list is ignored. The level itself is not checked here but when the sequence
// looks for its next entry.
void Game::setPreviewLevel(int slot, int levelMode, int levelIndex) {
    if (slot < 0 || slot >= kPreviewEntries)
        return;
    previewList[slot].mode = levelMode;
    previewList[slot].levelIndex = levelIndex;
}

bool Game::isPreviewFilled(int entry) const {
    if (entry < 0 || entry >= kPreviewEntries)
        return false;
    const PreviewEntry& e = previewList[entry];
    return level(e.mode, e.levelIndex) != nullptr;
}

int Game::findPreviewEntry(int from) const {
    // A negative start counts as 0. If no filled entry follows, the result is kPreviewEntries,
    // which callers must test before using it as an index.
    int entry = from < 0 ? 0 : from;
    while (entry < kPreviewEntries && !isPreviewFilled(entry))
        ++entry;
    return entry;
}

void Game::nextPreviewLevel() {
    // Entries no level file filled name no level: they are passed over.
    previewCursor = findPreviewEntry(previewCursor + 1);
    // Past the last filled entry the sequence ends in the menu event. The cursor stays at the end,
    // and nothing here rewinds it.
    if (previewCursor >= kPreviewEntries) {
        handleEvent(String("menu"));
        return;
    }
    const PreviewEntry& e = previewList[previewCursor];
    // The mode has to be set before the level is selected, since the selection looks the index up
    // in that mode's list.
    mode = e.mode;
    highScorePage = e.mode;
    currentLevelIndex = 0;
    if (PlayLevel* first = currentLevel())
        region = first->region;
    selectLevel(e.levelIndex);
    if (region >= 0 && region < kMapNormalTheme)
        showScrollTheme(region);
    backdropValid = false;
    effects->clear();
    SoundManager::instance()->stopAll();
    // Play is stopped and reset before the demo starts, so nothing of the previous demo carries
    // over.
    if (playfield()) {
        playfield()->stopPlay();
        playfield()->resetPlay();
        playfield()->startDemo();
    }
}
