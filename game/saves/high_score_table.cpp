/*
 * Keeps one table of scores and signature pictures per mode, built on first use and held until
 * destroyInstances. Scores stay as text and are turned into numbers only for ranking, and the text
 * "0" marks an empty place. Loading therefore has an order: the scores go in first, by fromString
 * or the defaults, and then loadSignatures uses them to decide which places get a picture. An
 * inserted score shifts scores and pictures together, so the numbered picture files match the
 * places again only after saveSignatures.
 */
#include "game/saves/high_score_table.h"

#include "engine/core/int_text.h"
#include "engine/core/tokenizer.h"
#include "engine/files/file_access.h"
#include "engine/gfx/blit.h"
#include "platform/file_system.h"
#include "platform/one_line.h"
#include "platform/user_folders.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<HighScoreTable> tables[2];

// Must stay in falling order: rankOf stops at the first lower score and relies on the table being
// sorted.
const int kDefaultScores[HighScoreTable::kEntries] = {500, 250, 100, 50, 20, 10};

// The factor that stretches size pixels to exactly target: target / size can
// come out a hair small in floats (97 * (100 / 97) is 99.99999), and the
// scaler truncates.
float exactFactor(int target, int size) {
    float factor = static_cast<float>(target) / static_cast<float>(size);
    // Steps the factor up by one representable float at a time until the truncated product reaches
    // the target. The second argument of nextafter only gives the direction, upwards for a
    // positive factor.
    while (static_cast<int>(static_cast<float>(size) * factor) < target)
        factor = std::nextafter(factor, 2.0f * factor);
    return factor;
}

}  // namespace

SDL_Surface* scaleToSignature(SDL_Surface* picture) {
    // An empty picture is turned away here because exactFactor divides by its width and height.
    if (!picture || picture->w <= 0 || picture->h <= 0)
        return nullptr;
    return scaleSurface(picture, exactFactor(HighScoreTable::kSignatureWidth, picture->w),
                        exactFactor(HighScoreTable::kSignatureHeight, picture->h));
}

HighScoreTable* HighScoreTable::instance(int tableMode) {
    if (tableMode < 0 || tableMode > 1)
        return nullptr;
    if (!tables[tableMode])
        tables[tableMode].reset(new HighScoreTable(tableMode));
    return tables[tableMode].get();
}

void HighScoreTable::destroyInstances() {
    for (auto& table : tables)
        table.reset();
}

HighScoreTable::HighScoreTable(int tableMode) : mode(tableMode) {}

const char* HighScoreTable::stem() const {
    return mode == 0 ? "signature" : "signatureBreakout";
}

std::string HighScoreTable::signatureFile(const std::string& folder, int n) const {
    char name[64];
    // Pads the number to two digits, so entry 1 of mode 0 is "signature01.png". The folder is
    // joined without a separator and must already end in one.
    std::snprintf(name, sizeof name, "%s%02d.png", stem(), n);
    return folder + name;
}

std::string HighScoreTable::defaultSignature(int n) const {
    char name[64];
    std::snprintf(name, sizeof name, "res\\%s%02d.png", stem(), n);
    return name;
}

void HighScoreTable::toString(String& out) const {
    out.assign("");
    for (int i = 0; i < kEntries; ++i) {
        if (i > 0)
            out.append("|");
        out.appendString(entries_[i].scoreText);
    }
}

void HighScoreTable::fromString(const char* text) {
    // All places are cleared first, so a text with fewer than six fields leaves "0" in the rest
    // and no old scores.
    for (HighScoreEntry& entry : entries_)
        entry.scoreText.assign("0");
    Tokenizer fields(text ? text : "", '|');
    for (int i = 0; i < kEntries && fields.hasMoreTokens(); ++i) {
        // The tokenizer hands over a new array for each field; the unique_ptr frees it after the
        // copy.
        std::unique_ptr<char[]> field(fields.nextToken());
        entries_[i].scoreText.assign(field.get());
    }
}

void HighScoreTable::resetToDefaults() {
    for (int i = 0; i < kEntries; ++i) {
        String text;
        IntText(kDefaultScores[i]).toText(text);
        entries_[i].scoreText = text;
    }
    // Comes after the scores are set, because loadSignatures skips places whose text is "0".
    loadSignatures(true);
}

void HighScoreTable::loadSignatures(bool fromDefaults) {
    loadSignatures(fromDefaults, fromDefaults ? std::string() : platform::userDataFolder());
}

void HighScoreTable::loadSignatures(bool fromDefaults, const std::string& folder) {
    for (int i = 0; i < kEntries; ++i) {
        HighScoreEntry& entry = entries_[i];
        // Freed before the checks below, so a place that is empty or whose file fails to load does
        // not keep the picture of an earlier score.
        entry.signature.reset();
        // An empty place has no signer, whatever file lies in the folder.
        if (entry.scoreText.equals("0"))
            continue;
        const std::string path =
            fromDefaults ? defaultSignature(i + 1) : signatureFile(folder, i + 1);
        entry.signature.reset(loadImage(path.c_str()));
        // A player's picture that is there but does not decode was damaged:
        // say which file, once, instead of the decoder's own words.
        if (!entry.signature && !fromDefaults && platform::isReadableFile(path))
            std::fprintf(stderr,
                         "Quorvel cannot read the signature picture \"%s\": it is damaged; "
                         "its place is shown without a picture\n",
                         platform::oneLine(path).c_str());
    }
}

bool HighScoreTable::saveSignatures() {
    return saveSignatures(platform::userDataFolder());
}

bool HighScoreTable::saveSignatures(const std::string& folder) {
    bool saved = true;
    for (int i = 0; i < kEntries; ++i) {
        // A place without a picture is no failure. The &= still runs savePNG for the later entries
        // after one has failed.
        if (entries_[i].signature)
            saved &= savePNG(entries_[i].signature.get(), signatureFile(folder, i + 1).c_str());
    }
    return saved;
}

const char* HighScoreTable::scoreText(int index) const {
    return index >= 0 && index < kEntries ? entries_[index].scoreText.c_str() : "";
}

SDL_Surface* HighScoreTable::signature(int index) const {
    return index >= 0 && index < kEntries ? entries_[index].signature.get() : nullptr;
}

int HighScoreTable::rankOf(int score) const {
    for (int i = 0; i < kEntries; ++i) {
        // A text that is no number counts as 0. With the default scores, 100 is not lower than 100
        // but 50 is, so a new 100 ranks at index 3, behind the old one.
        if (parseInt(entries_[i].scoreText.c_str(), 0) < score)
            return i;
    }
    return kEntries;
}

bool HighScoreTable::insert(int score, SDL_Surface* picture) {
    const int rank = rankOf(score);
    if (rank >= kEntries)
        return false;
    entries_[kEntries - 1].signature.reset();
    // Runs from the bottom up so that each entry is moved on before it is overwritten. Inserting
    // 300 into the defaults gives rank 1: 20 moves to the last place, then 50, 100 and 250 follow,
    // and the 10 is gone.
    for (int i = kEntries - 1; i > rank; --i) {
        entries_[i].scoreText = entries_[i - 1].scoreText;
        entries_[i].signature = std::move(entries_[i - 1].signature);
    }
    String text;
    IntText(score).toText(text);
    entries_[rank].scoreText = text;
    // The entry owns the scaled copy. Without a usable picture the result is null and the place
    // simply has none.
    entries_[rank].signature.reset(scaleToSignature(picture));
    return true;
}
