// Plays levels of the data folder with the automated player and prints a
// table: level, won or not, fixed steps, strokes, balls lost, lives left,
// attempts, seconds taken; with --strokes also the strokes of each play.
// With --monsters it plays only the levels that hold a monster, each won
// only when every monster is beaten first, and names the monster kind.
// With --measure it measures difficulty instead: a fixed, seeded set of
// plans on every level, and the launch alone, as Markdown tables.
//
// Usage: quorvel_autoplay DATA_FOLDER normal|breakout [FIRST [LAST]] [--strokes]
//        quorvel_autoplay DATA_FOLDER normal|breakout --monsters [FIRST [LAST]]
//                         [--attempts N] [--steps N]  (plays tried, fixed steps per play)
//        quorvel_autoplay DATA_FOLDER normal|breakout --measure [--plans N] [--seed S]
// Every form takes --world-seed N: the seed of the world's random numbers
// (default 1), which the game draws from the clock.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/difficulty.h"

namespace {

int playAll(const std::vector<AutoPlaySource>& levels, bool breakout, int first, int last,
            bool showStrokes, const AutoPlayLimits& limits) {
    const bool beatMonsters = limits.beatMonsters;
    std::printf("%-5s %-4s %6s %7s %10s %10s %8s %7s  %s\n", "level", "won", "steps", "strokes",
                "balls lost", "lives left", "attempts", "seconds",
                beatMonsters ? "file, monster, beaten" : "file");
    int played = 0, wins = 0, ballsLost = 0, attempts = 0;
    double totalSeconds = 0;
    for (int number = 0; number < static_cast<int>(levels.size()); ++number) {
        if (number < first || number > last)
            continue;
        if (beatMonsters && entityCount(levels[number]) == 0)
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
    std::printf("%s: %d of %d levels won, %d balls lost, %d attempts, %.1f seconds\n",
                breakout ? "breakout" : "normal", wins, played, ballsLost, attempts, totalSeconds);
    return wins == played ? 0 : 1;
}

int measure(const std::vector<AutoPlaySource>& levels, bool breakout, int planCount,
            unsigned seed) {
    const std::vector<AutoPlan> plans = seededPlans(seed, planCount);
    std::vector<LevelDifficulty> measured;
    for (const AutoPlaySource& level : levels) {
        measured.push_back(measureLevel(level, plans));
        measured.back().name = sourceName(level);
        std::fprintf(stderr, ".");
    }
    std::fprintf(stderr, "\n");
    std::printf("%s", difficultyReport(std::string(breakout ? "breakout" : "normal") + " (" +
                                           std::to_string(planCount) + " plans, seed " +
                                           std::to_string(seed) + ")",
                                       measured)
                          .c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args;
    bool showStrokes = false, measuring = false;
    AutoPlayLimits limits;
    int planCount = 24;
    unsigned seed = 2026;
    unsigned worldSeed = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--strokes") == 0)
            showStrokes = true;
        else if (std::strcmp(argv[i], "--monsters") == 0)
            limits.beatMonsters = true;
        else if (std::strcmp(argv[i], "--attempts") == 0 && i + 1 < argc)
            limits.maxAttempts = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc)
            limits.maxSteps = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--measure") == 0)
            measuring = true;
        else if (std::strcmp(argv[i], "--plans") == 0 && i + 1 < argc)
            planCount = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--world-seed") == 0 && i + 1 < argc)
            worldSeed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || planCount < 1) {
        std::fprintf(
            stderr,
            "usage: %s DATA_FOLDER normal|breakout [FIRST [LAST]] [--strokes] [--monsters]\n"
            "           [--attempts N] [--steps N] [--world-seed N]\n"
            "       %s DATA_FOLDER normal|breakout --measure [--plans N] [--seed S]\n"
            "           [--world-seed N]\n",
            argv[0], argv[0]);
        return 2;
    }
    std::filesystem::current_path(args[0]);
    const bool breakout = std::strcmp(args[1], "breakout") == 0;
    const int first = args.size() > 2 ? std::atoi(args[2]) : 0;
    const int last = args.size() > 3 ? std::atoi(args[3]) : 1 << 20;
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
    std::vector<AutoPlaySource> levels = modeSources(breakout);
    for (AutoPlaySource& level : levels)
        level.worldSeed = worldSeed;
    const int status = measuring ? measure(levels, breakout, planCount, seed)
                                 : playAll(levels, breakout, first, last, showStrokes, limits);
    SDL_Quit();
    return status;
}
