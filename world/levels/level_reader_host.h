#pragma once
// What the level reader asks of the game while it loads level files: the
// index of a region name and a place in the attract preview. The game fills
// it; tests fill it with their own.

#include "engine/core/string.h"

// The index of a region (terrain theme) name: "forest" 0, "snow" 1,
// "desert" 2, "jungle" 3, "sky" 4, any other text (other letter case
// included) 5.
int regionIndexOf(const char* name);
// The five region names, in the order of their indexes.
constexpr int kRegionCount = 5;
extern const char* const kRegionNames[kRegionCount];

class LevelReaderHost {
public:
    // Entries of the attract preview sequence.
    static constexpr int kPreviewSlots = 20;

    virtual ~LevelReaderHost() = default;
    virtual int regionIndex(const String& name) { return regionIndexOf(name.c_str()); }
    // Entry slot (0 to kPreviewSlots - 1) of the preview shows the level at
    // levelIndex in the list of the mode.
    virtual void setPreviewLevel(int slot, int mode, int levelIndex) = 0;
};
