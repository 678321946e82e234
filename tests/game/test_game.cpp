/*
 * Assembles a game in memory from process-wide singletons and takes it apart again. The
 * constructor installs the object as the App, seeds the random numbers and registers white squares
 * under the picture names before it sets up the view. The destructor releases the menus before the
 * shared images and ends by handing the App role to Game::instance(). Two of these games must not
 * be alive at once, since they would share those singletons.
 */
#include "tests/game/test_game.h"

#include "engine/core/random.h"
#include "engine/gfx/screen_fader.h"
#include "engine/gfx/surface_manager.h"
#include "engine/input_event.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/play_view.h"
#include "world/play/playfield.h"

#include <SDL.h>

namespace gametest {

namespace {

// Every picture play draws by name.
const char* const kPlayImages[] = {"ball",       "ballPurple", "ballSatellite", "ballRed",
                                   "glowBlue",   "ballBlue",   "thunderball",   "lightningBall",
                                   "ink01",      "ink02",      "ink03",         "ink04",
                                   "inkFaint01", "inkFaint02", "frame",         "button"};

}  // namespace

void addImages(std::initializer_list<const char*> names, int size) {
    for (const char* name : names) {
        if (SurfaceManager::instance()->getAlphaSurface(name))
            continue;
        // The masks put alpha in the top byte, so the fill below, with every bit set, gives opaque
        // white.
        SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 32, 0x00ff0000,
                                                  0x0000ff00, 0x000000ff, 0xff000000);
        SDL_FillRect(image, nullptr, 0xffffffff);
        SurfaceManager::instance()->addAlphaSurface(name, image);
    }
}

void placeAt(Widget* widget, int x, int y) {
    widget->setPosition(x, y);
    widget->targetX = x;
    widget->targetY = y;
}

void addImage(const char* name, int w, int h, int r, int g, int b) {
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00,
                                              0x000000ff, 0xff000000);
    // Packs the colour by the image's own masks: red 255 alone gives 0xffff0000.
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, r, g, b, 255));
    SurfaceManager::instance()->addAlphaSurface(name, image);
}

TestGame::TestGame(unsigned seed) {
    App::setInstance(this);
    seedRandom(seed);
    for (const char* name : kPlayImages)
        addImages({name});
    addImages({"button"}, 20);
    setUpGameView(view);
}

TestGame::~TestGame() {
    // The back buffer of an opened screen.
    App::shutdown();
    // The menus are inherited and would otherwise outlive this body, so they are reset here while
    // the fonts and pictures still exist.
    for (auto& each : menus)
        each.reset();
    ScreenFader::destroyInstance();
    // Fonts made here found no pictures; a later game must not inherit them.
    FontTable::destroyInstance();
    SurfaceManager::instance()->clear();
    App::setInstance(Game::instance());
}

bool TestGame::handleEvent(const String& name) {
    // Recorded before react runs, so a callback that reads namedEvents finds the current event
    // last.
    namedEvents.push_back(name.c_str());
    return react ? react(name.c_str()) : false;
}

Menu* TestGame::addMenu(int index, bool modal, bool blocking, bool hidden) {
    Menu* made = new Menu("test", nullptr, 0, 0);
    made->modal = modal;
    made->blocking = blocking;
    // Resetting the slot deletes a menu added there earlier, and pointers to it end here.
    menus[index].reset(made);
    made->state = hidden ? Menu::kHidden : Menu::kShown;
    return made;
}

Button* TestGame::addButton(Menu* menu, int x, int y, const char* action) {
    Button* button = menu->addButton(x, y, "button", "button", "button", "button", action);
    placeAt(button, x, y);
    return button;
}

PlayLevel* TestGame::addLevel(int levelMode, int aceTime) {
    PlayLevel* made = new PlayLevel;
    made->aceTime = aceTime;
    levels[levelMode].emplace_back(made);
    return made;
}

Obstacle* TestGame::place(PlayLevel* level, const char* typeName, bool breakable, int gemKind) {
    types_.emplace_back(new ObstacleDef(typeName, kShapeSphere));
    // The vector holds owning pointers, so this address stays good when types_ grows.
    ObstacleDef* def = types_.back().get();
    def->breakable = breakable;
    def->gemKind = gemKind;
    def->states.emplace_back(new ObstacleState);
    Obstacle* obstacle = def->createInstance(level, Vec2(0, 0));
    level->addObstacle(obstacle);
    return obstacle;
}

void TestGame::makePlayfield() {
    currentPlayfield = new Playfield;
    setPlayfield(currentPlayfield);
}

bool TestGame::openScreen() {
    initVideo(kScreenWidth, kScreenHeight, false);
    // The fader copies the screen's format when it is made.
    ScreenFader::destroyInstance();
    // The pointers are tested before the format is read, so a screen that failed to open also
    // gives false.
    return screen() && backBuffer() && screen()->format->BitsPerPixel == 32;
}

void TestGame::queue(int kind, int x, int y, int button, int key) {
    // The event carries heldButtons as it stands at this call, so a drag test must set it first.
    InputEvent* event = new InputEvent(kind, x, y, heldButtons);
    event->button = button;
    event->key = key;
    events.push(event);
}

}  // namespace gametest
