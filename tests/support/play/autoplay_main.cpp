// Plays levels of the data folder with the automated player and prints a
// table: level, won or not, fixed steps, strokes, balls lost, lives left,
// attempts, seconds taken; with --strokes also the strokes of each play.
// With --monsters it plays only the levels that hold a monster, each won
// only when every monster is beaten first, and names the monster kind; its
// search is monsterLimits' unless --attempts or --steps change it. The last
// line names the search played.
// With --spend-explosives it plays only the levels that hold a source of
// an explosion, each with every such source spent before the launch; its
// search is widerLimits' unless --attempts or --steps change it.
// With --measure it measures difficulty instead: a fixed, seeded set of
// plans on every level (or FIRST to LAST), as Markdown tables. With --launch-alone it plays
// each level launched and left alone (evenly spaced directions turned by
// --launch-offset, in steps between two directions, and the centre click,
// at world seeds 1 to 4 or --launch-seeds) and prints a row per level and
// seed; --launch-report reads such rows and prints the Markdown report.
// With --click-disc it clicks every pixel of the waiting ball's drawn disc
// and beside it out to a pixel past the click's reach on each level, the
// ball then left alone for 10 seconds, and prints a line per level (and one
// per pixel that misses a goal of the click). With --click-launches it plays
// each of the two launches a click gives alone at each world seed of
// --click-seeds and prints a line per level: the share of seeds each wins.
// With --rest-report it reads --measure reports of one mode and prints the
// levels that are rests among their neighbours on the shares pooled over
// all their plans (failing when there is one).
// With --click-timing it clicks the waiting balls of each level, both
// diagonals, each ball left alone until it is lost: the first ball after a
// wait, the second as soon as it waits, the third after a wait (the waits
// drawn per level from --draw, up to 5 s), and prints a line per level with
// each ball lost too soon after its click (3 s, 5 s on the first levels).
// With --count it prints only how many levels the mode holds (its files as
// the game reads them), for the scripts.
//
// Usage: quorvel_autoplay DATA_FOLDER normal|breakout [FIRST [LAST]] [--strokes]
//                         [--spend-explosives]
//        quorvel_autoplay DATA_FOLDER normal|breakout --monsters [FIRST [LAST]]
//                         [--attempts N] [--steps N]  (plays tried, fixed steps per play)
//        quorvel_autoplay DATA_FOLDER normal|breakout --measure [FIRST [LAST]]
//                         [--plans N] [--seed S]
//        quorvel_autoplay DATA_FOLDER normal|breakout --count
//        quorvel_autoplay DATA_FOLDER normal|breakout --launch-alone [FIRST [LAST]]
//                         [--launch-offset X] [--launch-seeds S,S,...]
//                         [--launch-directions N]  (default 256)
//        quorvel_autoplay DATA_FOLDER normal|breakout --click-disc [FIRST [LAST]]
//        quorvel_autoplay DATA_FOLDER normal|breakout --click-launches [FIRST [LAST]]
//                         --click-seeds S,S,...
//        quorvel_autoplay DATA_FOLDER normal|breakout --click-timing [FIRST [LAST]]
//                         [--draw D]
//        quorvel_autoplay --launch-report normal|breakout < ROWS
//        quorvel_autoplay --rest-report < REPORTS
// Every form but --launch-alone and --click-launches (which take their
// own seeds) takes
// --world-seed N: the seed of the world's random numbers (default 1), which
// the game draws from the clock.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/click_timing.h"
#include "tests/support/play/difficulty.h"

namespace {

int playAll(const std::vector<AutoPlaySource>& levels, bool breakout, int first, int last,
            bool showStrokes, const AutoPlayLimits& limits) {
    const bool beatMonsters = limits.beatMonsters;
    const bool spending = !levels.empty() && levels.front().spendExplosives;
    std::printf("%-5s %-4s %6s %7s %10s %10s %8s %7s  %s\n", "level", "won", "steps", "strokes",
                "balls lost", "lives left", "attempts", "seconds",
                beatMonsters ? "file, monster, beaten" : "file");
    int played = 0, wins = 0, ballsLost = 0, attempts = 0;
    double totalSeconds = 0;
    for (int number = first; number <= last && number < static_cast<int>(levels.size()); ++number) {
        if ((beatMonsters && entityCount(levels[number]) == 0) ||
            (levels[number].spendExplosives && explosiveSourceCount(levels[number]) == 0))
            continue;
        auto start = std::chrono::steady_clock::now();
        AutoPlayResult result = autoPlay(levels[number], limits);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++played;
        wins += result.won;
        ballsLost += result.ballsLost;
        attempts += result.attempts;
        totalSeconds += seconds;
        std::printf("%-5d %-4s %6d %7zu %10d %10d %8d %7.3f  %s", number, result.won ? "yes" : "no",
                    result.steps, result.strokes.size(), result.ballsLost, result.livesLeft,
                    result.attempts, seconds, sourceName(levels[number]).c_str());
        if (beatMonsters)
            std::printf(" %s %d/%d", monsterKind(levels[number]).c_str(), result.monstersBeaten,
                        result.monsters);
        std::printf("\n");
        if (showStrokes)
            std::printf("      %s\n", result.strokeText().c_str());
        std::fflush(stdout);
    }
    std::printf(
        "%s: %d of %d levels won, %d balls lost, %d attempts, %.1f seconds"
        " (at most %d plans of %d steps%s%s)\n",
        modeName(breakout), wins, played, ballsLost, attempts, totalSeconds, limits.maxAttempts,
        limits.maxSteps, beatMonsters ? ", every monster beaten" : "",
        spending ? ", every explosive spent" : "");
    return wins == played ? 0 : 1;
}

int measure(const std::vector<AutoPlaySource>& levels, bool breakout, int first, int last,
            int planCount, unsigned seed) {
    const std::vector<AutoPlan> plans = seededPlans(seed, planCount);
    std::vector<LevelDifficulty> measured;
    for (int number = first; number <= last && number < static_cast<int>(levels.size()); ++number) {
        measured.push_back(measureLevel(levels[number], plans));
        measured.back().name = sourceName(levels[number]);
        std::fprintf(stderr, ".");
    }
    std::fprintf(stderr, "\n");
    std::printf(
        "%s", difficultyReport(std::string(modeName(breakout)) + " (" + std::to_string(planCount) +
                                   " plans, seed " + std::to_string(seed) + ")",
                               measured)
                  .c_str());
    return 0;
}

int launchAlone(const std::vector<AutoPlaySource>& levels, int first, int last, int directions,
                double offset, const std::vector<unsigned>& seeds) {
    for (int number = first; number <= last && number < static_cast<int>(levels.size()); ++number)
        for (unsigned seed : seeds) {
            AutoPlaySource source = levels[number];
            source.worldSeed = seed;
            const LaunchSweep sweep = sweepLaunches(source, number, directions, offset);
            std::printf("%s\n", launchRow(sweep).c_str());
            std::fflush(stdout);
        }
    return 0;
}

int clickDisc(const std::vector<AutoPlaySource>& levels, bool breakout, int first, int last) {
    std::vector<std::pair<int, int>> pixels = ballDiscPixels();
    const size_t onDisc = pixels.size();
    for (const auto& pixel : ballRingPixels())
        pixels.push_back(pixel);
    int failing = 0, played = 0;
    for (int number = first; number <= last && number < static_cast<int>(levels.size()); ++number) {
        std::string missed;
        int misses = 0, reached = 0, won = 0;
        for (const auto& pixel : pixels) {
            const ClickStart start =
                clickStart(levels[number], pixel.first, pixel.second, kClickRowSteps);
            reached += start.reached;
            won += start.won;
            if (start.faults.empty())
                continue;
            ++misses;
            missed += "  (" + std::to_string(pixel.first) + "," + std::to_string(pixel.second) +
                      "): " + start.faults + "\n";
        }
        ++played;
        failing += misses > 0;
        std::printf(
            "%s %d %s world seed %u: %d of %zu pixels (%zu on the disc, %zu beside it) miss;"
            " %d reach the ball, %d win within %d steps\n%s",
            modeName(breakout), number, sourceName(levels[number]).c_str(),
            levels[number].worldSeed, misses, pixels.size(), onDisc, pixels.size() - onDisc,
            reached, won, kClickRowSteps, missed.c_str());
        std::fflush(stdout);
    }
    std::printf("%s: %d of %d levels have a pixel of the ball that misses\n", modeName(breakout),
                failing, played);
    return failing == 0 ? 0 : 1;
}

int clickLaunches(const std::vector<AutoPlaySource>& levels, bool breakout, int first, int last,
                  const std::vector<unsigned>& seeds) {
    int over = 0;
    for (int number = first; number <= last && number < static_cast<int>(levels.size()); ++number) {
        const ClickLaunchWins wins = clickLaunchWins(levels[number], number, seeds);
        over += wins.overLimit();
        std::printf("%s\n", clickLaunchRow(modeName(breakout), wins).c_str());
        std::fflush(stdout);
    }
    return over == 0 ? 0 : 1;
}

int clickTiming(const std::vector<AutoPlaySource>& levels, bool breakout, int first, int last,
                unsigned drawSeed) {
    std::mt19937 draw(drawSeed);
    int failing = 0, played = 0, clicks = 0, newBalls = 0;
    for (int number = 0; number <= last && number < static_cast<int>(levels.size()); ++number) {
        // Drawn for every level in order, so that a range replays its levels' waits.
        const int firstWait = static_cast<int>(draw() % (kLongestClickWaitSteps + 1));
        const int laterWait = static_cast<int>(draw() % (kLongestClickWaitSteps + 1));
        if (number < first)
            continue;
        const ClickTimingCheck check =
            checkClickTiming(levels[number], number, firstWait, laterWait);
        ++played;
        failing += !check.faults.empty();
        clicks += check.clicks;
        newBalls += check.newBalls;
        std::printf("%s %d %s world seed %u waits %d/%d steps: %d clicks, %d new balls: %s\n",
                    modeName(breakout), number, sourceName(levels[number]).c_str(),
                    levels[number].worldSeed, firstWait, laterWait, check.clicks, check.newBalls,
                    check.faults.empty() ? "fair" : check.faults.c_str());
        std::fflush(stdout);
    }
    std::printf("%s: %d of %d levels lose a clicked ball too soon (%d clicks, %d on new balls)\n",
                modeName(breakout), failing, played, clicks, newBalls);
    return failing == 0 ? 0 : 1;
}

int launchReportOfRows(const char* mode) {
    std::vector<LaunchSweep> sweeps;
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        LaunchSweep sweep;
        if (parseLaunchRow(line, &sweep))
            sweeps.push_back(sweep);
    }
    std::printf("%s", launchReport(mode, sweeps).c_str());
    return 0;
}

// Difficulty reports of one mode (any number, one after another) pooled:
// each level's share over all their plans, and the levels that are rests.
int restReportOfReports() {
    std::vector<double> won, played;  // per level: plans won, plans played
    int plans = 0;
    char text[1024];
    while (std::fgets(text, sizeof text, stdin)) {
        const std::string line = text;
        int level = 0;
        double share = 0;
        if (reportPlans(line) > 0)
            plans = reportPlans(line);
        else if (plans > 0 && parseLevelRow(line, &level, &share) && level >= 0) {
            if (level >= static_cast<int>(won.size())) {
                won.resize(level + 1);
                played.resize(level + 1);
            }
            won[level] += share * plans;
            played[level] += plans;
        }
    }
    std::vector<double> shares;
    for (size_t level = 0; level < won.size(); ++level)
        shares.push_back(played[level] > 0 ? won[level] / played[level] : 0);
    std::printf("%s", restReport(shares).c_str());
    return shares.empty() || !restLevels(shares).empty() ? 1 : 0;
}

// Numbers separated by commas: "1,2,3".
std::vector<unsigned> seedList(const char* text) {
    std::vector<unsigned> seeds;
    for (char* end = nullptr;; text = end + 1) {
        seeds.push_back(static_cast<unsigned>(std::strtoul(text, &end, 10)));
        if (*end != ',')
            return seeds;
    }
}

unsigned seedOf(const char* text) {
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args;
    bool showStrokes = false, measuring = false;
    AutoPlayLimits limits;
    bool monsters = false, counting = false;
    int attempts = 0, steps = 0;  // 0: the search's own
    int planCount = 24;
    unsigned seed = 2026;
    unsigned worldSeed = 1;
    bool launching = false, clicking = false, clickLaunching = false, timing = false;
    std::vector<unsigned> clickSeedList;
    unsigned drawSeed = 1;
    bool spending = false;
    double launchOffset = 0;
    int launchDirections = kLaunchDirections;
    std::vector<unsigned> launchSeedList = launchSeeds();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Whether this is the option named, followed by its value (which is
        // then passed over).
        auto given = [&](const char* name) {
            if (option != name || !value)
                return false;
            ++i;
            return true;
        };
        if (option == "--strokes")
            showStrokes = true;
        else if (option == "--monsters")
            monsters = true;
        else if (option == "--count")
            counting = true;
        else if (option == "--spend-explosives")
            spending = true;
        else if (option == "--measure")
            measuring = true;
        else if (option == "--launch-alone")
            launching = true;
        else if (option == "--click-disc")
            clicking = true;
        else if (option == "--click-launches")
            clickLaunching = true;
        else if (given("--click-seeds"))
            clickSeedList = seedList(value);
        else if (option == "--click-timing")
            timing = true;
        else if (given("--draw"))
            drawSeed = seedOf(value);
        else if (given("--attempts"))
            attempts = std::atoi(value);
        else if (given("--steps"))
            steps = std::atoi(value);
        else if (given("--plans"))
            planCount = std::atoi(value);
        else if (given("--seed"))
            seed = seedOf(value);
        else if (given("--world-seed"))
            worldSeed = seedOf(value);
        else if (given("--launch-offset"))
            launchOffset = std::atof(value);
        else if (given("--launch-directions"))
            launchDirections = std::atoi(value);
        else if (given("--launch-seeds"))
            launchSeedList = seedList(value);
        else if (given("--launch-report"))
            return launchReportOfRows(value);
        else if (option == "--rest-report")
            return restReportOfReports();
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || planCount < 1 || (clickLaunching && clickSeedList.empty())) {
        std::fprintf(
            stderr,
            "usage: %s DATA_FOLDER normal|breakout [FIRST [LAST]] [--strokes] [--monsters]\n"
            "           [--spend-explosives] [--attempts N] [--steps N] [--world-seed N]\n"
            "       %s DATA_FOLDER normal|breakout --measure [FIRST [LAST]]\n"
            "           [--plans N] [--seed S] [--world-seed N]\n"
            "       %s DATA_FOLDER normal|breakout --launch-alone [FIRST [LAST]]\n"
            "           [--launch-offset X] [--launch-seeds S,S,...] [--launch-directions N]\n"
            "       %s DATA_FOLDER normal|breakout --click-disc [FIRST [LAST]] [--world-seed N]\n"
            "       %s DATA_FOLDER normal|breakout --click-launches [FIRST [LAST]]\n"
            "           --click-seeds S,S,...\n"
            "       %s DATA_FOLDER normal|breakout --click-timing [FIRST [LAST]] [--draw D]\n"
            "           [--world-seed N]\n"
            "       %s DATA_FOLDER normal|breakout --count\n"
            "       %s --launch-report normal|breakout < ROWS\n"
            "       %s --rest-report < REPORTS\n",
            argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    std::filesystem::current_path(args[0]);
    const bool breakout = std::strcmp(args[1], "breakout") == 0;
    const int first = args.size() > 2 ? std::max(0, std::atoi(args[2])) : 0;
    const int last = args.size() > 3 ? std::atoi(args[3]) : 1 << 20;
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
    std::vector<AutoPlaySource> levels = modeSources(breakout);
    if (counting) {
        std::printf("%zu\n", levels.size());
        SDL_Quit();
        return 0;
    }
    if (monsters)
        limits = monsterLimits(limits);
    if (spending)
        limits = widerLimits(limits);
    if (attempts > 0)
        limits.maxAttempts = attempts;
    if (steps > 0)
        limits.maxSteps = steps;
    for (AutoPlaySource& level : levels) {
        level.worldSeed = worldSeed;
        level.spendExplosives = spending;
    }
    const int status =
        launching ? launchAlone(levels, first, last, launchDirections, launchOffset, launchSeedList)
        : clicking       ? clickDisc(levels, breakout, first, last)
        : clickLaunching ? clickLaunches(levels, breakout, first, last, clickSeedList)
        : timing         ? clickTiming(levels, breakout, first, last, drawSeed)
        : measuring      ? measure(levels, breakout, first, last, planCount, seed)
                         : playAll(levels, breakout, first, last, showStrokes, limits);
    SDL_Quit();
    return status;
}
