/*
 * Keeps the six best scores of each mode, with a signature picture for each, in two tables made on
 * demand and held for the whole process. Scores are stored as text and parsed again for every
 * comparison, so ranking depends on the entries staying in descending order. A new score is ranked
 * first, then the lower entries move down, then a scaled copy of the picture goes into the gap.
 * Pictures are loaded by entry number, and a text of "0" means no picture, so the texts have to be
 * in place before loadSignatures runs.
 */
#include "game/high_score_table.h"

#include <cstdio>
#include <memory>

#include "engine/core/int_text.h"
#include "engine/files/file_access.h"
#include "engine/gfx/blit.h"
#include "platform/user_folders.h"

namespace {

const int kDefaultScores[HighScoreTable::kEntries] = {500, 250, 100, 50, 20, 10};

std::unique_ptr<HighScoreTable> tables[2];

}  // namespace

HighScoreTable::HighScoreTable(int tableMode) : mode(tableMode) {
    for (HighScoreEntry& entry : entries_) {
        entry.scoreText.assign("0");
    }
}

HighScoreTable* HighScoreTable::instance(int tableMode) {
    if (tableMode < 0 || tableMode > 1) {
        return nullptr;
    }
    if (!tables[tableMode]) {
        tables[tableMode].reset(new HighScoreTable(tableMode));
    }
    return tables[tableMode].get();
}

void HighScoreTable::destroyInstances() {
    for (auto& table : tables) {
        table.reset();
    }
}

const char* HighScoreTable::scoreText(int index) const {
    return index >= 0 && index < kEntries ? entries_[index].scoreText.c_str() : "";
}

SDL_Surface* HighScoreTable::signature(int index) const {
    return index >= 0 && index < kEntries ? entries_[index].signature.get() : nullptr;
}

// There is no range check here, so the caller must pass 0 to kEntries - 1.
int HighScoreTable::scoreAt(int index) const {
    return parseInt(entries_[index].scoreText.c_str(), 0);
}

int HighScoreTable::rankOf(int score) const {
    for (int i = 0; i < kEntries; ++i) {
        // The strict comparison settles ties: against the default scores, 100 gets rank 3, below
        // the 100 already at index 2.
        if (scoreAt(i) < score) {
            return i;
        }
    }
    return kEntries;
}

bool HighScoreTable::insert(int score, SDL_Surface* picture) {
    const int rank = rankOf(score);
    if (rank >= kEntries) {
        return false;
    }
    entries_[kEntries - 1].signature.reset();
    // Runs from the bottom up so that no entry is overwritten before it has moved: with rank 3,
    // entry 4 goes to 5, then 3 to 4.
    for (int i = kEntries - 1; i > rank; --i) {
        entries_[i].scoreText.assignString(entries_[i - 1].scoreText);
        entries_[i].signature = std::move(entries_[i - 1].signature);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    entries_[rank].scoreText.assign(text);
    SDL_Surface* copy = nullptr;
    if (picture && picture->w > 0 && picture->h > 0) {
        // Width and height are scaled separately, so proportions may change: a 400 by 100 picture
        // gets factors 0.25 and 0.5.
        copy = scaleSurface(picture, static_cast<float>(kSignatureWidth) / picture->w,
                            static_cast<float>(kSignatureHeight) / picture->h);
    }
    entries_[rank].signature.reset(copy);
    return true;
}

const char* HighScoreTable::stem() const {
    return mode == 0 ? "signature" : "signatureBreakout";
}

void HighScoreTable::resetToDefaults() {
    for (int i = 0; i < kEntries; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", kDefaultScores[i]);
        entries_[i].scoreText.assign(text);
    }
    loadSignatures(true);
}

void HighScoreTable::loadSignatures(bool fromDefaults) {
    const std::string folder = fromDefaults ? std::string() : platform::userDataFolder();
    for (int i = 0; i < kEntries; ++i) {
        HighScoreEntry& entry = entries_[i];
        entry.signature.reset();
        if (entry.scoreText.equals("0")) {
            continue;
        }
        char path[512];
        if (fromDefaults) {
            std::snprintf(path, sizeof path, "res\\%s%02d.png", stem(), i + 1);
        } else {
            // Nothing is put between folder and stem, so the folder must end with its own
            // separator. Numbers start at 1 with two digits, as in "signature01.png".
            std::snprintf(path, sizeof path, "%s%s%02d.png", folder.c_str(), stem(), i + 1);
        }
        entry.signature.reset(loadImage(path));
    }
}
