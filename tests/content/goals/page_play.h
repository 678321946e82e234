#pragma once
// A page's pieces proven needed: the automated player wins the page as it
// is and loses it with those pieces taken out.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"

// Plays the page as it is and without the kinds (what names them in the
// messages); each play goes on a line.
inline void expectWonOnlyWith(const AutoPlaySource& source, const std::string& page,
                              const std::vector<std::string>& kinds, const char* what) {
    const AutoPlayResult with = autoPlay(source);
    EXPECT_TRUE(with.won) << page << ": not won";
    AutoPlaySource without = source;
    without.withoutKinds = kinds;
    const AutoPlayResult bare = autoPlay(without);
    EXPECT_FALSE(bare.won) << page << ": won without " << what << ", strokes " << bare.strokeText();
    std::printf("%s: %s; without %s %s\n", page.c_str(), with.won ? "won" : "lost", what,
                bare.won ? "won" : "lost");
}
