#pragma once
// The game's saved settings and progress as texts in the settings store:
// their names and formats, the level-flag strings, and the checks applied
// when they are read back.

#include <cstdint>

class RegistrySettings;
class String;

namespace saves {

// Flags kept per mode and kind of result; a longer level list keeps only
// the first ones.
constexpr int kFlagsPerBlock = 200;
// beat-ace normal, beat-ace breakout, all-gems normal, all-gems breakout.
constexpr int kFlagBlocks = 4;
constexpr int kLevelFlagBytes = kFlagsPerBlock * kFlagBlocks;
constexpr int kDefaultVolume = 64;

// One of the four flag values: its name, where its block starts in the
// level flags, and the mode whose level list it follows.
struct FlagValue {
    const char* name;
    int blockStart;
    int mode;
};
extern const FlagValue kFlagValues[kFlagBlocks];

// The names of the values written at shut-down, in the order they are
// written.
extern const char* const kSavedValueNames[12];

// "1" or "0" for each of the first count flags (at most a block's worth),
// joined by '|' with none after the last; "" for none.
void flagsToText(const unsigned char* block, int count, String& out);
// Splits the text at '|' (empty fields skipped) and sets flag i of the block
// to whether field i's number is not 0 (a field that is no number clears
// it), for the first kFlagsPerBlock fields. Flags past the fields keep their
// value. Gives the number of fields taken.
int flagsFromText(const char* text, unsigned char* block);

// The hint-page mask saved as an unsigned decimal; 0 when the text holds no
// number. Wider values keep their low 32 bits, as the mask was always read.
uint32_t tooltipMaskFromText(const char* text);

// A highest level saved when the mode had more levels than it has now
// would point past the map: it falls back to the first level.
int checkedHighestLevel(int saved, int levelCount);

// The highest level to write over a saved one: a saved level beyond this
// run's level list (a level file was missing, cut short or shorter) is
// kept, as that check hid it only for this run.
int highestLevelToSave(int current, int saved, int levelCount);

// The game's values the store reads and writes (the volumes are only
// written from here).
struct Progress {
    unsigned char* levelFlags = nullptr;  // kLevelFlagBytes
    int* highestLevel = nullptr;          // per mode
    uint32_t* tooltipSeen = nullptr;
    int musicVolume = kDefaultVolume;
    int soundVolume = kDefaultVolume;
    bool fullScreen = false;
    // Whether "highScoresNormal" / "highScoresBreakout" was saved: with it the
    // table's signatures come from the user's folder, without it the table
    // takes its defaults.
    bool scoresSaved[2] = {false, false};
};

// Reads the saved values in loading order: the two high-score texts into
// the tables, the highest levels, the hint mask, the four flag strings.
// Absent values keep what the fields hold.
void readProgress(RegistrySettings& settings, Progress& progress);

// A saved volume's "%d" value; 64 when absent or no number.
int readVolume(RegistrySettings& settings, const char* name);

// Writes every value in kSavedValueNames' order; the flag strings cover the
// current level lists (levelCount per mode). Saving never lowers the saved
// progress of levels this run did not load: their flags stay as saved (a
// flag string keeps its saved length when that is longer) and so does a
// highest level past the list. False when any value could not be written
// (the others still are).
bool writeProgress(RegistrySettings& settings, const Progress& progress, const int levelCount[2]);

}  // namespace saves
