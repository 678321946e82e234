#include "game/game.h"

#include "engine/core/random.h"
#include "engine/files/resource_archive.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/screen_fader.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/input_event.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/menu.h"
#include "game/game_play_host.h"
#include "game/states/screen_state.h"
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
    for (LevelList& list : levels)
        list.reserve(kMapSecondPage);
    seedRandom(SDL_GetTicks());
}

Game::~Game() {
    if (gameInstance == this)
        gameInstance = nullptr;
    deleteLoadedObjects();
    settings.close();
    if (archive == ownedArchive_)
        archive = nullptr;
    delete ownedArchive_;
}

void Game::deleteLoadedObjects() {
    menuBackdrop.reset();
    mouseSparkle.reset();
    lifeIcon.reset();
    lifePlusIcon.reset();
    for (auto& cursor : cursors)
        cursor.reset();
}

// ---- the step ----

void Game::frame(float dt) {
    update(dt);
    draw();
}

void Game::updateSparkle(float dt) {
    if (!mouseSparkle)
        return;
    mouseSparkle->centre = view.screenToWorld(IntPoint(mouseX, mouseY));
    mouseSparkle->beginStep();
    mouseSparkle->applyForces(dt);
    mouseSparkle->integrate(dt);
    for (int pass = 0; pass < 4; ++pass)
        mouseSparkle->collide();
    mouseSparkle->update(dt);
}

void Game::update(float dt) {
    // Until the screens exist, the step is the main menu's backdrop: the
    // sparkle at the pointer and the night sky behind.
    updateSparkle(dt);
    if (menuBackdrop)
        menuBackdrop->update(dt);
    SoundManager::instance()->updateScripts(dt);
    view.updateShake(dt);
    effects->update(dt);
    ScreenFader::instance()->update(dt);
    // The quill is the pointer only in play; everywhere else the arrow.
    cursorIndex = kArrowCursor;
    // No menu or play field takes input yet.
    for (int i = 0; i < events.size(); ++i)
        delete events.get<InputEvent>(i);
    events.clear();
}

void Game::restoreDirtyRects() {
    if (backdropValid && backBuffer()) {
        for (unsigned i = 0; i < dirtyCount(); ++i) {
            const CornerRect& r = dirtyRects()[i];
            SDL_Rect area;
            area.x = static_cast<Sint16>(r.left);
            area.y = static_cast<Sint16>(r.top);
            area.w = static_cast<Uint16>(r.right - r.left);
            area.h = static_cast<Uint16>(r.bottom - r.top);
            SDL_Rect target = area;
            SDL_BlitSurface(backBuffer(), &area, screen(), &target);
        }
    }
    clearDirty();
}

void Game::cacheBackdrop(Canvas& canvas) {
    dirtyTracking = false;
    SurfaceSprite background("background");
    background.centred = false;
    background.draw(canvas);
    if (backBuffer()) {
        SurfaceSprite cache;
        cache.surface = backBuffer();
        canvas.copyInto(cache);
    }
    backdropValid = true;
}

void Game::drawScene(Canvas& canvas) {
    SDL_SetClipRect(canvas.surface(), nullptr);
    if (!backdropValid)
        cacheBackdrop(canvas);
    dirtyTracking = backdropValid;
    effects->drawBackground(canvas);
    if (menuBackdrop)
        menuBackdrop->drawBackground(canvas);
    effects->drawForeground(canvas);
}

void Game::drawPointer(Canvas& canvas) {
    AlphaSurfaceSprite* pointer = cursors[cursorIndex].get();
    if (!pointer)
        return;
    pointer->x = mouseX;
    // The quills stand on the pointer with their bottom-left corner.
    pointer->y = cursorIndex == kArrowCursor ? mouseY : mouseY - pointer->height();
    pointer->draw(canvas);
}

void Game::draw() {
    if (!screen())
        return;
    Canvas canvas(screen());
    restoreDirtyRects();
    drawScene(canvas);
    drawPointer(canvas);
    if (mouseSparkle)
        mouseSparkle->draw(canvas);
    ScreenFader::instance()->draw(canvas);
    flip();
}
