// The frame's picture on a 32-bit dummy screen: the cached backdrop and its
// dirty rectangles, the frozen scene under a blocking dialog, the lives.

#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/states/screen_states.h"
#include "tests/game/game_fixture.h"
#include "tests/game/test_game.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using gametest::addImage;
using gametest::pixelAt;
using gametest::placeAt;
using gametest::Rgb;
using gametest::TestGame;

namespace {

constexpr float kStep = App::kStep;
// The backdrop has only blue and the arrow only red, so one pixel tells which of the two was drawn
// last, and a fall in blue shows darkening.
const Rgb kBackdrop{0, 0, 200};
const Rgb kArrow{255, 0, 0};

// Gives each test its own TestGame with a blue picture filling the screen through a button of
// kGameMenu and a small red arrow as the cursor. A test adds what it wants to see on top, runs
// frames and samples single pixels.
class FrameDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a usable screen the body of the test is skipped, since the pixel checks have
        // nothing to read.
        if (!game.openScreen())
            GTEST_SKIP() << "no 32-bit dummy screen";
        addImage("backdropTest", 640, 480, kBackdrop.r, kBackdrop.g, kBackdrop.b);
        addImage("arrowTest", 8, 8, kArrow.r, kArrow.g, kArrow.b);
        Menu* background = game.addMenu(Game::kGameMenu, false, false);
        // placeAt sets the picture's centre, so 640x480 at (320, 240) covers x 0 to 639 and y 0 to
        // 479.
        placeAt(background->addButton(0, 0, "backdropTest", nullptr, nullptr, nullptr, nullptr),
                320, 240);
        game.cursors[Game::kArrowCursor].reset(new AlphaSurfaceSprite("arrowTest"));
        // Uncentred, the arrow's top left corner sits at the mouse: at 100 it covers 100 to 107,
        // which is why the tests sample 4 pixels further in.
        game.cursors[Game::kArrowCursor]->centred = false;
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    Rgb at(int x, int y) { return pixelAt(game.screen(), x, y); }

    TestGame game;
};

// In the start-up state draw() must leave both the screen and the cache alone. The screen is
// blacked first, so a backdrop drawn by mistake would show as blue.
TEST_F(FrameDraw, NothingIsDrawnBeforeTheFirstScreen) {
    game.currentStateIndex = Game::kStartupState;
    SDL_FillRect(game.screen(), nullptr, 0);
    game.draw();
    EXPECT_EQ(at(320, 240), (Rgb{0, 0, 0}));
    EXPECT_FALSE(game.backdropValid);
}

TEST_F(FrameDraw, TheBackdropIsCachedAndWhatMovedIsRestored) {
    game.currentStateIndex = Game::kMainMenuState;
    game.mouseX = 100;
    game.mouseY = 100;
    game.frame(kStep);
    EXPECT_TRUE(game.backdropValid);
    EXPECT_TRUE(game.dirtyTracking);
    EXPECT_EQ(at(104, 104), kArrow);
    // The cache holds the scene without the cursor; were the arrow in it, restoring from it would
    // leave a red trail.
    EXPECT_EQ(pixelAt(game.backBuffer(), 104, 104), kBackdrop);

    // The jump uncovers the arrow's old square, so blue at (104, 104) now shows that the square
    // was restored.
    game.mouseX = 300;
    game.mouseY = 300;
    game.frame(kStep);
    EXPECT_EQ(at(104, 104), kBackdrop);
    EXPECT_EQ(at(304, 304), kArrow);
    // Only what was drawn this step is listed for the next one.
    ASSERT_EQ(game.dirtyCount(), 1u);
    EXPECT_EQ(game.dirtyRects()[0].left, 300);
    // The bottom edge is exclusive: the arrow's top at 300 plus its height of 8.
    EXPECT_EQ(game.dirtyRects()[0].bottom, 308);
}

// Runs three frames under a modal menu in each of three states. The scene must be frozen and
// darkened a single time, while the state's clock stands still in play but goes on in both
// fanfares.
TEST_F(FrameDraw, ABlockingDialogDarkensTheFrozenSceneOnceAndStopsTheState) {
    struct Case {
        int state;
        bool runs;
    } cases[] = {
        {Game::kPlayState, false}, {Game::kFanfareState, true}, {Game::kBigFanfareState, true}};
    addImage("dialogTest", 100, 50, 0, 255, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        game.currentStateIndex = c.state;
        // Starting from zero lets any value above it at the end prove that the state was updated.
        game.state(c.state)->seconds = 0.0f;
        // Forces the scene to be rebuilt, so the darkened picture of the previous case can't be
        // mistaken for this one's.
        game.backdropValid = false;
        int freezes = 0;
        // Stands in for the game's answer to the named event: the scene freezes when the dialog
        // enters, and the count shows that the event came once over all the frames.
        game.react = [&](const std::string& name) {
            if (name == "modal menu enters") {
                ++freezes;
                game.freezeScene();
            }
            return true;
        };
        Menu* dialog = game.addMenu(Game::kPauseMenu, true, true);
        placeAt(dialog->addButton(0, 0, "dialogTest", nullptr, nullptr, nullptr, nullptr), 410,
                240);
        // Parks the arrow away from the sampled points.
        game.mouseX = 600;
        game.mouseY = 20;
        for (int i = 0; i < 3; ++i)
            game.frame(kStep);
        EXPECT_EQ(freezes, 1);
        // (50, 300) lies outside the dialog, which covers x 360 to 459 and y 215 to 264. Darkening
        // once takes blue from 200 to about 100; doing it in each of the three frames would leave
        // about 25.
        const Rgb dark = at(50, 300);
        EXPECT_EQ(dark.r, 0);
        EXPECT_NEAR(dark.b, kBackdrop.b / 2, 2);
        EXPECT_EQ(at(410, 240), (Rgb{0, 255, 0}));
        EXPECT_EQ(game.state(c.state)->seconds > 0.0f, c.runs);
        // Removes the dialog so that the next case starts without one and its own dialog enters
        // afresh.
        game.menus[Game::kPauseMenu].reset();
    }
}

// Counts the green icons along the row for life counts below, at and above seven, and checks that
// the sign shows only from eight on.
TEST_F(FrameDraw, LivesShowAtMostSevenIconsAndThePlusSign) {
    addImage("life", 10, 10, 0, 255, 0);
    addImage("lifePlus", 12, 12, 255, 255, 0);
    game.lifeIcon.reset(new AlphaSurfaceSprite("life"));
    game.lifePlusIcon.reset(new AlphaSurfaceSprite("lifePlus"));
    game.currentStateIndex = Game::kMainMenuState;
    game.mouseX = 600;
    game.mouseY = 20;
    struct Case {
        int lives;
        int icons;
        bool plus;
    } cases[] = {{0, 0, false}, {3, 3, false}, {7, 7, false}, {8, 7, true}, {9, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        game.livesLeft = c.lives;
        game.backdropValid = false;
        game.frame(kStep);
        const int shown = c.lives < 7 ? c.lives : 7;
        // Icons are 10 wide and 12 apart, so a row is shown * 12 - 2 wide and shifts left by half
        // of that. Three lives give 34 and 17, hence samples at x 83, 95 and 107.
        const int half = (shown * 12 - 2) / 2;
        int icons = 0;
        // Goes one place past the seventh so that an eighth icon would be counted. With seven
        // shown that place is x 143, where the yellow sign stands, and yellow doesn't count as
        // green.
        for (int i = 0; i < 8; ++i)
            icons += at(100 + i * 12 - half, 218) == Rgb{0, 255, 0};
        EXPECT_EQ(icons, c.icons);
        // The sign stands right of the seventh icon.
        EXPECT_EQ(at(112 + 6 * 12 - half, 218) == (Rgb{255, 255, 0}), c.plus);
    }
}

}  // namespace

namespace {

// Reports the window as active with keyboard and mouse focus, whatever the dummy screen's real
// state is.
uint8_t focused() {
    return SDL_APPINPUTFOCUS | SDL_APPACTIVE | SDL_APPMOUSEFOCUS;
}

// Queues a left button event as SDL would deliver it. SDL_PushEvent copies the event, so the local
// may go out of scope.
void pushButton(Uint8 type, int x, int y) {
    SDL_Event event;
    event.type = type;
    event.button.type = type;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

// The click's whole road: SDL's event, the App's queue, the frame's update,
// the menus from the top down, the button, and the named event.
TEST_F(FrameDraw, AClickOnAMenuButtonBecomesItsNamedEventInOnePass) {
    setAppStateQuery(focused);
    game.inputEnabled = true;
    game.currentStateIndex = Game::kMainMenuState;
    // Both buttons lie at the same spot, so a click passed on to the lower menu as well would add
    // "begin normal" to the recorded names.
    Menu* mode = game.addMenu(Game::kModeMenu, false, false);
    game.addButton(mode, 200, 200, "begin normal");
    Menu* sidebar = game.addMenu(Game::kSidebarMenu, false, false);
    game.addButton(sidebar, 200, 200, "menu");  // the higher menu is asked first

    pushButton(SDL_MOUSEBUTTONDOWN, 200, 200);
    pushButton(SDL_MOUSEBUTTONUP, 200, 200);
    // Press and release are both queued beforehand, so this single pass has to handle the whole
    // click.
    game.runPass();
    // The query outlives this game, so it is put back before the checks.
    setAppStateQuery(nullptr);
    EXPECT_EQ(game.namedEvents, std::vector<std::string>{"menu"});
    EXPECT_EQ(game.events.size(), 0);
}

}  // namespace

namespace {

// The wipe's band spans x 180 to 639 and y 176 to 303. While the wipe opens or closes, the red
// cover may show only inside it, but the green badge of the later menu shows outside it too.
TEST_F(FrameDraw, AnOpeningScrollClipsMenusTwoToTenButNotTheLaterOnes) {
    addImage("coverTest", 640, 480, 255, 0, 0);
    addImage("badgeTest", 20, 20, 0, 255, 0);
    game.currentStateIndex = Game::kMainMenuState;
    Menu* under = game.addMenu(Game::kEditorMenu, false, false);
    placeAt(under->addButton(0, 0, "coverTest", nullptr, nullptr, nullptr, nullptr), 320, 240);
    Menu* over = game.addMenu(Game::kSidebarMenu, false, false);
    placeAt(over->addButton(0, 0, "badgeTest", nullptr, nullptr, nullptr, nullptr), 50, 50);
    game.setWipeClip(180, 176, 460, 128);
    game.mouseX = 630;
    game.mouseY = 470;

    for (int kind : {Game::kWipeOpen, Game::kWipeClose, Game::kWipeOpened}) {
        SCOPED_TRACE(kind);
        game.wipeKind = kind;
        game.backdropValid = false;
        SDL_FillRect(game.screen(), nullptr, 0);
        Canvas canvas(game.screen());
        game.drawScene(canvas);
        // Once opened, the wipe no longer clips, so the cover must also appear at y 100, above the
        // band.
        const bool clipped = kind != Game::kWipeOpened;
        EXPECT_EQ(at(300, 200), (Rgb{255, 0, 0}));
        EXPECT_EQ(at(300, 100) == (Rgb{255, 0, 0}), !clipped);
        EXPECT_EQ(at(50, 50), (Rgb{0, 255, 0}));
    }
}

// A trophy screen that counts how often it is drawn.
class CountingTrophy : public ScreenState {
public:
    explicit CountingTrophy(Game& game)
        : ScreenState(game, Game::kBigFanfareState, Game::kNoMenu) {}
    void draw(Canvas&) override { ++draws; }
    int draws = 0;
};

TEST_F(FrameDraw, TheTrophyDrawsOverItsDialogAndAlsoInTheScene) {
    auto* trophy = new CountingTrophy(game);
    // The game's state slot owns the object; the raw pointer is kept only to read the count.
    game.states[Game::kBigFanfareState].reset(trophy);
    game.currentStateIndex = Game::kBigFanfareState;
    game.frame(kStep);
    // With no dialog up, one frame draws the state twice: in the scene and again over the menus.
    EXPECT_EQ(trophy->draws, 2);
    game.react = [this](const std::string& name) {
        if (name == "modal menu enters")
            game.freezeScene();
        return true;
    };
    game.addMenu(Game::kTrophyMenu, true, true);
    game.backdropValid = false;  // as the switch to the trophy leaves it
    game.frame(kStep);           // the frozen scene is drawn once, then over the dialog
    game.frame(kStep);           // only over the dialog
    // The plain frame gives 2, the freezing frame 2 and the frozen one 1, so 5 in all. Redrawing
    // the scene behind the dialog would make it 6.
    EXPECT_EQ(trophy->draws, 2 + 2 + 1);
}

}  // namespace

namespace {

// Leaving the map state hides the map's menu during the switch itself, yet the snapshot must still
// show the map. The transition then draws that snapshot only within the wipe's band.
TEST_F(FrameDraw, TheSnapshotHoldsTheMapThoughItsMenuIsOnItsWayOut) {
    addImage("mapTest", 200, 200, 0, 255, 0);
    Menu* map = game.addMenu(Game::kMapMenu, false, false);
    placeAt(map->addButton(0, 0, "mapTest", nullptr, nullptr, nullptr, nullptr), 410, 240);
    game.currentStateIndex = Game::kMapChooseNormalState;
    game.setWipeClip(180, 176, 460, 128);
    game.switchState(Game::kSnapshotTransitionState);
    EXPECT_EQ(map->state, Menu::kHidden);
    auto* transition =
        static_cast<SnapshotTransitionState*>(game.state(Game::kSnapshotTransitionState));
    // A fatal check, because the next line reads the surface.
    ASSERT_NE(transition->snapshot(), nullptr);
    EXPECT_EQ(pixelAt(transition->snapshot(), 410, 240), (Rgb{0, 255, 0}));

    // Blacking the screen makes any pixel outside the band that gets drawn stand out. The map
    // covers y 140 to 339, so (410, 160) would be green without the clip, and (170, 240) would be
    // backdrop blue.
    SDL_FillRect(game.screen(), nullptr, 0);
    Canvas canvas(game.screen());
    transition->draw(canvas);
    EXPECT_EQ(at(410, 240), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(410, 160), (Rgb{0, 0, 0}));  // above the band
    EXPECT_EQ(at(170, 240), (Rgb{0, 0, 0}));  // left of the play field's side

    // A band of no height draws nothing.
    game.setWipeClip(180, 240, 460, 0);
    SDL_FillRect(game.screen(), nullptr, 0);
    transition->draw(canvas);
    EXPECT_EQ(at(410, 240), (Rgb{0, 0, 0}));
}

}  // namespace
