// The Game's saved settings and progress: read while loading, written at
// shut-down, through the texts of saved_settings.

#include "engine/core/string.h"
#include "engine/sound/sound_manager.h"
#include "game/game.h"
#include "game/saves/saved_settings.h"

// The offsets in this file are counted with Game's constant, while the saves functions fill and
// read blocks by their own. If the two differed, one block's text would run into the next block.
static_assert(Game::kFlagsPerBlock == saves::kFlagsPerBlock, "one block size for the flags");
static_assert(sizeof(Game::levelFlags) == saves::kLevelFlagBytes, "four blocks of flags");

namespace {

// Lends pointers to the Game's own fields, not copies, so readProgress writes straight into the
// Game. The volumes, the full-screen flag and scoresSaved are plain values and have to be carried
// over by the caller.
saves::Progress progressOf(Game& game) {
    saves::Progress progress;
    progress.levelFlags = game.levelFlags;
    progress.highestLevel = game.highestLevels;
    progress.tooltipSeen = &game.tooltipSeen;
    return progress;
}

// The block is added to levelFlags as an offset, not looked up as an index, so a value other than
// the two named starts would address the wrong flags.
bool validBlock(int block, int levelMode) {
    return (block == Game::kBeatAceBlock || block == Game::kAllGemsBlock) && levelMode >= 0 &&
           levelMode < Game::kModeCount;
}

}  // namespace

void Game::loadSettings() {
    saves::Progress progress = progressOf(*this);
    saves::readProgress(settings, progress);
    for (int m = 0; m < kModeCount; ++m)
        scoresSaved_[m] = progress.scoresSaved[m];
}

void Game::loadVolumes() {
    setMusicVolume(saves::readVolume(settings, "musicVolume"));
    setSoundVolume(saves::readVolume(settings, "soundVolume"));
}

bool Game::saveSettings() {
    saves::Progress progress = progressOf(*this);
    progress.musicVolume = musicVolume();
    progress.soundVolume = soundVolume();
    progress.fullScreen = fullScreen;
    // The lengths of this run's level lists tell writeProgress which saved flags lie beyond them
    // and must be kept.
    const int counts[kModeCount] = {levelCount(0), levelCount(1)};
    return saves::writeProgress(settings, progress, counts);
}

void Game::readLevelFlags(int block, int levelMode, const String& text) {
    if (validBlock(block, levelMode))
        saves::flagsFromText(text.c_str(), levelFlags + block + levelMode * kFlagsPerBlock);
}

void Game::writeLevelFlags(int block, int levelMode, String& out) const {
    if (!validBlock(block, levelMode)) {
        // Emptied so that the caller is not left with text from an earlier call.
        out.assign("");
        return;
    }
    saves::flagsToText(levelFlags + block + levelMode * kFlagsPerBlock, levelCount(levelMode), out);
}
