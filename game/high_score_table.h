#pragma once
// The local high-score table of one mode: six entries of a score (kept as
// text) and a signature picture, best first. Two tables exist, one per mode.

#include "engine/core/string.h"
#include "engine/gfx/surface_ptr.h"

struct HighScoreEntry {
    String scoreText;
    SurfacePtr signature;
};

class HighScoreTable {
public:
    static constexpr int kEntries = 6;
    static constexpr int kSignatureWidth = 100;
    static constexpr int kSignatureHeight = 50;

    // The table of mode 0 (normal) or 1 (breakout), made on first use; null
    // for any other mode.
    static HighScoreTable* instance(int mode);
    static void destroyInstances();

    // Empty past the sixth entry.
    const char* scoreText(int index) const;
    // None past the sixth entry.
    SDL_Surface* signature(int index) const;
    // The first entry whose score is lower; kEntries when none is, so that a
    // tie ranks after the score already kept.
    int rankOf(int score) const;
    // Shifts the lower entries down (the last one drops out) and keeps a copy
    // of the picture scaled to the signature size; the caller keeps its
    // picture. False, with nothing changed, when the score ranks past the table.
    bool insert(int score, SDL_Surface* picture);
    // The default scores and the archive's default pictures.
    void resetToDefaults();
    // Every entry's picture again: none for a score of "0", else from the
    // archive's defaults or the user's folder. A picture that cannot be read
    // leaves the entry without one.
    void loadSignatures(bool fromDefaults);

    int mode;

private:
    explicit HighScoreTable(int tableMode);
    // The stem of the picture files: "signature" or "signatureBreakout".
    const char* stem() const;
    int scoreAt(int index) const;

    HighScoreEntry entries_[kEntries];
};
