// Plays levels of the data folder with the automated player and prints a
// table: level, won or not, fixed steps, strokes, balls lost, lives left,
// attempts, seconds taken; with
// --strokes also the strokes of each play.
//
// Usage: quorvel_autoplay DATA_FOLDER normal|breakout [FIRST [LAST]] [--strokes]

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/play/auto_player.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER normal|breakout [FIRST [LAST]] [--strokes]\n",
                     argv[0]);
        return 2;
    }
    std::vector<const char*> args;
    bool showStrokes = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--strokes") == 0)
            showStrokes = true;
        else
            args.push_back(argv[i]);
    }
    std::filesystem::current_path(args[0]);
    const bool breakout = std::strcmp(args[1], "breakout") == 0;
    const int first = args.size() > 2 ? std::atoi(args[2]) : 0;
    const int last = args.size() > 3 ? std::atoi(args[3]) : 1 << 20;
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);

    std::printf("%-5s %-4s %6s %7s %10s %10s %8s %7s  %s\n", "level", "won", "steps", "strokes",
                "balls lost", "lives left", "attempts", "seconds", "file");
    int number = 0, played = 0, wins = 0, ballsLost = 0, attempts = 0;
    double totalSeconds = 0;
    for (const std::string& file : modeLevelFiles(breakout)) {
        AutoPlaySource source = dataSource(file, 0, breakout);
        const int count = levelCount(source);
        for (int i = 0; i < count; ++i, ++number) {
            if (number < first || number > last)
                continue;
            source.levelIndex = i;
            auto start = std::chrono::steady_clock::now();
            AutoPlayResult result = autoPlay(source);
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++played;
            wins += result.won;
            ballsLost += result.ballsLost;
            attempts += result.attempts;
            totalSeconds += seconds;
            std::printf("%-5d %-4s %6d %7zu %10d %10d %8d %7.3f  %s\n", number,
                        result.won ? "yes" : "no", result.steps, result.strokes.size(),
                        result.ballsLost, result.livesLeft, result.attempts, seconds,
                        (std::filesystem::path(file).filename().string() + "#" + std::to_string(i))
                            .c_str());
            if (showStrokes)
                std::printf("      %s\n", result.strokeText().c_str());
            std::fflush(stdout);
        }
    }
    std::printf("%s: %d of %d levels won, %d balls lost, %d attempts, %.1f seconds\n",
                breakout ? "breakout" : "normal", wins, played, ballsLost, attempts, totalSeconds);
    SDL_Quit();
    return wins == played ? 0 : 1;
}
