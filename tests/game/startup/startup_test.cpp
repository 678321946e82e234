// The whole start-up on SDL's dummy drivers, from the content build's data
// folder: the loading order with its progress bar, what the loader leaves
// behind (levels, saved progress, high scores, play field, menus), the
// loading period's advertisement, and the shut-down that saves everything.

#include "engine/files/file_access.h"
#include "engine/fx/atmosphere.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/saves/high_score_table.h"
#include "game/states/screen_state.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "portal/ads_library.h"
#include "portal/program_entry.h"
#include "tests/game/game_fixture.h"
#include "tests/game/replaced_files.h"
#include "tests/support/scoped_slot.h"
#include "world/play/playfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Answers the loading period's query for slot 0 with an id; every other
// slot, and every call when id is -1, goes unanswered.
class LoadingAdLibrary : public AdsLibrary {
public:
    explicit LoadingAdLibrary(int id) : id_(id) {}
    int init(int, int, int, int, int, int, int) override { return 0; }
    int queryAdEx(int slot, int* id, char* path, int pathSize) override {
        if (slot != 0 || id_ < 0)
            return 0;
        *id = id_;
        std::snprintf(path, static_cast<size_t>(pathSize), "%s", "no-such-package.zip");
        return 1;
    }
    int setFocus(int, int, int) override { return 0; }
    int unzip(const char*, const char*) override { return 0; }

private:
    int id_;
};

// A 100 by 50 RGBA picture of one colour.
SurfacePtr makeSignature(Uint8 red) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 100, 50, 32, 0x00ff0000, 0x0000ff00,
                                          0x000000ff, 0xff000000);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, red, 20, 30, 200));
    return SurfacePtr(s);
}

std::string userFolder() {
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Quorvel/";
}

// The levels a mode's files hold in the content build's data folder.
int levelsIn(const std::string& file) {
    std::ifstream in(gametest::dataFolder() + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    int count = 0;
    for (size_t at = all.find("<level "); at != std::string::npos; at = all.find("<level ", at + 1))
        ++count;
    return count;
}

int normalLevels() {
    return levelsIn("config/levels_cn.xml");
}

int breakoutLevels() {
    int count = levelsIn("config/levelsBreakout_cn.xml");
    for (const auto& entry :
         std::filesystem::directory_iterator(gametest::dataFolder() + "/levelsBreak"))
        if (entry.path().extension() == ".xml")
            count += levelsIn("levelsBreak/" + entry.path().filename().string());
    return count;
}

// "0" for each level of a list of count levels, "1" at index one.
std::string flagText(int count, int one) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "|" : "") + (i == one ? "1" : "0");
    return text;
}

using gametest::pixelAt;
using gametest::ProgressCall;
using gametest::RecordingGame;
using gametest::Rgb;

// Runs one start-up for the whole suite; the tests look at what it left.
class StartedGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!gametest::prepareEnvironment(&skipReason_))
            return;
        gametest::writeSetting("musicVolume", "100");
        gametest::writeSetting("soundVolume", "loud");
        // Progress of an earlier run: the normal game reached its last level,
        // the breakout one past its end; no hint was seen yet (no "tooltip").
        gametest::writeSetting("highestLevelNormal", std::to_string(normalLevels()).c_str());
        gametest::writeSetting("highestLevelBreakout",
                               std::to_string(breakoutLevels() + 1).c_str());
        gametest::writeSetting("beatAceNormal", "1|0|1");
        gametest::writeSetting("gotAllGemsBreakout", "1||1");
        // Saved normal scores with their pictures; a picture lying there for
        // an empty place must stay unused. No breakout scores: defaults.
        gametest::writeSetting("highScoresNormal", "900|500");
        std::filesystem::create_directories(userFolder());
        savePNG(makeSignature(11).get(), (userFolder() + "signature01.png").c_str());
        savePNG(makeSignature(22).get(), (userFolder() + "signature03.png").c_str());
        setAdsLibrary(&ads_);
        // The sound manager outlives every game of this program: an earlier
        // test may have left its music playing.
        SoundManager::instance()->stopMusic();
        platform::clearShownMessageBoxes();
        startThread_ = platform::currentThreadId();
        adBeforeStart_ = currentAdId;
        // A click on the loading screen, halfway through the loading.
        game_ = gametest::startRecordingGame([](float fraction) {
            if (fraction != 0.44f)
                return;
            SDL_Event click;
            std::memset(&click, 0, sizeof click);
            click.type = SDL_MOUSEBUTTONDOWN;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = SDL_PRESSED;
            click.button.x = 320;
            click.button.y = 240;
            SDL_PushEvent(&click);
            click.type = SDL_MOUSEBUTTONUP;
            click.button.state = SDL_RELEASED;
            SDL_PushEvent(&click);
        });
        boxesDuringStartUp_ = platform::shownMessageBoxes();
    }
    static void TearDownTestSuite() {
        if (game_)
            gametest::finishRecordingGame(game_);
        game_ = nullptr;
        setAdsLibrary(nullptr);
    }
    void SetUp() override {
        if (!game_)
            GTEST_FAIL() << skipReason_;
    }

    static RecordingGame* game_;
    static platform::ThreadId startThread_;
    static std::vector<platform::MessageBoxRecord> boxesDuringStartUp_;
    static std::string skipReason_;
    static LoadingAdLibrary ads_;
    static int adBeforeStart_;
};

RecordingGame* StartedGame::game_ = nullptr;
platform::ThreadId StartedGame::startThread_ = 0;
std::vector<platform::MessageBoxRecord> StartedGame::boxesDuringStartUp_;
std::string StartedGame::skipReason_;
LoadingAdLibrary StartedGame::ads_(7);
int StartedGame::adBeforeStart_ = 0;

TEST_F(StartedGame, ShowsNoErrorBoxWhileLoadingTheContent) {
    for (const platform::MessageBoxRecord& box : boxesDuringStartUp_)
        ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(StartedGame, DrawsTheProgressStepsInOrderWithTheLoaderDrawingInBetween) {
    const float expected[] = {0.01f, 0.1f,  0.12f, 0.15f, 0.2f,  0.28f, 0.36f, 0.4f, 0.42f,
                              0.44f, 0.52f, 0.6f,  0.62f, 0.65f, 0.7f,  0.8f,  1.0f};
    const std::vector<ProgressCall>& calls = game_->calls;
    ASSERT_EQ(calls.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_FLOAT_EQ(calls[i].fraction, expected[i]) << "call " << i;
        // The first and the last bar belong to the application thread; all the
        // others come from the loader thread while this one only pumps messages.
        const bool onStartThread = i == 0 || i + 1 == calls.size();
        EXPECT_EQ(calls[i].thread == startThread_, onStartThread) << "call " << i;
        // A click on the loading screen must not be queued for the first frame.
        EXPECT_FALSE(calls[i].inputEnabled) << "call " << i;
    }
    EXPECT_EQ(calls[1].thread, calls[calls.size() - 2].thread);
}

TEST_F(StartedGame, ShowsTheLoadingAdvertisementOnlyWhileLoading) {
    EXPECT_EQ(adBeforeStart_, -1);
    const std::vector<ProgressCall>& calls = game_->calls;
    ASSERT_GE(calls.size(), 3u);
    // Asked after the loading screen's first bar, forgotten before the last.
    EXPECT_EQ(calls.front().adId, -1);
    for (size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].adId, 7) << "call " << i;
    EXPECT_EQ(calls.back().adId, -1);
    EXPECT_EQ(currentAdId, -1);
}

TEST_F(StartedGame, LetsAClickOnTheLoadingScreenDoNothing) {
    // Neither queued for the first frame nor left waiting in SDL's queue.
    EXPECT_EQ(game_->events.size(), 0);
    SDL_Event left;
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_MOUSEEVENTMASK), 0);
    EXPECT_EQ(game_->currentStateIndex, Game::kDelayedSwitchState);
}

TEST_F(StartedGame, EndsWithInputEnabledTheLoaderDoneAndTheSystemCursorHidden) {
    EXPECT_TRUE(game_->inputEnabled);
    EXPECT_FALSE(loadingInProgress.load());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_NE(gameWindow.load(), 0u);
    char* caption = nullptr;
    char* iconCaption = nullptr;
    SDL_WM_GetCaption(&caption, &iconCaption);
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption, "Quorvel");
    ASSERT_NE(iconCaption, nullptr);
    EXPECT_STREQ(iconCaption, "Quorvel");
}

TEST_F(StartedGame, LeavesTheLoadingScreenWithAFullBarOnTheWindow) {
    SDL_Surface* screen = game_->screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->w, 640);
    ASSERT_EQ(screen->h, 480);
    ASSERT_EQ(screen->format->BytesPerPixel, 4);
    // The light blue ground around the picture (away from the top-left
    // corner, where the dummy driver's software cursor puts back what it hid).
    EXPECT_EQ(pixelAt(screen, 639, 0), (Rgb{128, 200, 255}));
    EXPECT_EQ(pixelAt(screen, 0, 479), (Rgb{128, 200, 255}));
    EXPECT_EQ(pixelAt(screen, 639, 479), (Rgb{128, 200, 255}));
    // The picture centred: its own pixels where it lies.
    SDL_Surface* loaded = loadImage("config/loading.jpg");
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* picture = SDL_ConvertSurface(loaded, screen->format, SDL_SWSURFACE);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    const int left = 320 - picture->w / 2;
    const int top = 240 - picture->h / 2;
    const int probes[][2] = {{0, 0},
                             {picture->w - 1, 0},
                             {picture->w / 2, picture->h / 2},
                             {0, picture->h - 1},
                             {picture->w - 1, picture->h - 1}};
    for (const auto& p : probes)
        EXPECT_EQ(pixelAt(screen, left + p[0], top + p[1]), pixelAt(picture, p[0], p[1]))
            << p[0] << ", " << p[1];
    if (left > 0) {
        EXPECT_EQ(pixelAt(screen, left - 1, top), (Rgb{128, 200, 255}));
    }
    SDL_FreeSurface(picture);
    for (int row = 0; row < 10; ++row) {
        const Rgb shade{255 - 10 * row, 200 - 10 * row, 0};
        EXPECT_EQ(pixelAt(screen, 255, 360 + row), shade) << row;
        EXPECT_EQ(pixelAt(screen, 404, 360 + row), shade) << row;
    }
}

TEST_F(StartedGame, MakesTheSixPointersWithTheirCornerAsPosition) {
    const char* const names[] = {"arrow", "quill0", "quill1", "quill2", "quill3", "quill4"};
    for (int i = 0; i < Game::kCursorCount; ++i) {
        AlphaSurfaceSprite* cursor = game_->cursors[i].get();
        ASSERT_NE(cursor, nullptr) << names[i];
        EXPECT_FALSE(cursor->centred) << names[i];
        EXPECT_EQ(cursor->surface, SurfaceManager::instance()->getAlphaSurface(names[i]))
            << names[i];
        EXPECT_NE(cursor->surface, nullptr) << names[i];
    }
    ASSERT_NE(game_->lifeIcon, nullptr);
    ASSERT_NE(game_->lifePlusIcon, nullptr);
    EXPECT_EQ(game_->lifeIcon->surface, SurfaceManager::instance()->getAlphaSurface("life"));
    EXPECT_EQ(game_->lifePlusIcon->surface,
              SurfaceManager::instance()->getAlphaSurface("lifePlus"));
    EXPECT_TRUE(game_->lifeIcon->centred);
}

TEST_F(StartedGame, ReadsTheSavedVolumesAndLoadsTheSounds) {
    EXPECT_EQ(musicVolume(), 100);
    // A text that is no number keeps the default.
    EXPECT_EQ(soundVolume(), 64);
    EXPECT_NE(SoundManager::instance()->findSound("musicMenu"), nullptr);
    // The menu music starts as soon as the sounds are in: before the bar
    // reaches 0.15.
    const std::vector<ProgressCall>& calls = game_->calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[2].music, "");
    EXPECT_EQ(calls[3].music, "musicMenu");
}

TEST_F(StartedGame, HandsOnToTheAttractPreview) {
    EXPECT_EQ(game_->currentStateIndex, Game::kDelayedSwitchState);
    ASSERT_NE(game_->currentState(), nullptr);
    EXPECT_EQ(game_->currentState()->target, Game::kDemoState);
}

TEST_F(StartedGame, SetsTheViewOverThePlayField) {
    const ViewTransform& view = game_->view;
    EXPECT_EQ(view.centreX, 408);
    EXPECT_EQ(view.centreY, 242);
    EXPECT_FLOAT_EQ(view.pixelsPerWorldX, 8.0f);
    EXPECT_FLOAT_EQ(view.pixelsPerWorldY, 8.0f);
    ASSERT_NE(game_->mouseSparkle, nullptr);
    ASSERT_NE(game_->menuBackdrop, nullptr);
    ASSERT_NE(game_->menuBackdrop->atmosphere, nullptr);
    EXPECT_STREQ(game_->menuBackdrop->atmosphere->definition->name.c_str(), "starryNight");
}

TEST_F(StartedGame, FrameTakesEveryQueuedEvent) {
    game_->onMouseDown(100, 100, InputEvent::kButtonLeft);
    game_->onKeyDown('x', 0);
    ASSERT_EQ(game_->events.size(), 2);
    game_->frame(App::kStep);
    EXPECT_EQ(game_->events.size(), 0);
}

TEST_F(StartedGame, LoadsBothModesLevelListsAndStartsAtTheFirst) {
    ASSERT_GT(normalLevels(), 0);
    EXPECT_EQ(game_->levelCount(0), normalLevels());
    // The folder's files in name order, then the list file.
    EXPECT_EQ(game_->levelCount(1), breakoutLevels());
    EXPECT_EQ(game_->currentLevelIndex, 0);
    for (int m = 0; m < Game::kModeCount; ++m)
        for (int i = 0; i < game_->levelCount(m); ++i)
            EXPECT_NE(game_->level(m, i), nullptr) << m << " " << i;
}

TEST_F(StartedGame, KeepsAHighestLevelEqualToTheLevelCountAndDropsOneAbove) {
    EXPECT_EQ(game_->highestLevel(0), normalLevels());
    EXPECT_EQ(game_->highestLevel(1), 0);
}

TEST_F(StartedGame, ReadsTheLevelFlagsAndHasSeenNoHint) {
    EXPECT_TRUE(game_->levelFlag(Game::kBeatAceBlock, 0, 0));
    EXPECT_FALSE(game_->levelFlag(Game::kBeatAceBlock, 0, 1));
    EXPECT_TRUE(game_->levelFlag(Game::kBeatAceBlock, 0, 2));
    EXPECT_TRUE(game_->levelFlag(Game::kAllGemsBlock, 1, 0));
    EXPECT_TRUE(game_->levelFlag(Game::kAllGemsBlock, 1, 1));
    EXPECT_FALSE(game_->levelFlag(Game::kAllGemsBlock, 1, 2));
    EXPECT_FALSE(game_->levelFlag(Game::kAllGemsBlock, 0, 0));
    EXPECT_EQ(game_->tooltipSeen, 0u);
}

TEST_F(StartedGame, TakesSavedScoresWithTheUsersPicturesAndDefaultsOtherwise) {
    HighScoreTable* normal = HighScoreTable::instance(0);
    EXPECT_STREQ(normal->scoreText(0), "900");
    EXPECT_STREQ(normal->scoreText(1), "500");
    EXPECT_STREQ(normal->scoreText(2), "0");
    ASSERT_NE(normal->signature(0), nullptr);
    EXPECT_EQ(gametest::pixelAt(normal->signature(0), 50, 25), (Rgb{11, 20, 30}));
    // No file for the second score; the third place is empty, whatever lies
    // in the folder.
    EXPECT_EQ(normal->signature(1), nullptr);
    EXPECT_EQ(normal->signature(2), nullptr);

    HighScoreTable* breakout = HighScoreTable::instance(1);
    const char* const defaults[] = {"500", "250", "100", "50", "20", "10"};
    for (int i = 0; i < HighScoreTable::kEntries; ++i) {
        EXPECT_STREQ(breakout->scoreText(i), defaults[i]);
        EXPECT_NE(breakout->signature(i), nullptr) << i;
    }
}

TEST_F(StartedGame, MakesThePlayFieldAndTheMenus) {
    ASSERT_NE(game_->currentPlayfield, nullptr);
    EXPECT_EQ(game_->playfield(), static_cast<PlayfieldBase*>(game_->currentPlayfield));
    // Its balls, stroke and lightning are in the Game's physics list.
    EXPECT_GE(game_->particleSystems.size(), 3);
    EXPECT_NE(game_->menu(Game::kGameMenu), nullptr);
    EXPECT_NE(game_->menu(Game::kModeMenu), nullptr);
    EXPECT_NE(game_->menu(Game::kMapMenu), nullptr);
    EXPECT_NE(game_->menu(Game::kHighScoresMenu), nullptr);
}

// The data folder again, through links, without one configuration file.
std::string dataFolderWithout(const std::string& missing) {
    namespace fs = std::filesystem;
    const fs::path source = gametest::dataFolder();
    const fs::path copy = gametest::makeTempFolder("partial-data");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        if (relative == missing)
            continue;
        if (entry.is_directory())
            fs::create_directories(copy / relative);
        else
            fs::create_symlink(entry.path(), copy / relative);
    }
    return copy.string();
}

// Without a list of definitions the levels would lose what they ask for
// (here every monster): the start-up names the file and goes no further,
// its boxes held back behind that one line.
TEST(GameStartUp, EndsOnAMissingConfigurationFileNamingIt) {
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dataFolderWithout("config/entities.xml"));
    platform::clearShownMessageBoxes();
    RecordingGame* game = gametest::startRecordingGame();

    EXPECT_NE(game->startFailure.find("\"config/entities.xml\""), std::string::npos)
        << game->startFailure;
    EXPECT_NE(game->startFailure.find("it cannot be opened"), std::string::npos)
        << game->startFailure;
    EXPECT_EQ(game->startFailure.find('\n'), std::string::npos) << game->startFailure;
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
    ASSERT_FALSE(game->calls.empty());
    EXPECT_LT(game->calls.back().fraction, 1.0f);
    EXPECT_EQ(game->levelCount(0), 0);
    EXPECT_EQ(game->menu(Game::kModeMenu), nullptr);
    EXPECT_FALSE(game->inputEnabled);

    gametest::finishRecordingGame(game);
    std::filesystem::current_path(previous);
}

// A separate run with nothing saved and no advertisement: start, then shut
// down, then look at what was written and what is left.
TEST(GameShutdown, SavesPicturesThenEverySettingInOrderAndFreesWhatItLoaded) {
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    gametest::writeSetting("musicVolume", "12");
    gametest::writeSetting("fullScreen", "1");
    LoadingAdLibrary silent(-1);
    RecordingGame* game;
    {
        ScopedSlot ads(setAdsLibrary, &silent);
        game = gametest::startRecordingGame();
    }
    ASSERT_NE(game->screen(), nullptr);
    for (const ProgressCall& call : game->calls)
        EXPECT_EQ(call.adId, -1) << call.fraction;
    EXPECT_EQ(musicVolume(), 12);
    setSoundVolume(200);
    game->setLevelFlag(Game::kAllGemsBlock, 0, 4, true);
    game->tooltipSeen = 0x80000001u;

    const std::vector<std::string> replaced = gametest::filesReplacedBy([&] { game->shutdown(); });

    // The twelve default pictures first, then the twelve values in order.
    std::vector<std::string> expected;
    for (const char* stem : {"signature", "signatureBreakout"})
        for (int n = 1; n <= 6; ++n)
            expected.push_back(std::string(stem) + "0" + std::to_string(n) + ".png");
    for (const char* name :
         {"highScoresNormal", "highScoresBreakout", "musicVolume", "soundVolume", "fullScreen",
          "highestLevelNormal", "highestLevelBreakout", "beatAceNormal", "beatAceBreakout",
          "gotAllGemsNormal", "gotAllGemsBreakout", "tooltip"})
        expected.push_back(name);
    EXPECT_EQ(replaced, expected);
    EXPECT_TRUE(std::filesystem::exists(userFolder() + "signatureBreakout06.png"));

    const std::string noFlags = flagText(normalLevels(), -1);
    const std::string fifthGems = flagText(normalLevels(), 4);
    const struct {
        const char* name;
        const char* text;
    } values[] = {
        {"highScoresNormal", "500|250|100|50|20|10"},
        {"musicVolume", "12"},
        {"soundVolume", "200"},
        // The saved window mode is never read back: a run in a window writes "0".
        {"fullScreen", "0"},
        {"highestLevelNormal", "0"},
        {"beatAceNormal", noFlags.c_str()},
        {"gotAllGemsNormal", fifthGems.c_str()},
        {"tooltip", "2147483649"},
    };
    for (const auto& v : values) {
        std::string text;
        ASSERT_TRUE(gametest::readSetting(v.name, &text)) << v.name;
        EXPECT_EQ(text, v.text) << v.name;
    }

    for (const auto& cursor : game->cursors)
        EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(game->mouseSparkle, nullptr);
    EXPECT_EQ(game->menuBackdrop, nullptr);
    for (const auto& menu : game->menus)
        EXPECT_EQ(menu, nullptr);
    for (const auto& state : game->states)
        EXPECT_EQ(state, nullptr);
    EXPECT_EQ(game->levelCount(0), 0);
    EXPECT_EQ(game->levelCount(1), 0);
    EXPECT_EQ(game->playfield(), nullptr);
    EXPECT_EQ(game->particleSystems.size(), 0);
    EXPECT_EQ(game->constraints.size(), 0);
    EXPECT_EQ(game->backBuffer(), nullptr);
    // The image tables were emptied before the manager went.
    EXPECT_EQ(SurfaceManager::instance()->getAlphaSurface("arrow"), nullptr);
    SurfaceManager::destroyInstance();

    delete game;
    App::setInstance(Game::instance());
    setSoundVolume(64);
    setMusicVolume(64);
}

}  // namespace
