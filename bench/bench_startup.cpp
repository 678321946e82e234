// Start-up of the game with the real content, headless: from process start to
// the end of the first frame that accepts input (the loading done, input on,
// one pass of the main loop). Each loader step is timed from the progress
// bar's calls. One start per process (the game's singletons live as long as
// the process); bench/bench_startup.sh runs it several times and takes the
// median.
// Usage (from the data folder): bench_startup [START_NS [x11]]
//   START_NS: the wall clock in nanoseconds just before the process was
//   started (date +%s%N); without it the time counts from main().
//   x11: a real window on the X display (run under xvfb-run), not the dummy.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/environment.h"

namespace {

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double startSeconds = 0;

// What the loader did just before each fraction of the bar.
const char* stepName(float fraction) {
    static const struct {
        float fraction;
        const char* name;
    } kStepNames[] = {{0.01f, "window, loading screen"},
                      {0.1f, "images (surfaces.xml), cursors"},
                      {0.12f, "settings, volumes"},
                      {0.15f, "sounds, menu music"},
                      {0.2f, "composite surfaces"},
                      {0.28f, "animated sprites"},
                      {0.36f, "spouts"},
                      {0.4f, "atmospheres"},
                      {0.42f, "obstacles"},
                      {0.44f, "entities"},
                      {0.52f, "levels"},
                      {0.6f, "breakout levels"},
                      {0.62f, "menu backdrop"},
                      {0.65f, "high scores"},
                      {0.7f, "game view, playfield"},
                      {0.8f, "menus"},
                      {1.0f, "sparkle, life icons"}};
    for (const auto& entry : kStepNames)
        if (entry.fraction == fraction)
            return entry.name;
    return "?";
}

struct Mark {
    float fraction;
    double at;
};

// The game as it is, with a clock on each step of the progress bar.
class TimedGame : public Game {
public:
    void drawProgress(float fraction) override {
        marks.push_back({fraction, nowSeconds() - startSeconds});
        Game::drawProgress(fraction);
    }
    using App::runPass;
    using App::stepCount;
    std::vector<Mark> marks;
};

}  // namespace

int main(int argc, char** argv) {
    startSeconds = argc > 1 ? std::strtod(argv[1], nullptr) / 1e9 : nowSeconds();
    if (argc < 3 || std::string(argv[2]) != "x11")
        platform::setEnvironment("SDL_VIDEODRIVER", "dummy");
    platform::setEnvironment("SDL_AUDIODRIVER", "dummy");
    const double atMain = nowSeconds() - startSeconds;
    TimedGame game;
    App::setInstance(&game);
    game.startUp();
    if (!game.startFailure.empty()) {
        std::fprintf(stderr, "%s\n", game.startFailure.c_str());
        return 1;
    }
    const double loaded = nowSeconds() - startSeconds;
    game.runPass();
    const double firstFrame = nowSeconds() - startSeconds;
    std::printf("main %.3f\n", atMain);
    for (const Mark& mark : game.marks)
        std::printf("step %.3f %s\n", mark.at, stepName(mark.fraction));
    std::printf("loaded %.3f\n", loaded);
    std::printf("first-frame %.3f steps %d\n", firstFrame, game.stepCount);
    std::fflush(stdout);
    std::_Exit(0);
}
