#pragma once
// How hard the levels of a mode are, as the automated player finds them: a
// fixed set of plans is played on every level, per level, per quarter of the
// mode, and the trend over the mode. Apart, how much a level gives away to a
// ball launched and left alone: evenly spaced launch directions, a click on
// the ball's centre, and every ball launched without a stroke. The figures
// go out as Markdown tables.

#include <string>
#include <utility>
#include <vector>

#include "tests/support/play/auto_player.h"

struct LevelDifficulty {
    std::string name;
    int plans = 0;
    int wins = 0;
    int ballsLostInWins = 0;
    int strokesInWins = 0;
    double winShare() const { return plans ? static_cast<double>(wins) / plans : 0; }
};

// Plays every plan on the level; where world seeds are given, plan k at
// world seed worldSeeds[k], else all at the source's.
LevelDifficulty measureLevel(const AutoPlaySource& source, const std::vector<AutoPlan>& plans,
                             int maxSteps = 3000, const std::vector<unsigned>& worldSeeds = {});

// Spearman's rank correlation of two equally long series (ties take their
// mean rank); 0 when either series is constant or shorter than two.
double spearman(const std::vector<double>& x, const std::vector<double>& y);

// Level i of n belongs to quarter q when it lies in [first(q), first(q+1)):
// 103 levels give 0-25, 26-51, 52-77, 78-102.
inline int quarterStart(int quarter, int levelCount) {
    return (quarter * levelCount + 3) / 4;
}

// The Markdown report of a mode: the level table, the quarter table, the
// rank correlation of level index against win share and the rests (below).
std::string difficultyReport(const std::string& mode, const std::vector<LevelDifficulty>& levels);

// ---- Rests ----

// No level is a rest among its neighbours: none is won by more than
// kRestFactor times the mean share of the kRestNeighbours levels on each
// side of it (those there are, at the ends of a mode) and by more than
// kRestExcess above that mean.
constexpr int kRestNeighbours = 3;
constexpr double kRestFactor = 2.0;
constexpr double kRestExcess = 0.2;

// The level's neighbours in a mode of that many levels.
std::vector<int> neighbourLevels(int level, int count);
// The mean win share of the level's neighbours.
double neighbourShare(const std::vector<double>& shares, int level);
// The share over which a level whose neighbours have that mean is a rest.
inline double restBound(double neighbours) {
    return neighbours * kRestFactor > neighbours + kRestExcess ? neighbours * kRestFactor
                                                               : neighbours + kRestExcess;
}
// The levels of a mode (their shares in order) that are rests.
std::vector<int> restLevels(const std::vector<double>& shares);
// The rests as Markdown lines (level, share, its neighbours' mean, the
// bound), or a line saying there is none.
std::string restReport(const std::vector<double>& shares);
// A row of a difficulty report's level table: the level and its win share
// (false for any other line).
bool parseLevelRow(const std::string& line, int* level, double* share);
// The plans a difficulty report's title says it played (0 for any other line).
int reportPlans(const std::string& line);

// ---- The launch alone ----

// A level launched and left alone at one world seed.
struct LaunchSweep {
    std::string name;         // "file#index"
    int level = 0;            // index in its mode
    unsigned seed = 1;        // the source's world seed
    int directions = 0;       // evenly spaced launch directions tried
    int wins = 0;             // of them won by the first ball, launched and left alone
    int everyBallWins = 0;    // of them won launching every ball and never steering
    bool centreWins = false;  // won by a click on the ball's centre (or level with it), left alone
    int centreLossStep = -1;  // earliest step a ball clicked on its centre's pixel or
                              // one beside it was lost at in its first steps, -1: never
    // The share of the directions and the centre click won by the launch alone.
    double share() const;
};

// The goals of a ball left alone. The first levels of a mode give away at
// most a quarter of their launches, later ones at most one in twenty; none
// of the first is won by a click on the ball's centre or level with it; a ball so clicked
// lives its first two seconds on every level; and a player who launches
// every ball and never steers wins at most a tenth of the levels after the
// first ones.
constexpr int kFirstLevels = 10;
constexpr double kFirstLevelsShare = 0.25;
constexpr double kLaterLevelsShare = 0.05;
constexpr int kCentreSafeSteps = 60;
constexpr double kEveryBallShare = 0.10;

// The world seeds and the directions of the full measure.
constexpr int kLaunchDirections = 256;
const std::vector<unsigned>& launchSeeds();

// Plays the directions (a full turn in even steps, all turned by offset
// steps, 0 <= offset < 1), each with every ball launched, and the centre
// click, at the source's world seed.
LaunchSweep sweepLaunches(const AutoPlaySource& source, int level, int directions, double offset,
                          int maxSteps = 3000);
// Plays only the centre click, on the centre's pixel and each beside it,
// for its first steps: whether and when the ball is lost (centreLossStep;
// nothing else of the launches is filled).
LaunchSweep centreClickStart(const AutoPlaySource& source, int level, int steps = kCentreSafeSteps);
// What of the goals a sweep misses, one clause each; empty when none.
std::string launchFaults(const LaunchSweep& sweep);

// A sweep as one line of text and back, so that sweeps run apart can be
// reported together.
std::string launchRow(const LaunchSweep& sweep);
bool parseLaunchRow(const std::string& line, LaunchSweep* sweep);
// The Markdown report of a mode's sweeps (any number of seeds per level):
// per level the worst seed's share, the levels over the goals, and the
// share of the levels after the first ones that launching every ball wins.
std::string launchReport(const std::string& mode, std::vector<LaunchSweep> sweeps);

// ---- A click on or beside the waiting ball ----

// A lone click whose ink dot reaches the waiting ball (its radius and the
// ball's: 16 pixels from the ball's centre) launches it up one of two
// diagonals, away from the click's side as the ball is drawn. The goals of
// such a click, the ball then left alone: it is not lost within 3 seconds,
// and it leaves the band of kStartRowBand around its start's row within 10
// seconds. A click whose dot does not reach the ball leaves it waiting. And
// each of the two launches wins a level alone within 3,000 steps at no more
// than the launch alone's share of world seeds drawn at random
// (kFirstLevelsShare on the first levels, kLaterLevelsShare after them).
constexpr int kBallDiscPixels = 8;    // the ball's drawn radius
constexpr int kClickRingPixels = 17;  // past the dot's reach by a pixel
constexpr int kClickSafeSteps = stepsIn(3);
constexpr int kClickRowSteps = stepsIn(10);
constexpr int kClickAloneSteps = 3000;

// The pixels of the ball's drawn disc, as offsets (x right, y down) from its
// centre's pixel: 197 of them.
std::vector<std::pair<int, int>> ballDiscPixels();
// The pixels beside the disc out to kClickRingPixels from the centre's
// pixel: 704 of them.
std::vector<std::pair<int, int>> ballRingPixels();

// A lone click on the pixel that far from the ball's centre at the source's
// world seed, the ball then left alone for the steps given.
struct ClickStart {
    bool reached = false;  // its dot reached the ball
    bool won = false;      // the level won by the click alone
    int steps = 0;         // the steps played (to the win, when won)
    std::string faults;    // the goals missed, one clause each; empty when none
};
ClickStart clickStart(const AutoPlaySource& source, int pixelX, int pixelY,
                      int steps = kClickAloneSteps);

// The two launches of a click, and a pixel (right of the ball's centre's)
// whose click gives each.
enum ClickLaunch { kUpLeft, kUpRight };
constexpr int kClickLaunches = 2;
constexpr int kClickLaunchPixelX[kClickLaunches] = {1, 0};
inline const char* clickLaunchName(int launch) {
    return launch == kUpLeft ? "up-left" : "up-right";
}
// The share of world seeds at which a launch may win a level alone.
inline double clickLaunchLimit(int level) {
    return level < kFirstLevels ? kFirstLevelsShare : kLaterLevelsShare;
}

// Each click launch of a level played alone for kClickAloneSteps at each of
// a list of world seeds.
struct ClickLaunchWins {
    std::string name;  // "file#index"
    int level = 0;     // index in its mode
    int seeds = 0;
    int wins[kClickLaunches] = {0, 0};
    std::vector<unsigned> wonAt[kClickLaunches];  // the world seeds won
    double share(int launch) const { return seeds ? static_cast<double>(wins[launch]) / seeds : 0; }
    bool overLimit() const;
};
ClickLaunchWins clickLaunchWins(const AutoPlaySource& source, int level,
                                const std::vector<unsigned>& seeds);
// One line: the level, its shares, "over the limit" where one is, and the
// seeds won.
std::string clickLaunchRow(const std::string& mode, const ClickLaunchWins& wins);
