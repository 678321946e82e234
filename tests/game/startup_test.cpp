// The whole start-up on SDL's dummy drivers, from the content build's data
// folder: the loading order with its progress bar, what the loader leaves
// behind, the first frames, and the shut-down that saves the settings.

#include "engine/files/file_access.h"
#include "engine/fx/atmosphere.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/game.h"
#include "game_fixture.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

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
        platform::clearShownMessageBoxes();
        startThread_ = platform::currentThreadId();
        game_ = gametest::startRecordingGame();
        boxesDuringStartUp_ = platform::shownMessageBoxes();
    }
    static void TearDownTestSuite() {
        if (game_)
            gametest::finishRecordingGame(game_);
        game_ = nullptr;
    }
    void SetUp() override {
        if (!game_)
            GTEST_FAIL() << skipReason_;
    }

    static RecordingGame* game_;
    static platform::ThreadId startThread_;
    static std::vector<platform::MessageBoxRecord> boxesDuringStartUp_;
    static std::string skipReason_;
};

RecordingGame* StartedGame::game_ = nullptr;
platform::ThreadId StartedGame::startThread_ = 0;
std::vector<platform::MessageBoxRecord> StartedGame::boxesDuringStartUp_;
std::string StartedGame::skipReason_;

TEST_F(StartedGame, ShowsNoErrorBoxWhileLoadingTheContent) {
    for (const platform::MessageBoxRecord& box : boxesDuringStartUp_)
        ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(StartedGame, DrawsTheProgressStepsInOrderWithTheLoaderDrawingInBetween) {
    const float expected[] = {0.01f, 0.1f, 0.12f, 0.15f, 0.2f, 0.28f, 0.36f, 0.65f, 0.8f, 1.0f};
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

TEST_F(StartedGame, ReadsTheSavedVolumesAndStartsTheMenuMusic) {
    EXPECT_EQ(musicVolume(), 100);
    // A text that is no number keeps the default.
    EXPECT_EQ(soundVolume(), 64);
    EXPECT_STREQ(SoundManager::instance()->currentMusic().c_str(), "musicMenu");
    EXPECT_NE(SoundManager::instance()->findSound("musicMenu"), nullptr);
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

// The frames after loading: the backdrop cached once, the arrow at the
// pointer, the old pointer area restored from the cache.
TEST_F(StartedGame, DrawsTheArrowAtThePointerAndRestoresWhereItWas) {
    SDL_Surface* screen = game_->screen();
    SDL_Surface* cache = game_->backBuffer();
    ASSERT_NE(cache, nullptr);
    AlphaSurfaceSprite* arrow = game_->cursors[Game::kArrowCursor].get();
    ASSERT_NE(arrow, nullptr);
    const int w = arrow->width();
    const int h = arrow->height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);

    game_->backdropValid = false;
    game_->mouseX = 40;
    game_->mouseY = 300;
    game_->frame(App::kStep);
    EXPECT_TRUE(game_->backdropValid);
    EXPECT_TRUE(game_->dirtyTracking);
    EXPECT_EQ(game_->cursorIndex, Game::kArrowCursor);

    // The arrow covers its top-left corner's area: some pixel there differs
    // from the cached backdrop, and its rectangle is in the dirty list.
    bool arrowSeen = false;
    for (int y = 300; y < 300 + h && !arrowSeen; ++y)
        for (int x = 40; x < 40 + w && !arrowSeen; ++x)
            arrowSeen = pixelAt(screen, x, y) != pixelAt(cache, x, y);
    EXPECT_TRUE(arrowSeen);
    bool rectListed = false;
    for (unsigned i = 0; i < game_->dirtyCount(); ++i) {
        const CornerRect& r = game_->dirtyRects()[i];
        rectListed |= r.left == 40 && r.top == 300 && r.right == 40 + w && r.bottom == 300 + h;
    }
    EXPECT_TRUE(rectListed);

    // Far away (the sparkle follows), long enough for its trail to fade.
    game_->mouseX = 600;
    game_->mouseY = 40;
    for (int step = 0; step < 90; ++step)
        game_->frame(App::kStep);
    for (int y = 300; y < 300 + h; ++y)
        for (int x = 40; x < 40 + w; ++x)
            ASSERT_EQ(pixelAt(screen, x, y), pixelAt(cache, x, y)) << x << ", " << y;
}

TEST_F(StartedGame, SparkleSettlesOnTheRingAroundThePointer) {
    game_->mouseX = 300;
    game_->mouseY = 200;
    for (int step = 0; step < 200; ++step)
        game_->frame(App::kStep);
    const Vec2 pointer = game_->view.screenToWorld(IntPoint(300, 200));
    EXPECT_FLOAT_EQ(game_->mouseSparkle->centre.x, pointer.x);
    EXPECT_FLOAT_EQ(game_->mouseSparkle->centre.y, pointer.y);
    const Vec2 at = game_->mouseSparkle->particles[0].position;
    const float distance = std::sqrt((at.x - pointer.x) * (at.x - pointer.x) +
                                     (at.y - pointer.y) * (at.y - pointer.y));
    // Tied at sqrt(3) world units; it swings, but stays near the ring.
    EXPECT_LT(distance, 2.0f * std::sqrt(3.0f));
}

TEST_F(StartedGame, FrameTakesEveryQueuedEvent) {
    game_->onMouseDown(100, 100, InputEvent::kButtonLeft);
    game_->onKeyDown('x', 0);
    ASSERT_EQ(game_->events.size(), 2);
    game_->frame(App::kStep);
    EXPECT_EQ(game_->events.size(), 0);
}

// A separate run: start, then shut down, then look at the saved values.
TEST(GameShutdown, WritesTheVolumesAndTheWindowModeAndFreesWhatItLoaded) {
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    gametest::writeSetting("musicVolume", "12");
    gametest::writeSetting("fullScreen", "1");
    RecordingGame* game = gametest::startRecordingGame();
    ASSERT_NE(game->screen(), nullptr);
    EXPECT_EQ(musicVolume(), 12);
    setSoundVolume(200);
    game->shutdown();

    std::string text;
    ASSERT_TRUE(gametest::readSetting("musicVolume", &text));
    EXPECT_EQ(text, "12");
    ASSERT_TRUE(gametest::readSetting("soundVolume", &text));
    EXPECT_EQ(text, "200");
    // The saved window mode is never read back: a run in a window writes "0".
    ASSERT_TRUE(gametest::readSetting("fullScreen", &text));
    EXPECT_EQ(text, "0");

    for (const auto& cursor : game->cursors)
        EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(game->mouseSparkle, nullptr);
    EXPECT_EQ(game->menuBackdrop, nullptr);
    EXPECT_EQ(game->lifeIcon, nullptr);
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
