#include "game/game.h"

#include "engine/core/int_text.h"
#include "engine/core/random.h"
#include "engine/files/file_access.h"
#include "engine/files/resource_archive.h"
#include "engine/files/xml_reader.h"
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

#include <cstdio>
#include <thread>

std::atomic<bool> loadingInProgress{false};

namespace {

Game* gameInstance = nullptr;

// The Game exists before the program entry runs, so that App::instance names
// it from the start; opening the window, the sounds and the settings waits
// for the application thread's start-up.
struct GameRegistration {
    GameRegistration() { Game::instance(); }
} registration;

const char* const kCursorNames[Game::kCursorCount] = {"arrow",  "quill0", "quill1",
                                                      "quill2", "quill3", "quill4"};

constexpr int kBarX = 255;
constexpr int kBarY = 360;
constexpr int kBarWidth = 150;
constexpr int kBarRows = 10;

// A setting's "%d" value; the fallback when it is absent or not a number.
int readIntSetting(RegistrySettings& settings, const char* name, int fallback) {
    const String* text = settings.getString(name);
    return parseInt(text ? text->c_str() : nullptr, fallback);
}

void writeIntSetting(RegistrySettings& settings, const char* name, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    settings.setString(name, new String(text));
}

void fillBox(SDL_Surface* target, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect box;
    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);
    box.w = static_cast<Uint16>(w);
    box.h = static_cast<Uint16>(h);
    SDL_FillRect(target, &box, SDL_MapRGB(target->format, r, g, b));
}

void parseConfig(XMLHandler* handler, const char* fileName) {
    parseXMLFile(handler, String(fileName));
}

AlphaSurfaceSprite* makeIcon(const char* name, bool centred) {
    AlphaSurfaceSprite* sprite = new AlphaSurfaceSprite(name);
    sprite->centred = centred;
    return sprite;
}

}  // namespace

void drawProgressBar(SDL_Surface* target, float fraction) {
    if (!target)
        return;
    fillBox(target, kBarX, kBarY, kBarWidth, kBarRows, 160, 0, 0);
    const int filled = static_cast<int>(kBarWidth * fraction);
    // A negative width would wrap around in SDL's unsigned rectangle.
    if (filled <= 0)
        return;
    for (int i = 0; i < kBarRows; ++i)
        fillBox(target, kBarX, kBarY + i, filled, 1, static_cast<Uint8>(255 - 10 * i),
                static_cast<Uint8>(200 - 10 * i), 0);
}

void loaderThread() {
    App* app = App::instance();
    app->loadSurfaces();
    app->drawProgress(0.1f);
    app->loadAll();
    loadingInProgress = false;
}

void setUpGameView(ViewTransform& view) {
    view.centreX = 408;
    view.centreY = 242;
    view.setScreenHalfWidth(240.0f);
    view.setScreenHalfHeight(240.0f);
    view.setWorldHalfWidth(30.0f);
    view.setWorldHalfHeight(30.0f);
}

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
    for (int i = 0; i < particleSystems.size(); ++i)
        delete particleSystems.get<ParticleSystem>(i);
    particleSystems.clear();
    for (int i = 0; i < constraints.size(); ++i)
        delete constraints.get<Constraint>(i);
    constraints.clear();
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

// ---- start-up ----

void Game::startUp() {
    if (archive == ownedArchive_)
        archive = nullptr;
    delete ownedArchive_;
    ownedArchive_ = new ArchiveChain("Quorvel.bin");
    archive = ownedArchive_;
    settings.open("Quorvel");
    platform::setEnvironment("SDL_VIDEO_CENTERED", "1");
    platform::setEnvironment("SDL_SINGLEDISPLAY", "1");
    initVideo(kScreenWidth, kScreenHeight, false);
    // No window: nothing below has anything to draw on.
    if (!startFailure.empty())
        return;

    if (SDL_Surface* icon = loadImage("res/icon.png")) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
    SDL_WM_SetCaption("Quorvel", "Quorvel");
    gameWindow = findGameWindow();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

    showLoadingScreen();
    drawProgress(0.01f);

    // From here until the loader ends, only the loader thread calls SDL; this
    // thread keeps the game window's messages moving.
    loadingInProgress = true;
    platform::Thread loader;
    // Without a second thread the loading still has to happen: here, at once.
    if (!loader.start(loaderThread))
        loaderThread();
    while (loadingInProgress) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    loader.join();

    SDL_ShowCursor(SDL_DISABLE);
    drawProgress(1.0f);
    inputEnabled = true;
}

void Game::showLoadingScreen() {
    SDL_Surface* target = screen();
    if (!target)
        return;
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 128, 200, 255));
    SDL_Surface* picture = loadImage("config/loading.jpg");
    if (picture) {
        SDL_Rect at;
        at.x = static_cast<Sint16>(kScreenWidth / 2 - picture->w / 2);
        at.y = static_cast<Sint16>(kScreenHeight / 2 - picture->h / 2);
        SDL_BlitSurface(picture, nullptr, target, &at);
    }
    flip();
    if (picture)
        SDL_FreeSurface(picture);
}

void Game::drawProgress(float fraction) {
    drawProgressBar(screen(), fraction);
    flip();
}

// ---- loading (loader thread) ----

void Game::loadSurfaces() {
    freeCursors();
    SurfaceXMLHandler surfaces;
    parseConfig(&surfaces, "config/surfaces.xml");
    ScreenFader::instance();
    // The pointer position is the sprite's top-left corner.
    for (int i = 0; i < kCursorCount; ++i)
        cursors[i].reset(makeIcon(kCursorNames[i], false));
}

void Game::loadVolumes() {
    setMusicVolume(readIntSetting(settings, "musicVolume", 64));
    setSoundVolume(readIntSetting(settings, "soundVolume", 64));
}

void Game::loadAll() {
    loadVolumes();

    drawProgress(0.12f);
    SoundManager* sounds = SoundManager::instance();
    sounds->loadDefinitions("config/sounds.xml");
    sounds->playMusic("musicMenu", true);

    drawProgress(0.15f);
    parseConfig(CompositeSurfaceXMLHandler::instance(), "config/compositeSurfaces.xml");
    drawProgress(0.2f);
    parseConfig(AnimatedSpriteXMLHandler::instance(), "config/animatedSprites.xml");
    drawProgress(0.28f);
    parseConfig(SpoutXMLHandler::instance(), "config/spouts.xml");
    drawProgress(0.36f);
    parseConfig(AtmosphereXMLHandler::instance(), "config/atmospheres.xml");

    menuBackdrop.reset(new PlayLevel);
    if (AtmosphereDef* night = AtmosphereXMLHandler::instance()->find(String("starryNight")))
        menuBackdrop->setAtmosphere(night->newInstance());

    drawProgress(0.65f);
    setUpGameView(view);

    drawProgress(0.8f);
    mouseSparkle.reset(new ContinuousSparkle);
    lifeIcon.reset(makeIcon("life", true));
    lifePlusIcon.reset(makeIcon("lifePlus", true));
}

// ---- shut-down ----

void Game::saveSettings() {
    writeIntSetting(settings, "musicVolume", musicVolume());
    writeIntSetting(settings, "soundVolume", soundVolume());
    settings.setString("fullScreen", new String(fullScreen ? "1" : "0"));
}

void Game::freeCursors() {
    SurfaceManager::instance()->clear();
    ScreenFader::destroyInstance();
    for (auto& cursor : cursors)
        cursor.reset();
}

void Game::shutdown() {
    // A start-up that failed read no volumes: writing them would replace the
    // player's with the defaults.
    if (startFailure.empty())
        saveSettings();
    settings.close();
    deleteLoadedObjects();
    freeCursors();
    ScreenFader::destroyInstance();
    FontTable::destroyInstance();
    AtmosphereXMLHandler::destroyInstance();
    SpoutXMLHandler::destroyInstance();
    AnimatedSpriteXMLHandler::destroyInstance();
    CompositeSurfaceXMLHandler::destroyInstance();
    SurfaceManager::destroyInstance();
    App::shutdown();
}
