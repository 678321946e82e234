// One real level of the game, headless, with the real content: the game's own
// start-up, a new game, then 30 s of game time at the fixed step with a
// scripted player who keeps drawing strokes across the field. Prints update
// and draw time per frame (median and 99th percentile), the dirty-rectangle
// draw against a full redraw of the same frame, and peak RSS.
// Usage (from the data folder): bench_level [LEVEL] [MODE]   (defaults 0 0)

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

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// Peak resident set of this process in MB (VmHWM).
double peakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void row(const char* what, const std::vector<double>& ms) {
    std::printf("  %-26s median %7.3f ms   p99 %7.3f ms\n", what, percentile(ms, 0.5),
                percentile(ms, 0.99));
}

void closeDialogs(Game& game) {
    game.handleEvent(String("help exit"));
    game.handleEvent(String("tooltip exit"));
}

}  // namespace

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 0;
    const int mode = argc > 2 ? std::atoi(argv[2]) : 0;
    platform::setEnvironment("SDL_VIDEODRIVER", "dummy");
    platform::setEnvironment("SDL_AUDIODRIVER", "dummy");
    Game game;
    App::setInstance(&game);
    game.startUp();
    if (!game.startFailure.empty()) {
        std::fprintf(stderr, "%s\n", game.startFailure.c_str());
        return 1;
    }
    game.newGame();
    game.setMode(mode);
    game.startLevel(level);
    // Through the map and the level's introduction, clicking them away.
    int waited = 0;
    for (; waited < 2000 && (game.currentStateIndex != Game::kPlayState || game.isModalMenuOpen());
         ++waited) {
        // Levels open the help or a tip on a new thing; the player closes it.
        if (game.currentStateIndex == Game::kPlayState && game.isModalMenuOpen() &&
            waited % 30 == 29)
            closeDialogs(game);
        else if (waited % 30 == 29) {
            game.onMouseDown(320, 240, 1);
            game.onMouseUp(320, 240, 1);
        }
        game.frame(App::kStep);
    }
    if (game.currentStateIndex != Game::kPlayState || game.isModalMenuOpen()) {
        for (int i = 0; i < Game::kMenuCount; ++i)
            if (Menu* each = game.menu(i))
                if (each->state != Menu::Hidden)
                    std::fprintf(stderr, "menu %d shown, modal %d\n", i, each->modal ? 1 : 0);
        std::fprintf(stderr, "level %d of mode %d did not start (state %d)\n", level, mode,
                     game.currentStateIndex);
        return 1;
    }

    const int steps = static_cast<int>(30.0f / App::kStep);
    std::vector<double> updates, draws, totals, redraws;
    int stateChanges = 0;
    int lastState = game.currentStateIndex;
    for (int step = 0; step < steps; ++step) {
        // A stroke every second: pressed, dragged for a third of a second
        // across the lower field, released.
        const int phase = step % 30;
        const int x = 120 + (step * 13) % 400;
        const int y = 300 + (step * 7) % 120;
        if (phase == 0)
            game.onMouseDown(x, y, 1);
        else if (phase < 10)
            game.onMouseMotion(x, y, 13, 7);
        else if (phase == 10)
            game.onMouseUp(x, y, 1);
        else if (phase == 20 && game.isModalMenuOpen())
            closeDialogs(game);

        const double t0 = nowMs();
        game.update(App::kStep);
        const double t1 = nowMs();
        game.draw();
        const double t2 = nowMs();
        // The same frame again, everything redrawn (as after a state switch).
        game.backdropValid = false;
        game.draw();
        const double t3 = nowMs();
        updates.push_back(t1 - t0);
        draws.push_back(t2 - t1);
        totals.push_back(t2 - t0);
        redraws.push_back(t3 - t2);
        if (game.currentStateIndex != lastState) {
            ++stateChanges;
            lastState = game.currentStateIndex;
        }
    }
    std::printf("level %d of mode %d: %d frames (30 s of game time) after %d to start\n", level,
                mode, steps, waited);
    row("update", updates);
    row("draw (dirty rectangles)", draws);
    row("update + draw", totals);
    row("draw (full redraw)", redraws);
    std::printf("  full redraw / dirty:       %.2f (medians)\n",
                percentile(redraws, 0.5) / std::max(percentile(draws, 0.5), 1e-9));
    std::printf(
        "  state changes during play: %d (now state %d), level clock %.2f s, modal %d, "
        "lives %d, score %d\n",
        stateChanges, game.currentStateIndex, game.levelClock, game.isModalMenuOpen() ? 1 : 0,
        game.livesLeft, game.score());
    std::printf("  peak RSS                   %.1f MB\n", peakRssMb());
    std::fflush(stdout);
    std::_Exit(0);
}
