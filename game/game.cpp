#include "game/game.h"

#include "engine/core/random.h"
#include "engine/files/resource_archive.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/constraints.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/screen_fader.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/input_event.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/menu.h"
#include "game/game_play_host.h"
#include "game/game_shell_host.h"
#include "game/states/screen_states.h"
#include "platform/environment.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "world/play/playfield.h"

#include <SDL.h>

namespace {

Game* gameInstance = nullptr;

// The Game exists before the program entry runs, so that App::instance names
// it from the start; opening the window, the sounds and the settings waits
// for the application thread's start-up.
struct GameRegistration {
    GameRegistration() { Game::instance(); }
} registration;

}  // namespace

// ---- the object ----

Game* Game::instance() {
    if (!gameInstance) {
        gameInstance = new Game;
        App::setInstance(gameInstance);
    }
    return gameInstance;
}

Game::Game() : playHost_(new GamePlayHost(*this)) {
    for (int i = 0; i < kStateCount; ++i)
        states[i] = makeScreenState(*this, i);
    for (LevelList& list : levels)
        list.reserve(kMapSecondPage);
    // The play field made while loading registers its balls and stroke here.
    PlayHost::setInstance(playHost_.get());
    seedRandom(SDL_GetTicks());
}

Game::~Game() {
    if (gameInstance == this)
        gameInstance = nullptr;
    deleteLoadedObjects();
    deletePlayObjects();
    settings.close();
    if (archive == ownedArchive_)
        archive = nullptr;
    delete ownedArchive_;
}

void Game::deletePlayObjects() {
    for (auto& each : states)
        each.reset();
    for (auto& each : menus)
        each.reset();
    for (LevelList& list : levels)
        list.clear();
    setPlayfield(nullptr);
    currentPlayfield = nullptr;
    // The stroke takes its own constraint out of the list as it goes; what
    // is left belongs to the Game.
    particleSystems.deleteAll();
    constraints.deleteAll();
    if (PlayHost::instance() == playHost_.get())
        PlayHost::setInstance(nullptr);
}

void Game::deleteLoadedObjects() {
    menuBackdrop.reset();
    mouseSparkle.reset();
    lifeIcon.reset();
    lifePlusIcon.reset();
    for (auto& cursor : cursors)
        cursor.reset();
}

void setWidgetVisible(Widget* widget, bool on) {
    if (widget)
        widget->setVisible(on);
}

// ---- states ----

void Game::switchState(int index) {
    if (index == currentStateIndex || index < 0 || index >= kStateCount)
        return;
    ScreenState* old = currentState();
    ScreenState* next = state(index);
    if (old)
        old->leave();
    if (next) {
        next->previousIndex = currentStateIndex;
        next->enter(old);
    }
    currentStateIndex = index;
    backdropValid = false;
}

ScreenState* Game::currentState() const {
    return state(currentStateIndex);
}

ScreenState* Game::state(int index) const {
    if (index < 0 || index >= kStateCount)
        return nullptr;
    return states[index].get();
}

// ---- menus ----

Menu* Game::menu(int index) const {
    if (index < 0 || index >= kMenuCount)
        return nullptr;
    return menus[index].get();
}
