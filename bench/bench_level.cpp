// One real level of the game, headless, with the real content: the game's own
// start-up, a new game, then 30 s of game time at the fixed step with a
// scripted player who keeps drawing strokes across the field. Prints update
// and draw time per frame (median and 99th percentile), the dirty-rectangle
// draw against a full redraw of the same frame, and peak RSS.
// Usage (from the data folder): bench_level [LEVEL] [MODE]   (defaults 0 0)

#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 0;
    const int mode = argc > 2 ? std::atoi(argv[2]) : 0;
    Game game;
    if (!bench::startHeadless(game))
        return 1;
    const int waited = bench::enterLevel(game, level, mode);
    if (waited < 0)
        return 1;

    const int steps = static_cast<int>(30.0f / App::kStep);
    bench::FrameTimes times;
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
            bench::closeDialogs(game);

        times.step(game);
        if (game.currentStateIndex != lastState) {
            ++stateChanges;
            lastState = game.currentStateIndex;
        }
    }
    std::printf("level %d of mode %d: %d frames (30 s of game time) after %d to start\n", level,
                mode, steps, waited);
    times.print();
    std::printf(
        "  state changes during play: %d (now state %d), level clock %.2f s, modal %d, "
        "lives %d, score %d\n",
        stateChanges, game.currentStateIndex, game.levelClock, game.isModalMenuOpen() ? 1 : 0,
        game.livesLeft, game.score());
    std::printf("  peak RSS                   %.1f MB\n", bench::peakRssMb());
    std::fflush(stdout);
    std::_Exit(0);
}
