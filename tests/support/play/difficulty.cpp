/*
 * Plays levels automatically to measure how hard they are, and turns the results into Markdown
 * tables and fault texts. Whole plans, launches in spread directions and clicks on pixels near the
 * ball all run through playPlan, and their outcomes are added up in plain records. The report
 * functions then work on those records alone, without playing again. Rows can also be read back
 * from text, so a change to a written row has to be matched in its parser.
 */
#include "tests/support/play/difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

// The pattern must take exactly one double. Text beyond 63 characters is cut off, so long names
// are joined on outside this function.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A mean, or "-" when nothing was counted.
std::string ratio(long total, long count) {
    return count ? format("%.2f", static_cast<double>(total) / count) : "-";
}

// Ranks start at 1, and equal values share the mean of the places they fill. For 0.5, 0.2, 0.5 the
// sorted order is 1, 0, 2: the 0.2 gets rank 1 and both 0.5s get (1 + 2) / 2 + 1 = 2.5.
std::vector<double> ranks(const std::vector<double>& values) {
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&values](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> rank(values.size());
    for (size_t i = 0; i < order.size();) {
        // Finds j, the last place of the run of equal values that starts at i; the next round
        // begins after that run.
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
                             int maxSteps, const std::vector<unsigned>& worldSeeds) {
    LevelDifficulty level;
    AutoPlaySource played = source;
    for (size_t k = 0; k < plans.size(); ++k) {
        // Plan k plays at seed k. When there are more plans than seeds, the rest stay at the last
        // seed set, or at the source's own seed if the list is empty.
        if (k < worldSeeds.size())
            played.worldSeed = worldSeeds[k];
        AutoPlayResult result = playPlan(played, plans[k], maxSteps);
        ++level.plans;
        // A play that is not won counts as a plan and nothing more, so the balls and strokes are
        // totals over wins and must be divided by wins, not plans.
        if (!result.won)
            continue;
        ++level.wins;
        level.ballsLostInWins += result.ballsLost;
        level.strokesInWins += static_cast<int>(result.strokes.size());
    }
    return level;
}

// Correlates the ranks instead of the values, so just the order matters. Values past the end of
// the shorter list are ignored. For x = 0, 1, 2 and y = 0.9, 0.5, 0.7 the ranks are 1, 2, 3 and 3,
// 1, 2, which gives -1 / sqrt(2 * 2) = -0.5.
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
    // A list whose values are all equal has no spread; returning 0 avoids dividing by zero.
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

std::string difficultyReport(const std::string& mode, const std::vector<LevelDifficulty>& levels) {
    const int n = static_cast<int>(levels.size());
    std::string out = "### " + mode + "\n\n";
    out +=
        "| level | file | win share | balls lost per won attempt | strokes to win |\n"
        "|---:|---|---:|---:|---:|\n";
    for (int i = 0; i < n; ++i) {
        const LevelDifficulty& l = levels[i];
        out += "| " + std::to_string(i) + " | " + l.name + " | " + format("%.2f", l.winShare()) +
               " | " + ratio(l.ballsLostInWins, l.wins) + " | " + ratio(l.strokesInWins, l.wins) +
               " |\n";
    }
    out +=
        "\n| quarter | levels | mean win share | balls lost per won attempt | strokes to win "
        "|\n|---|---|---:|---:|---:|\n";
    for (int q = 0; q < 4; ++q) {
        const int first = quarterStart(q, n), end = quarterStart(q + 1, n);
        // An empty quarter gets no row, which also keeps end - first above zero in the mean below.
        if (first >= end)
            continue;
        double shares = 0;
        long wins = 0, lost = 0, strokes = 0;
        for (int i = first; i < end; ++i) {
            // The win share is averaged over levels, while balls and strokes are pooled over wins.
            // A level with 9 wins and 9 lost balls beside one with 1 win and 5 lost balls gives 14
            // / 10 = 1.40, not the mean of 1 and 5.
            shares += levels[i].winShare();
            wins += levels[i].wins;
            lost += levels[i].ballsLostInWins;
            strokes += levels[i].strokesInWins;
        }
        out += "| " + std::to_string(q + 1) + " | " + std::to_string(first) + "-" +
               std::to_string(end - 1) + " | " + format("%.2f", shares / (end - first)) + " | " +
               ratio(lost, wins) + " | " + ratio(strokes, wins) + " |\n";
    }
    std::vector<double> index, share;
    for (int i = 0; i < n; ++i) {
        index.push_back(i);
        share.push_back(levels[i].winShare());
    }
    // Levels that get harder along the mode push this towards -1, since the win share falls as the
    // index rises.
    out += "\n- Spearman correlation of level index against win share: " +
           format("%.3f", spearman(index, share)) + "\n";
    return out + restReport(share);
}

// ---- Rests ----

std::vector<int> neighbourLevels(int level, int count) {
    std::vector<int> around;
    // The window is cut at the ends of the mode, not shifted, so level 0 is compared with later
    // levels alone.
    for (int other = std::max(0, level - kRestNeighbours);
         other <= std::min(count - 1, level + kRestNeighbours); ++other)
        if (other != level)
            around.push_back(other);
    return around;
}

// The level's own share is left out of the mean, so an easy level does not raise the value it is
// compared with. A level without neighbours gets 0.
double neighbourShare(const std::vector<double>& shares, int level) {
    const std::vector<int> around = neighbourLevels(level, static_cast<int>(shares.size()));
    double sum = 0;
    for (int other : around)
        sum += shares[other];
    return around.empty() ? 0 : sum / around.size();
}

// A rest has to be strictly above the bound for its neighbours' mean; a share equal to the bound
// is not one.
std::vector<int> restLevels(const std::vector<double>& shares) {
    std::vector<int> rests;
    for (int level = 0; level < static_cast<int>(shares.size()); ++level)
        if (shares[level] > restBound(neighbourShare(shares, level)))
            rests.push_back(level);
    return rests;
}

std::string restReport(const std::vector<double>& shares) {
    const std::vector<int> rests = restLevels(shares);
    if (rests.empty())
        return "- Rests among their neighbours: none\n";
    std::string out;
    for (int level : rests) {
        const double around = neighbourShare(shares, level);
        out += "- Rest among its neighbours: level " + std::to_string(level) +
               format(", won by %.2f", shares[level]) + format(" against %.2f", around) +
               format(" around it (bound %.2f)", restBound(around)) + "\n";
    }
    return out;
}

// A quarter row such as "| 1 | 0-4 | 0.50 |" scans just as well, so the '#' is what tells the
// tables apart. The outputs may already be overwritten when this returns false.
bool parseLevelRow(const std::string& line, int* level, double* share) {
    char name[256];
    // Only the level table names a level file ("file#index").
    return std::sscanf(line.c_str(), "| %d | %255s | %lf |", level, name, share) == 3 &&
           std::strchr(name, '#');
}

// Reads the count from a heading such as "### mode (120 plans", giving 120. The mode must be one
// word of at most 31 characters; a line that does not match gives 0.
int reportPlans(const std::string& line) {
    char mode[32];
    int plans = 0;
    return line.rfind("### ", 0) == 0 &&
                   std::sscanf(line.c_str(), "### %31s (%d plans", mode, &plans) == 2
               ? plans
               : 0;
}

// ---- The launch alone ----

double LaunchSweep::share() const {
    // The centre click counts as one more launch: 4 wins in 100 directions plus a centre win give
    // 5 / 101. The added 1 also keeps the divisor above zero when no direction was played.
    return static_cast<double>(wins + centreWins) / (directions + 1);
}

const std::vector<unsigned>& launchSeeds() {
    static const std::vector<unsigned> seeds = {1, 2, 3, 4};
    return seeds;
}

LaunchSweep sweepLaunches(const AutoPlaySource& source, int level, int directions, double offset,
                          int maxSteps) {
    // The start already brings the name, level, seed and earliest loss; the wins are added to it
    // here.
    LaunchSweep sweep = centreClickStart(source, level);
    // The centre's pixel and those beside it on its row: the two ways a
    // click level with the ball sends it.
    for (int x = -1; x <= 1 && !sweep.centreWins; ++x)
        sweep.centreWins = playPlan(source, centreClickPlan(x, 0), maxSteps).won;
    sweep.directions = directions;
    // The offset shifts the whole even spread by a part of one gap: 4 directions with offset 0.5
    // are played at 0.125, 0.375, 0.625 and 0.875.
    for (int k = 0; k < directions; ++k) {
        const AutoPlayResult result =
            playPlan(source, launchAlonePlan((k + offset) / directions, true), maxSteps);
        // This counts a win even after lost balls, the next line just those won with the first
        // ball, so wins cannot exceed everyBallWins.
        sweep.everyBallWins += result.won;
        sweep.wins += result.won && result.ballsLost == 0;
    }
    return sweep;
}

LaunchSweep centreClickStart(const AutoPlaySource& source, int level, int steps) {
    LaunchSweep sweep;
    sweep.name = sourceName(source);
    sweep.level = level;
    sweep.seed = source.worldSeed;
    // A click lands on a pixel: the centre's, or one beside it.
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            const int lost = playPlan(source, centreClickPlan(x, y), steps).firstLossStep;
            // A negative step means no loss and must not replace a real one. Losses at 240, -1 and
            // 90 leave 90, the earliest.
            if (lost >= 0 && (sweep.centreLossStep < 0 || lost < sweep.centreLossStep))
                sweep.centreLossStep = lost;
        }
    return sweep;
}

std::string launchFaults(const LaunchSweep& sweep) {
    std::string faults;
    auto add = [&faults](const std::string& fault) {
        faults += (faults.empty() ? "" : "; ") + fault;
    };
    if (sweep.centreLossStep >= 0 && sweep.centreLossStep < kCentreSafeSteps)
        add("a ball clicked on its centre is lost at step " + std::to_string(sweep.centreLossStep));
    // On the first levels a centre win is a fault by itself; on later ones it merely adds to the
    // share.
    const bool first = sweep.level < kFirstLevels;
    if (first && sweep.centreWins)
        add("won by a click on the ball's centre");
    const double goal = first ? kFirstLevelsShare : kLaterLevelsShare;
    // Without directions the share would rest on the centre click alone, 0 or 100%, so it is not
    // judged.
    if (sweep.directions > 0 && sweep.share() > goal)
        add(format("%.1f%% of the launches win alone", 100 * sweep.share()) +
            format(" (goal %.0f%%)", 100 * goal));
    return faults;
}

// The field order is the one parseLaunchRow scans. The name must hold no spaces and at most 127
// characters to be read back whole.
std::string launchRow(const LaunchSweep& s) {
    return s.name + " " + std::to_string(s.level) + " " + std::to_string(s.seed) + " " +
           std::to_string(s.directions) + " " + std::to_string(s.wins) + " " +
           std::to_string(s.everyBallWins) + " " + std::to_string(s.centreWins ? 1 : 0) + " " +
           std::to_string(s.centreLossStep);
}

// The numbers are scanned straight into s, so a row that fails may leave some of them changed; the
// name and centreWins are set after a full match.
bool parseLaunchRow(const std::string& line, LaunchSweep* s) {
    char name[128];
    int centre = 0;
    if (std::sscanf(line.c_str(), "%127s %d %u %d %d %d %d %d", name, &s->level, &s->seed,
                    &s->directions, &s->wins, &s->everyBallWins, &centre, &s->centreLossStep) != 8)
        return false;
    s->name = name;
    s->centreWins = centre != 0;
    return true;
}

std::string launchReport(const std::string& mode, std::vector<LaunchSweep> sweeps) {
    // Sorting brings the seeds of a level together, which the grouping below needs: it ends a
    // group at the first different level.
    std::stable_sort(sweeps.begin(), sweeps.end(), [](const LaunchSweep& a, const LaunchSweep& b) {
        return a.level != b.level ? a.level < b.level : a.seed < b.seed;
    });
    std::string out = "### " + mode + "\n\n";
    out +=
        "| level | file | seeds | launch alone wins (worst seed) | worst share | every ball "
        "launched wins | centre click | over the goal |\n|---:|---|---:|---:|---:|---:|---|---|\n";
    int later = 0, over = 0, laterAlone = 0, laterEveryAny = 0;
    double laterEveryShare = 0;
    std::string overNames;
    for (size_t i = 0; i < sweeps.size();) {
        size_t j = i;
        const LaunchSweep* worst = &sweeps[i];
        int everyWins = 0, directions = 0, centreWins = 0, seeds = 0, earliestLoss = -1;
        std::string faults;
        for (; j < sweeps.size() && sweeps[j].level == sweeps[i].level; ++j) {
            const LaunchSweep& s = sweeps[j];
            ++seeds;
            // On a tie the earlier sweep stays, so the lowest seed among the worst is shown.
            if (s.share() > worst->share())
                worst = &s;
            everyWins += s.everyBallWins;
            directions += s.directions;
            centreWins += s.centreWins;
            if (s.centreLossStep >= 0 && (earliestLoss < 0 || s.centreLossStep < earliestLoss))
                earliestLoss = s.centreLossStep;
            const std::string fault = launchFaults(s);
            // The row quotes the first seed with a fault; further seeds' faults are not listed.
            if (!fault.empty() && faults.empty())
                faults = "seed " + std::to_string(s.seed) + ": " + fault;
        }
        const double everyShare = directions ? static_cast<double>(everyWins) / directions : 0;
        out += "| " + std::to_string(worst->level) + " | " + worst->name + " | " +
               std::to_string(seeds) + " | " + std::to_string(worst->wins + worst->centreWins) +
               "/" + std::to_string(worst->directions + 1) + " | " +
               format("%.1f%%", 100 * worst->share()) + " | " + format("%.1f%%", 100 * everyShare) +
               " | " +
               (centreWins ? "won at " + std::to_string(centreWins) + " seeds" : "not won") +
               (earliestLoss >= 0 ? ", lost at step " + std::to_string(earliestLoss) : "") + " | " +
               faults + " |\n";
        if (!faults.empty()) {
            ++over;
            overNames += (overNames.empty() ? "" : ", ") + std::to_string(worst->level);
        }
        if (worst->level >= kFirstLevels) {
            ++later;
            // The sum is taken before the comparison, so a level adds 1 at most however many
            // launches win.
            laterAlone += worst->wins + worst->centreWins > 0;
            laterEveryAny += everyWins > 0;
            // Adding shares instead of wins gives each level the same weight, whatever its number
            // of seeds or directions.
            laterEveryShare += everyShare;
        }
        i = j;
    }
    out += "\n- Levels over the goals: " + std::to_string(over) +
           (overNames.empty() ? "" : " (" + overNames + ")") + "\n";
    // With no later levels this stays 0, and the verdict below then depends on the over count
    // alone.
    const double everyShare = later ? laterEveryShare / later : 0;
    if (later) {
        out += "- Levels after the first " + std::to_string(kFirstLevels) +
               " that the launch alone wins in some direction (worst seed): " +
               std::to_string(laterAlone) + " of " + std::to_string(later) + "\n";
        out +=
            "- Launching every ball and never steering, from a launch direction drawn at "
            "random, wins " +
            format("%.1f%%", 100 * everyShare) + " of the levels after the first " +
            std::to_string(kFirstLevels) + format(" (goal at most %.0f%%)", 100 * kEveryBallShare) +
            "; levels it wins in some direction: " + std::to_string(laterEveryAny) + " of " +
            std::to_string(later) + "\n";
    }
    const bool met = over == 0 && everyShare <= kEveryBallShare;
    out += std::string("- Every goal met: ") + (met ? "yes" : "no") + "\n";
    return out;
}

// ---- A click on or beside the waiting ball ----

namespace {

// The pixels further than the root of innerSquared from the centre's and
// at most outer pixels from it.
std::vector<std::pair<int, int>> pixelsWithin(int innerSquared, int outer) {
    std::vector<std::pair<int, int>> pixels;
    for (int y = -outer; y <= outer; ++y)
        for (int x = -outer; x <= outer; ++x) {
            // Squared distances are compared to stay in whole numbers. With innerSquared 1 and
            // outer 2, (1, 1) has 2 and is taken, while (1, 0) with 1 and (2, 1) with 5 are not.
            const int squared = x * x + y * y;
            if (squared > innerSquared && squared <= outer * outer)
                pixels.emplace_back(x, y);
        }
    return pixels;
}

}  // namespace

// The centre has squared distance 0, so an inner bound of -1 is needed to take it in.
std::vector<std::pair<int, int>> ballDiscPixels() {
    return pixelsWithin(-1, kBallDiscPixels);
}

// The ring starts just past the disc's edge, so no pixel belongs to both.
std::vector<std::pair<int, int>> ballRingPixels() {
    return pixelsWithin(kBallDiscPixels * kBallDiscPixels, kClickRingPixels);
}

ClickStart clickStart(const AutoPlaySource& source, int pixelX, int pixelY, int steps) {
    const AutoPlayResult result = playPlan(source, centreClickPlan(pixelX, pixelY), steps);
    ClickStart start;
    start.reached = result.clickReachedBall;
    start.won = result.won;
    start.steps = result.steps;
    auto add = [&start](const std::string& fault) {
        start.faults += (start.faults.empty() ? "" : "; ") + fault;
    };
    if (result.firstLossStep >= 0 && result.firstLossStep < kClickSafeSteps)
        add("lost at step " + std::to_string(result.firstLossStep));
    // A click that missed is judged by whether the ball still waits; the row check below would
    // make no sense for a ball nobody launched.
    if (!start.reached) {
        if (!result.firstBallWaits)
            add("the ball did not wait, though the click's dot did not reach it");
        return start;
    }
    // A negative step means the ball never left its row. The check is skipped for a won play and
    // for one given too few steps to reach the limit.
    const int left = result.firstBallLeftRowStep;
    if (!result.won && (left < 0 || left >= kClickRowSteps) && steps >= kClickRowSteps)
        add("still in its start's row at step " + std::to_string(kClickRowSteps));
    return start;
}

// One launch above the limit is enough; a share equal to it passes.
bool ClickLaunchWins::overLimit() const {
    for (int launch = 0; launch < kClickLaunches; ++launch)
        if (share(launch) > clickLaunchLimit(level))
            return true;
    return false;
}

ClickLaunchWins clickLaunchWins(const AutoPlaySource& source, int level,
                                const std::vector<unsigned>& seeds) {
    ClickLaunchWins wins;
    wins.name = sourceName(source);
    wins.level = level;
    for (unsigned seed : seeds) {
        // Each seed gets its own copy, as the caller's source must keep its seed.
        AutoPlaySource at = source;
        at.worldSeed = seed;
        ++wins.seeds;
        for (int launch = 0; launch < kClickLaunches; ++launch)
            if (playPlan(at, centreClickPlan(kClickLaunchPixelX[launch], 0), kClickAloneSteps)
                    .won) {
                // Both are updated together, so a launch's win count equals the length of its seed
                // list.
                ++wins.wins[launch];
                wins.wonAt[launch].push_back(seed);
            }
    }
    return wins;
}

std::string clickLaunchRow(const std::string& mode, const ClickLaunchWins& wins) {
    std::string row = mode + " " + std::to_string(wins.level) + " " + wins.name + ": " +
                      std::to_string(wins.seeds) + " world seeds";
    for (int launch = 0; launch < kClickLaunches; ++launch)
        row += std::string(", ") + clickLaunchName(launch) + " wins " +
               std::to_string(wins.wins[launch]) + format(" (%.1f%%)", 100 * wins.share(launch));
    row += format(", limit %.0f%%", 100 * clickLaunchLimit(wins.level));
    if (wins.overLimit())
        row += ", over the limit";
    // Launches without a win are left out here, though their zero count already stands earlier in
    // the row.
    for (int launch = 0; launch < kClickLaunches; ++launch) {
        if (wins.wonAt[launch].empty())
            continue;
        row += std::string("; ") + clickLaunchName(launch) + " won at";
        for (unsigned seed : wins.wonAt[launch])
            row += " " + std::to_string(seed);
    }
    return row;
}
