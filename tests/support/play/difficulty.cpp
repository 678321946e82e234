#include "tests/support/play/difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A mean, or "-" when nothing was counted.
std::string ratio(long total, long count) {
    return count ? format("%.2f", static_cast<double>(total) / count) : "-";
}

std::vector<double> ranks(const std::vector<double>& values) {
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&values](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> rank(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]])
            ++j;
        for (size_t k = i; k <= j; ++k)
            rank[order[k]] = (static_cast<double>(i) + static_cast<double>(j)) / 2.0 + 1.0;
        i = j + 1;
    }
    return rank;
}

}  // namespace

LevelDifficulty measureLevel(const AutoPlaySource& source, const std::vector<AutoPlan>& plans,
                             int maxSteps) {
    LevelDifficulty level;
    for (const AutoPlan& plan : plans) {
        AutoPlayResult result = playPlan(source, plan, maxSteps);
        ++level.plans;
        if (!result.won)
            continue;
        ++level.wins;
        level.ballsLostInWins += result.ballsLost;
        level.strokesInWins += static_cast<int>(result.strokes.size());
    }
    for (int direction = 0; direction < launchDirectionCount(); ++direction) {
        AutoPlan alone;
        alone.launch = direction;
        alone.launchOnly = true;
        level.launchAloneWins += playPlan(source, alone, maxSteps).won;
    }
    return level;
}

double spearman(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2)
        return 0;
    std::vector<double> rx = ranks(std::vector<double>(x.begin(), x.begin() + n));
    std::vector<double> ry = ranks(std::vector<double>(y.begin(), y.begin() + n));
    const double mx = std::accumulate(rx.begin(), rx.end(), 0.0) / n;
    const double my = std::accumulate(ry.begin(), ry.end(), 0.0) / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (rx[i] - mx) * (ry[i] - my);
        sxx += (rx[i] - mx) * (rx[i] - mx);
        syy += (ry[i] - my) * (ry[i] - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

int quarterStart(int quarter, int levelCount) {
    return (quarter * levelCount + 3) / 4;
}

std::string difficultyReport(const std::string& mode, const std::vector<LevelDifficulty>& levels) {
    const int n = static_cast<int>(levels.size());
    const int directions = launchDirectionCount();
    std::string out = "### " + mode + "\n\n";
    out +=
        "| level | file | win share | balls lost per won attempt | strokes to win | launch alone "
        "wins |\n|---:|---|---:|---:|---:|---:|\n";
    for (int i = 0; i < n; ++i) {
        const LevelDifficulty& l = levels[i];
        out += "| " + std::to_string(i) + " | " + l.name + " | " + format("%.2f", l.winShare()) +
               " | " + ratio(l.ballsLostInWins, l.wins) + " | " + ratio(l.strokesInWins, l.wins) +
               " | " + std::to_string(l.launchAloneWins) + "/" + std::to_string(directions) +
               " |\n";
    }
    out +=
        "\n| quarter | levels | mean win share | balls lost per won attempt | strokes to win | "
        "launch alone wins |\n|---|---|---:|---:|---:|---:|\n";
    for (int q = 0; q < 4; ++q) {
        const int first = quarterStart(q, n), end = quarterStart(q + 1, n);
        if (first >= end)
            continue;
        double shares = 0;
        long wins = 0, lost = 0, strokes = 0, alone = 0;
        for (int i = first; i < end; ++i) {
            shares += levels[i].winShare();
            wins += levels[i].wins;
            lost += levels[i].ballsLostInWins;
            strokes += levels[i].strokesInWins;
            alone += levels[i].launchAloneWins > 0;
        }
        out += "| " + std::to_string(q + 1) + " | " + std::to_string(first) + "-" +
               std::to_string(end - 1) + " | " + format("%.2f", shares / (end - first)) + " | " +
               ratio(lost, wins) + " | " + ratio(strokes, wins) + " | " + std::to_string(alone) +
               " of " + std::to_string(end - first) + " |\n";
    }
    std::vector<double> index, share;
    int later = 0, laterAlone = 0;
    for (int i = 0; i < n; ++i) {
        index.push_back(i);
        share.push_back(levels[i].winShare());
        if (i >= 10) {
            ++later;
            laterAlone += levels[i].launchAloneWins > 0;
        }
    }
    out += "\n- Spearman correlation of level index against win share: " +
           format("%.3f", spearman(index, share)) + "\n";
    out += "- Levels after the first ten that a launch alone wins: " + std::to_string(laterAlone) +
           " of " + std::to_string(later) +
           (later ? " (" + format("%.1f", 100.0 * laterAlone / later) + "%)" : std::string()) +
           "\n";
    return out;
}
