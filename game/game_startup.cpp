// The Game's side of the application's life: the start-up on the
// application thread, the loader thread with its images, content and progress
// bar, the loading screen, and the shut-down.

#include "game/game.h"

#include "engine/files/asked_name.h"
#include "engine/files/content_faults.h"
#include "engine/files/error_box.h"
#include "engine/files/file_access.h"
#include "engine/files/file_numbers.h"
#include "engine/files/resource_archive.h"
#include "engine/files/xml_reader.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/drawn_image.h"
#include "engine/gfx/screen_fader.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/menu.h"
#include "game/saves/high_score_table.h"
#include "game/saves/saved_settings.h"
#include "game/states/screen_state.h"
#include "platform/environment.h"
#include "platform/one_line.h"
#include "platform/thread.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "portal/ad_manager.h"
#include "portal/ads_library.h"
#include "portal/program_entry.h"
#include "world/entities/entity_def.h"
#include "world/levels/level_xml_handler.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/play_view.h"
#include "world/play/playfield.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

std::atomic<bool> loadingInProgress{false};

namespace {

const char* const kCursorNames[Game::kCursorCount] = {"arrow",  "quill0", "quill1",
                                                      "quill2", "quill3", "quill4"};
const DrawnImage kCursorImages(DrawnImage::kAlpha, kCursorNames);
const DrawnImage kLifeImage(DrawnImage::kAlpha, "life");
const DrawnImage kLifePlusImage(DrawnImage::kAlpha, "lifePlus");
const AskedName kMusicMenuSound(AskedName::kSound, "musicMenu");
const AskedName kStarryNightAtmosphere(AskedName::kAtmosphere, "starryNight");

constexpr int kBarX = 255;
constexpr int kBarY = 360;
constexpr int kBarWidth = 150;
constexpr int kBarRows = 10;
// The loading period's advertisement query writes its path here.
constexpr int kLoadingAdPathSize = 256;
// Load failures shown one by one; the rest are counted in one more box.
constexpr int kShownLoadErrors = 5;

void fillBox(SDL_Surface* target, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect box;
    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);
    box.w = static_cast<Uint16>(w);
    box.h = static_cast<Uint16>(h);
    SDL_FillRect(target, &box, SDL_MapRGB(target->format, r, g, b));
}

// True while what was read so far is sound; otherwise the failure becomes the
// first fault found, and the start-up goes no further.
bool contentSound(std::string* failure) {
    *failure = firstContentFault();
    return failure->empty();
}

// Reads one list of definitions whole, and what it asks of those read
// before it; false as contentSound.
bool readContent(XMLHandler* handler, const char* fileName, std::string* failure) {
    readContentFile(handler, fileName);
    return contentSound(failure);
}

// Where the code's requests by name are looked up, but for pictures (their
// list is checked as it loads).
struct AskedList {
    AskedName::Kind kind;
    const char* file;
    const char* what;
    bool (*holds)(const char* name);
};
const AskedList kAskedLists[] = {
    {AskedName::kAnimation, "config/animatedSprites.xml", "animation",
     [](const char* name) {
         return AnimatedSpriteXMLHandler::instance()->prototype(name) != nullptr;
     }},
    {AskedName::kSpout, "config/spouts.xml", "spout",
     [](const char* name) { return SpoutXMLHandler::instance()->find(String(name)) != nullptr; }},
    {AskedName::kSound, "config/sounds.xml", "sound",
     [](const char* name) { return SoundManager::instance()->findSound(name) != nullptr; }},
    {AskedName::kSoundScript, "config/sounds.xml", "sound script",
     [](const char* name) { return SoundManager::instance()->findScript(name) != nullptr; }},
    {AskedName::kAtmosphere, "config/atmospheres.xml", "atmosphere",
     [](const char* name) {
         return AtmosphereXMLHandler::instance()->find(String(name)) != nullptr;
     }},
};

// Notes the first name the code asks for that its list lacks.
void noteFirstMissingAskedName() {
    for (const AskedName::Name& asked : AskedName::everyName())
        for (const AskedList& list : kAskedLists)
            if (list.kind == asked.kind && !list.holds(asked.name.c_str())) {
                noteContentFault("Quorvel's data file \"" + std::string(list.file) +
                                 "\" lacks the " + list.what + " \"" + asked.name +
                                 "\" that the game asks for");
                return;
            }
}

const char kArchiveName[] = "Quorvel.bin";
const char kSurfaceList[] = "config/surfaces.xml";
const char kCompositeList[] = "config/compositeSurfaces.xml";

// Why the archive the chain opened cannot serve the game; empty when it can.
std::string archiveFailure(const ArchiveChain* chain) {
    const std::string path = platform::searchPath(kArchiveName);
    if (path.empty()) {
        const std::string current = platform::currentFolder();
        return std::string("Quorvel found no resource archive \"") + kArchiveName +
               "\" beside the program, in \"" + (current.empty() ? "." : current) + "\" or on PATH";
    }
    const ResourceArchive* opened = chain ? chain->archive() : nullptr;
    if (opened && opened->isOpen() && opened->entryCount() > 0)
        return std::string();
    return "Quorvel cannot use its resource archive \"" + platform::oneLine(path) +
           "\": it is empty, cut short or damaged";
}

// The one line for a picture the game draws that its list does not give it;
// once the composite pictures are made, either list may be the one at fault.
std::string missingPicture(const std::string& name, size_t more, bool composites) {
    std::string text =
        "Quorvel's list of pictures \"" + std::string(kSurfaceList) + "\"" +
        (composites ? std::string(" or of composite pictures \"") + kCompositeList + "\""
                    : std::string()) +
        " lacks the picture \"" + platform::oneLine(name) + "\" that it draws";
    if (more > 0)
        text += " (" + std::to_string(more) + " more are missing)";
    return text;
}

// The one line about the first number a definition file gave that the game
// cannot use; empty when there is none.
std::string numberFailure() {
    FileNumberFault fault;
    return firstFileNumberFault(&fault) ? describeFileNumberFault(fault) : std::string();
}

// Each node of the map is one level of the mode, in order: a list with a
// level fewer or more would move every later level, and the progress and
// marks saved for it, to another node.
void noteLevelCountFault(int mode, int count) {
    if (count == Game::kMapNodeLimit)
        return;
    std::string files;
    for (const std::string& file : modeLevelFiles(mode))
        files +=
            std::string(files.empty() ? "" : ", ") + "\"" + contentFileName(file.c_str()) + "\"";
    noteContentFault(std::string("Quorvel's ") + (mode == 0 ? "normal" : "breakout") +
                     " levels in " + files + " are " + std::to_string(count) +
                     ", but its map has " + std::to_string(Game::kMapNodeLimit) +
                     " places: a level is missing or added");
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
    // Without its pictures the game cannot show a screen: loading stops and
    // start-up ends with the reason.
    if (app->startFailure.empty()) {
        app->drawProgress(0.1f);
        app->loadAll();
    }
    loadingInProgress = false;
}

// ---- start-up ----

void Game::startUp() {
    if (archive == ownedArchive_)
        archive = nullptr;
    delete ownedArchive_;
    ownedArchive_ = new ArchiveChain(kArchiveName);
    archive = ownedArchive_;
    clearContentFaults();
    // Without its archive the game has no pictures or sounds: every load
    // would fail on its own, and the loading would never reach the game.
    startFailure = archiveFailure(ownedArchive_);
    if (!startFailure.empty())
        return;
    settings.open("Quorvel");
    platform::setEnvironment("SDL_VIDEO_CENTERED", "1");
    platform::setEnvironment("SDL_SINGLEDISPLAY", "1");
    initVideo(kScreenWidth, kScreenHeight, false);
    // No window: nothing below has anything to draw on.
    if (!startFailure.empty())
        return;

    // The same picture serves as the window's large and small icon.
    if (SDL_Surface* icon = loadImage("res/icon.png")) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
    AdManager::instance()->init();
    SDL_WM_SetCaption("Quorvel", "Quorvel");
    gameWindow = findGameWindow();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

    showLoadingScreen();
    drawProgress(0.01f);

    // The loading period's advertisement; only a valid answer names one.
    char adPath[kLoadingAdPathSize] = {};
    int adId = -1;
    if (adsLibrary()->queryAdEx(0, &adId, adPath, sizeof adPath) > 0)
        currentAdId = adId;

    // A damaged archive fails every picture and sound, and every sprite made
    // of them: the boxes are held back and only the first few shown.
    HeldErrorBoxes loadErrors;

    // From here until the loader ends, only the loader thread calls SDL; this
    // thread keeps the game window's messages moving (a click on the loading
    // screen is not queued: input is still off).
    loadingInProgress = true;
    platform::Thread loader;
    // Set when the loader ends; between messages this thread sleeps on it
    // instead of spinning.
    platform::AutoResetEvent loaded;
    // Without a second thread the loading still has to happen: here, at once.
    if (!loader.start(loaderThread))
        loaderThread();
    else
        loader.notifyOnFinish([&loaded] { loaded.set(); });
    while (loadingInProgress) {
        platform::pumpMessages();
        loaded.waitFor(10);
    }
    loader.join();
    // The one line that names what is missing says it all.
    if (!startFailure.empty())
        return;
    loadErrors.showFirst(kShownLoadErrors);

    SDL_ShowCursor(SDL_DISABLE);
    currentAdId = -1;
    drawProgress(1.0f);
    // What the player did on the loading screen waited in SDL's queue: take
    // it now, while input is still off, so that a click there does nothing
    // (a close or a change of focus still counts).
    SDL_Event pending;
    while (SDL_PollEvent(&pending))
        translateEvent(pending);
    inputEnabled = true;
    handleEvent(String("preview"));
}

void Game::showLoadingScreen() {
    SDL_Surface* target = screen();
    if (!target)
        return;
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 128, 200, 255));
    AdManager* ads = AdManager::instance();
    ads->readAdConfig();
    ads->prepareLoadingAd();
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
    switchState(kStartupState);
    freeCursors();
    forgetFileNumberFaults();
    // The fonts and every picture the screens are made of: the game cannot
    // run without any of them.
    SurfaceListLoader surfaces;
    if (!surfaces.load(kSurfaceList)) {
        startFailure = platform::oneLine(unreadContentLine("list of pictures", kSurfaceList));
        return;
    }
    if (!surfaces.failedFiles().empty()) {
        startFailure = "Quorvel cannot load its picture \"" +
                       platform::oneLine(surfaces.failedFiles().front()) +
                       "\": its resource archive \"" + kArchiveName +
                       "\" or the data folder is damaged or incomplete";
        if (surfaces.failedFiles().size() > 1)
            startFailure +=
                " (" + std::to_string(surfaces.failedFiles().size() - 1) + " more are missing)";
        return;
    }
    // A list whose numbers cannot all be used would show pictures no one
    // made.
    startFailure = numberFailure();
    if (!startFailure.empty())
        return;
    // A picture stretched past the screen takes memory no screen shows.
    startFailure = platform::oneLine(surfaces.oversizedStretch());
    if (!startFailure.empty())
        return;
    // A list that loads whole may still lack a picture the game asks for by
    // name in play: the piece would be invisible and said missing each frame.
    const std::string missing = SurfaceManager::instance()->firstMissingDrawnImage();
    if (!missing.empty()) {
        startFailure = missingPicture(missing, 0, false);
        return;
    }
    // A font picture that decodes but is too small for its glyphs would
    // leave the scores and captions undrawn, without a word.
    const int shortFont = FontTable::firstSlotShortOfGlyphs();
    if (shortFont >= 0) {
        startFailure = "Quorvel cannot use its font picture \"" +
                       platform::oneLine(surfaces.fileOf(kFontNames[shortFont])) +
                       "\": it is too small to hold the font's glyphs; its resource archive \"" +
                       kArchiveName + "\" or the data folder is damaged";
        return;
    }
    ScreenFader::instance();
    // The pointer position is the sprite's top-left corner.
    for (int i = 0; i < kCursorCount; ++i)
        cursors[i].reset(makeIcon(kCursorNames[i], false));
}

void Game::loadAll() {
    loadSettings();
    loadVolumes();

    // Each list is read whole, with every name it asks for, or the game
    // does not start: played damaged, it would lose pieces, monsters and
    // exits without a word.
    drawProgress(0.12f);
    SoundManager* sounds = SoundManager::instance();
    sounds->loadDefinitions("config/sounds.xml");
    if (!contentSound(&startFailure))
        return;
    sounds->playMusic(kMusicMenuSound, true);

    drawProgress(0.15f);
    // Without it the pictures made of layers are missing, and the line
    // below would blame the list of pictures.
    if (!readContent(CompositeSurfaceXMLHandler::instance(), kCompositeList, &startFailure))
        return;
    drawProgress(0.2f);
    if (!readContent(AnimatedSpriteXMLHandler::instance(), "config/animatedSprites.xml",
                     &startFailure))
        return;
    drawProgress(0.28f);
    if (!readContent(SpoutXMLHandler::instance(), "config/spouts.xml", &startFailure))
        return;
    drawProgress(0.36f);
    if (!readContent(AtmosphereXMLHandler::instance(), "config/atmospheres.xml", &startFailure))
        return;
    drawProgress(0.4f);
    if (!readContent(ObstacleXMLHandler::instance(), "config/obstacles.xml", &startFailure))
        return;
    drawProgress(0.42f);
    if (!readContent(EntityXMLHandler::instance(), "config/entities.xml", &startFailure))
        return;

    drawProgress(0.44f);
    LevelXMLHandler levelReader(this);
    if (levelReader.loadMode(0, levels[0]))
        noteLevelCountFault(0, levelCount(0));
    if (!contentSound(&startFailure))
        return;
    drawProgress(0.52f);
    if (levelReader.loadMode(1, levels[1]))
        noteLevelCountFault(1, levelCount(1));
    noteFirstMissingAskedName();
    if (!contentSound(&startFailure))
        return;
    for (int m = 0; m < kModeCount; ++m)
        highestLevels[m] = saves::checkedHighestLevel(highestLevels[m], levelCount(m));
    currentLevelIndex = 0;

    drawProgress(0.6f);
    menuBackdrop.reset(new PlayLevel);
    if (AtmosphereDef* night =
            AtmosphereXMLHandler::instance()->find(String(kStarryNightAtmosphere)))
        menuBackdrop->setAtmosphere(night->newInstance());

    drawProgress(0.62f);
    for (int m = 0; m < kModeCount; ++m) {
        HighScoreTable* table = HighScoreTable::instance(m);
        if (scoresSaved_[m])
            table->loadSignatures(false);
        else
            table->resetToDefaults();
    }

    drawProgress(0.65f);
    setUpGameView(view);
    currentPlayfield = new Playfield;
    setPlayfield(currentPlayfield);

    drawProgress(0.7f);
    buildMenus();

    drawProgress(0.8f);
    mouseSparkle.reset(new ContinuousSparkle);
    lifeIcon.reset(makeIcon(kLifeImage, true));
    lifePlusIcon.reset(makeIcon(kLifePlusImage, true));

    // A file not read whole, a name its list lacks, or a number that a
    // definition or level file gives out of what it can mean (a time, a
    // place, a count) would make a level that cannot be played as made: the
    // game does not start with it.
    if (!contentSound(&startFailure))
        return;
    startFailure = numberFailure();
    if (!startFailure.empty())
        return;
    // A screen or piece made above of a name the list lacks would show
    // nothing: the game does not start without it.
    const std::vector<std::string> missing = SurfaceManager::instance()->missingNames();
    if (!missing.empty())
        startFailure = missingPicture(missing.front(), missing.size() - 1, true);
}

// ---- shut-down ----

void Game::freeCursors() {
    SurfaceManager::instance()->clear();
    ScreenFader::destroyInstance();
    for (auto& cursor : cursors)
        cursor.reset();
}

void Game::saveProgressAndPictures() {
    const std::string pictureFolder = platform::userDataFolder();
    bool picturesSaved = true;
    for (int m = 0; m < kModeCount; ++m)
        picturesSaved &= HighScoreTable::instance(m)->saveSignatures(pictureFolder);
    const bool settingsSaved = saveSettings();
    if (picturesSaved && settingsSaved)
        return;
    // The game ends after this: the player hears of what is lost now or
    // never. One line, whatever number of files failed.
    std::string lost;
    if (!settingsSaved) {
        const std::string where = settings.location();
        lost += "the settings and progress in \"" + (where.empty() ? "?" : where) + "\"";
    }
    if (!picturesSaved) {
        // Without a user folder the pictures go to the current one.
        const std::string where = pictureFolder.empty() ? platform::currentFolder() : pictureFolder;
        lost += std::string(lost.empty() ? "" : ", nor ") + "the signature pictures in \"" + where +
                "\"";
    }
    std::fprintf(stderr, "Quorvel could not save %s\n", platform::oneLine(lost).c_str());
}

void Game::shutdown() {
    // A start-up that failed loaded nothing: saving would replace the
    // player's progress and pictures with empty ones.
    if (startFailure.empty())
        saveProgressAndPictures();
    settings.close();
    menuBackdrop.reset();
    mouseSparkle.reset();
    for (auto& each : menus)
        each.reset();
    freeCursors();
    HighScoreTable::destroyInstances();
    ScreenFader::destroyInstance();
    FontTable::destroyInstance();
    AtmosphereXMLHandler::destroyInstance();
    SpoutXMLHandler::destroyInstance();
    AnimatedSpriteXMLHandler::destroyInstance();
    CompositeSurfaceXMLHandler::destroyInstance();
    SurfaceManager::destroyInstance();
    // The states, the levels, then the play field before the particle
    // systems it registered (nothing is left pointing at them), then the
    // constraints.
    deletePlayObjects();
    ObstacleXMLHandler::destroyInstance();
    EntityXMLHandler::destroyInstance();
    App::shutdown();
}
