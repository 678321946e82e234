// Cost of one frame of the Game on a 640x480 dummy screen: with the backdrop
// cached in the back buffer (only what moved is restored) against redrawing
// the whole backdrop every step (as after each state switch). Prints
// milliseconds per frame and the ratio. No fonts are loaded: their error
// lines name them, and the texts draw nothing.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "platform/environment.h"

namespace {

void addPicture(const char* name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00,
                                              0x000000ff, 0xff000000);
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, r, g, b, 200));
    SurfaceManager::instance()->addAlphaSurface(name, image);
}

Button* place(Menu* menu, const char* image, int x, int y) {
    Button* button = menu->addButton(0, 0, image, nullptr, nullptr, nullptr, nullptr);
    button->setPosition(x, y);
    button->targetX = x;
    button->targetY = y;
    return button;
}

// Milliseconds per frame, best of several rounds.
double measure(const std::function<void()>& frame) {
    const int perRound = 100;
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perRound; ++i)
            frame();
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        if (spent.count() / perRound < best)
            best = spent.count() / perRound;
    }
    return best;
}

}  // namespace

int main() {
    platform::setEnvironment("SDL_VIDEODRIVER", "dummy");
    Game game;
    App::setInstance(&game);
    game.initVideo(App::kScreenWidth, App::kScreenHeight, false);
    if (!game.screen()) {
        std::printf("no screen: %s\n", SDL_GetError());
        return 1;
    }
    addPicture("benchBackdrop", 640, 480, 40, 60, 120);
    addPicture("benchButton", 160, 60, 200, 180, 40);
    addPicture("benchArrow", 24, 24, 255, 255, 255);

    game.menus[Game::kGameMenu].reset(new Menu("Game", nullptr, 0, 0));
    game.menus[Game::kModeMenu].reset(new Menu("Mode", nullptr, 0, 0));
    for (auto& each : game.menus)
        if (each)
            each->state = Menu::Shown;
    place(game.menu(Game::kGameMenu), "benchBackdrop", 320, 240);
    for (int i = 0; i < 3; ++i)
        place(game.menu(Game::kModeMenu), "benchButton", 400, 160 + 80 * i);
    game.cursors[Game::kArrowCursor].reset(new AlphaSurfaceSprite("benchArrow"));
    game.cursors[Game::kArrowCursor]->centred = false;
    game.currentStateIndex = Game::kMainMenuState;

    int step = 0;
    auto moveAndFrame = [&](bool invalidate) {
        game.mouseX = 100 + (step * 7) % 400;
        game.mouseY = 100 + (step * 3) % 300;
        ++step;
        if (invalidate)
            game.backdropValid = false;
        game.frame(App::kStep);
    };
    const double cached = measure([&] { moveAndFrame(false); });
    const double redrawn = measure([&] { moveAndFrame(true); });
    std::printf("frame, backdrop cached:   %.3f ms\n", cached);
    std::printf("frame, backdrop redrawn:  %.3f ms\n", redrawn);
    std::printf("redrawn / cached:         %.2f\n", redrawn / cached);
    game.shutdown();
    App::setInstance(nullptr);
    SDL_Quit();
    return 0;
}
