/*
 * Turns the game's progress into named texts in the settings store and back. Reading goes through
 * savedText, which gives null for an absent value, so that the field concerned keeps what it held.
 * Writing first looks at what is already stored, because levels that this run did not load must
 * not lose their saved flags or highest level. Both directions take the scores from the
 * HighScoreTable instances and the remaining values through the pointers and fields of Progress.
 */
#include "game/saves/saved_settings.h"

#include "engine/core/int_text.h"
#include "engine/core/string.h"
#include "engine/core/tokenizer.h"
#include "engine/files/registry_settings.h"
#include "game/saves/high_score_table.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace saves {

// Each block start is an offset into the one levelFlags array, with the blocks laid end to end: 0,
// 200, 400 and 600. The last number selects the level count that writeProgress uses.
const FlagValue kFlagValues[kFlagBlocks] = {
    {"beatAceNormal", 0, 0},
    {"beatAceBreakout", kFlagsPerBlock, 1},
    {"gotAllGemsNormal", 2 * kFlagsPerBlock, 0},
    {"gotAllGemsBreakout", 3 * kFlagsPerBlock, 1},
};

// Keep this in step with the order of the writes in writeProgress.
const char* const kSavedValueNames[12] = {
    "highScoresNormal", "highScoresBreakout", "musicVolume",          "soundVolume",
    "fullScreen",       "highestLevelNormal", "highestLevelBreakout", "beatAceNormal",
    "beatAceBreakout",  "gotAllGemsNormal",   "gotAllGemsBreakout",   "tooltip",
};

namespace {

const char* const kScoreValues[2] = {"highScoresNormal", "highScoresBreakout"};
const char* const kHighestLevelValues[2] = {"highestLevelNormal", "highestLevelBreakout"};

// The result points into the String that the settings gave out, not into a copy, so use it before
// the same name is written again.
const char* savedText(RegistrySettings& settings, const char* name) {
    const String* text = settings.getString(name);
    return text ? text->c_str() : nullptr;
}

bool writeText(RegistrySettings& settings, const char* name, const char* text) {
    return settings.setString(name, new String(text));
}

// The new String is handed to setString and is not deleted here.
bool writeInt(RegistrySettings& settings, const char* name, int value) {
    String* text = new String;
    IntText(value).toText(*text);
    return settings.setString(name, text);
}

}  // namespace

void flagsToText(const unsigned char* block, int count, String& out) {
    out.assign("");
    if (count > kFlagsPerBlock)
        count = kFlagsPerBlock;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out.append("|");
        out.append(block[i] ? "1" : "0");
    }
}

int flagsFromText(const char* text, unsigned char* block) {
    Tokenizer fields(text ? text : "", '|');
    int taken = 0;
    // The text "1||0|x" sets the first three flags to 1, 0 and 0 and gives 3; the fourth flag and
    // those after it stay untouched.
    for (; taken < kFlagsPerBlock && fields.hasMoreTokens(); ++taken) {
        std::unique_ptr<char[]> field(fields.nextToken());
        block[taken] = parseInt(field.get(), 0) != 0 ? 1 : 0;
    }
    return taken;
}

uint32_t tooltipMaskFromText(const char* text) {
    // "%lu" fills a whole unsigned long, 64 bits here: never scan straight
    // into the 32-bit mask.
    unsigned long value = 0;
    // A saved 4294967297 is read in full and then cut to its low 32 bits, which gives 1.
    if (!text || std::sscanf(text, "%lu", &value) != 1)
        return 0;
    return static_cast<uint32_t>(value);
}

int checkedHighestLevel(int saved, int levelCount) {
    // With 10 levels a saved 10 passes and a saved 11 becomes 0.
    return saved > levelCount ? 0 : saved;
}

int highestLevelToSave(int current, int saved, int levelCount) {
    // With 50 levels and a current 50, a saved 80 is kept. A saved 40 lies inside the list, so the
    // current value replaces it, even a lower one.
    return saved > levelCount && saved > current ? saved : current;
}

void readProgress(RegistrySettings& settings, Progress& progress) {
    for (int mode = 0; mode < 2; ++mode) {
        const char* scores = savedText(settings, kScoreValues[mode]);
        // Noted apart from the scores themselves, since the caller needs to know whether anything
        // was stored, not what it was.
        progress.scoresSaved[mode] = scores != nullptr;
        if (scores)
            HighScoreTable::instance(mode)->fromString(scores);
    }
    for (int mode = 0; mode < 2; ++mode) {
        if (const char* text = savedText(settings, kHighestLevelValues[mode]))
            progress.highestLevel[mode] = parseInt(text, 0);
    }
    if (const char* text = savedText(settings, "tooltip"))
        *progress.tooltipSeen = tooltipMaskFromText(text);
    for (const FlagValue& value : kFlagValues) {
        if (const char* text = savedText(settings, value.name))
            flagsFromText(text, progress.levelFlags + value.blockStart);
    }
}

int readVolume(RegistrySettings& settings, const char* name) {
    return parseInt(savedText(settings, name), kDefaultVolume);
}

bool writeProgress(RegistrySettings& settings, const Progress& progress, const int levelCount[2]) {
    // Every value is tried even after one failed: each that lands is kept.
    bool written = true;
    for (int mode = 0; mode < 2; ++mode) {
        String* text = new String;
        // The instance is not checked for null because modes 0 and 1 both have a table.
        HighScoreTable::instance(mode)->toString(*text);
        written &= settings.setString(kScoreValues[mode], text);
    }
    written &= writeInt(settings, "musicVolume", progress.musicVolume);
    written &= writeInt(settings, "soundVolume", progress.soundVolume);
    written &= writeText(settings, "fullScreen", progress.fullScreen ? "1" : "0");
    // What is saved now is what this run read while loading: a level file
    // that was missing or cut short gave fewer levels, and the progress
    // beyond them must outlive the run.
    for (int mode = 0; mode < 2; ++mode) {
        int highest = progress.highestLevel[mode];
        // The old value has to be read before writeInt below replaces it.
        if (const char* saved = savedText(settings, kHighestLevelValues[mode]))
            highest = highestLevelToSave(highest, parseInt(saved, 0), levelCount[mode]);
        written &= writeInt(settings, kHighestLevelValues[mode], highest);
    }
    for (const FlagValue& value : kFlagValues) {
        // Starts at zero, so places covered by neither the saved text nor this run come out as 0.
        unsigned char flags[kFlagsPerBlock] = {};
        const int savedCount = flagsFromText(savedText(settings, value.name), flags);
        // Held between 0 and one block, so the copy below cannot run into the next block's flags.
        const int loaded = std::min(std::max(levelCount[value.mode], 0), kFlagsPerBlock);
        // This run's flags go over the saved ones, but only for the loaded levels. With 60 saved
        // and 50 loaded, flags 0 to 49 come from this run, 50 to 59 stay as saved, and 60 are
        // written.
        std::copy(progress.levelFlags + value.blockStart,
                  progress.levelFlags + value.blockStart + loaded, flags);
        String* text = new String;
        flagsToText(flags, std::max(loaded, savedCount), *text);
        written &= settings.setString(value.name, text);
    }
    // Room for the 20 digits of the largest 64-bit number and the closing zero.
    char mask[24];
    std::snprintf(mask, sizeof mask, "%lu", static_cast<unsigned long>(*progress.tooltipSeen));
    written &= writeText(settings, "tooltip", mask);
    return written;
}

}  // namespace saves
