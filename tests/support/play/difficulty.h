#pragma once
// How hard the levels of a mode are, as the automated player finds them: a
// fixed set of plans is played on every level, and each level is also
// launched alone, once in every launch direction, with no other input.
// The figures go out as Markdown tables: per level, per quarter of the
// mode, and the trend over the mode.

#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"

struct LevelDifficulty {
    std::string name;
    int plans = 0;
    int wins = 0;
    int ballsLostInWins = 0;
    int strokesInWins = 0;
    int launchAloneWins = 0;  // launch directions that win with no other input
    double winShare() const { return plans ? static_cast<double>(wins) / plans : 0; }
};

LevelDifficulty measureLevel(const AutoPlaySource& source, const std::vector<AutoPlan>& plans,
                             int maxSteps = 3000);

// Spearman's rank correlation of two equally long series (ties take their
// mean rank); 0 when either series is constant or shorter than two.
double spearman(const std::vector<double>& x, const std::vector<double>& y);

// Level i of n belongs to quarter q when it lies in [first(q), first(q+1)):
// 103 levels give 0-25, 26-51, 52-77, 78-102.
int quarterStart(int quarter, int levelCount);

// The Markdown report of a mode: the level table, the quarter table, the
// rank correlation of level index against win share, and the share of
// levels after the first ten that a launch alone wins.
std::string difficultyReport(const std::string& mode, const std::vector<LevelDifficulty>& levels);
