#pragma once
// What the benchmarks that play real levels share: the game started headless
// with the real content, a level entered the way a player enters it, frames
// timed at the fixed step (update, dirty-rectangle draw, full redraw of the
// same frame) and the figures printed as median and 99th percentile.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/menu.h"
#include "game/game.h"
#include "platform/environment.h"

namespace bench {

inline double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value below which `share` of the values lie (nearest rank).
inline double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// Peak resident set of this process in MB (VmHWM).
inline double peakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

inline void printRow(const char* what, const std::vector<double>& ms) {
    std::printf("  %-26s median %7.3f ms   p99 %7.3f ms\n", what, percentile(ms, 0.5),
                percentile(ms, 0.99));
}

// Levels open the help or a tip on a new thing; the player closes it.
inline void closeDialogs(Game& game) {
    game.handleEvent(String("help exit"));
    game.handleEvent(String("tooltip exit"));
}

// The game's own start-up on the dummy video and audio drivers, from the
// data folder (the current folder). False, with the reason printed, when the
// content does not load.
inline bool startHeadless(Game& game) {
    platform::setEnvironment("SDL_VIDEODRIVER", "dummy");
    platform::setEnvironment("SDL_AUDIODRIVER", "dummy");
    App::setInstance(&game);
    game.startUp();
    if (!game.startFailure.empty()) {
        std::fprintf(stderr, "%s\n", game.startFailure.c_str());
        return false;
    }
    return true;
}

// A new game in the mode, then the level through the map and its
// introduction, clicking them away and closing the dialogs it opens. Returns
// the steps that took, or -1 (with the menus still shown printed) when play
// did not start.
inline int enterLevel(Game& game, int level, int mode) {
    game.newGame();
    game.setMode(mode);
    game.startLevel(level);
    int waited = 0;
    for (; waited < 2000 && (game.currentStateIndex != Game::kPlayState || game.isModalMenuOpen());
         ++waited) {
        if (game.currentStateIndex == Game::kPlayState && game.isModalMenuOpen() &&
            waited % 30 == 29)
            closeDialogs(game);
        else if (waited % 30 == 29) {
            game.onMouseDown(320, 240, 1);
            game.onMouseUp(320, 240, 1);
        }
        game.frame(App::kStep);
    }
    if (game.currentStateIndex == Game::kPlayState && !game.isModalMenuOpen())
        return waited;
    for (int i = 0; i < Game::kMenuCount; ++i)
        if (Menu* each = game.menu(i))
            if (each->state != Menu::kHidden)
                std::fprintf(stderr, "menu %d shown, modal %d\n", i, each->modal ? 1 : 0);
    std::fprintf(stderr, "level %d of mode %d did not start (state %d)\n", level, mode,
                 game.currentStateIndex);
    return -1;
}

// Per-frame times in milliseconds.
struct FrameTimes {
    std::vector<double> updates, draws, totals, redraws;

    // One step of the game at the fixed step, its dirty-rectangle draw, then
    // the same frame drawn again from scratch (as after a state switch).
    void step(Game& game) {
        const double t0 = nowMs();
        game.update(App::kStep);
        const double t1 = nowMs();
        game.draw();
        const double t2 = nowMs();
        game.backdropValid = false;
        game.draw();
        const double t3 = nowMs();
        updates.push_back(t1 - t0);
        draws.push_back(t2 - t1);
        totals.push_back(t2 - t0);
        redraws.push_back(t3 - t2);
    }

    void print() const {
        printRow("update", updates);
        printRow("draw (dirty rectangles)", draws);
        printRow("update + draw", totals);
        printRow("draw (full redraw)", redraws);
        std::printf("  full redraw / dirty:       %.2f (medians)\n",
                    percentile(redraws, 0.5) / std::max(percentile(draws, 0.5), 1e-9));
    }
};

}  // namespace bench
