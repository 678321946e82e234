#pragma once
// The local high-score table of one mode: six scores, best first, each with
// the signature picture its player drew. Scores are kept as text (the saved
// settings hold them joined by bars); pictures are PNG files in the user's
// data folder, with default pictures in the resource archive.

#include "engine/core/string.h"
#include "engine/gfx/surface_ptr.h"

#include <string>

struct HighScoreEntry {
    String scoreText{"0"};
    SurfacePtr signature;
};

class HighScoreTable {
public:
    static constexpr int kEntries = 6;
    static constexpr int kSignatureWidth = 100;
    static constexpr int kSignatureHeight = 50;

    // The table of mode 0 (normal) or 1 (breakout), made on first use; null
    // for any other mode.
    static HighScoreTable* instance(int tableMode);
    // Deletes both tables with their pictures.
    static void destroyInstances();

    explicit HighScoreTable(int mode);
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    // The six score texts joined by '|', best first, no bar at the end.
    void toString(String& out) const;
    // Every score "0", then the bar-separated fields (empty ones skipped)
    // into the entries in order; fields past the sixth are ignored. The
    // pictures stay as they are.
    void fromString(const char* text);
    // 500, 250, 100, 50, 20, 10 with the default pictures.
    void resetToDefaults();
    // Each entry's picture freed, then, unless its score is exactly "0",
    // loaded from the archive's default or from the folder's file. A file
    // that is missing or unreadable leaves the entry without a picture.
    void loadSignatures(bool fromDefaults);
    void loadSignatures(bool fromDefaults, const std::string& folder);
    // Writes every entry that has a picture as a PNG into the folder
    // (replacing an old file only with a complete new one); a picture that
    // cannot be written is skipped, and the result is then false.
    bool saveSignatures();
    bool saveSignatures(const std::string& folder);

    // The entry's score text; empty past the table.
    const char* scoreText(int index) const;
    // The entry's picture; null when it has none or past the table.
    SDL_Surface* signature(int index) const;
    // The first entry whose score is lower than the given one: a tie ranks
    // after the score already there. kEntries when none is lower.
    int rankOf(int score) const;
    // Puts the score in at its rank, moving the lower entries down and
    // dropping the last; the entry keeps a copy of the picture scaled to
    // 100 by 50 (the caller keeps its own). False, and nothing changes, when
    // the score ranks past the table.
    bool insert(int score, SDL_Surface* picture);

    // The file of entry n (1 to 6): the folder, "signature" or
    // "signatureBreakout", n in two digits, ".png".
    std::string signatureFile(const std::string& folder, int n) const;
    // Entry n's default picture in the archive: "res\<stem><nn>.png".
    std::string defaultSignature(int n) const;

    // 0 normal, 1 breakout.
    int mode;

private:
    const char* stem() const;

    HighScoreEntry entries_[kEntries];
};

// A copy of the picture at exactly the signature size (100 by 50); null for
// no picture or an empty one. The caller owns the copy.
SDL_Surface* scaleToSignature(SDL_Surface* picture);
