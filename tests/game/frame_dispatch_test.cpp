// The frame's update: input dispatch, the key handler, the pointer, scoring
// and lives, the scroll wipes and the breakout clock.

#include "engine/input_event.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/states/screen_state.h"
#include "portal/program_entry.h"
#include "tests/game/test_game.h"
#include "tests/support/play/scripted_play.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/lives.h"
#include "world/play/playfield.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using gametest::TestGame;
using Events = std::vector<std::string>;

namespace {

constexpr float kStep = App::kStep;

// Leaves a full click in the queue, press then release. The pointer fields and heldButtons are set
// along with the events, so code that reads the game's pointer state and code that reads the queue
// see the same click. Nothing is dispatched until the caller runs update, and heldButtons is zero
// again by then.
void click(TestGame& game, int x, int y) {
    game.mouseX = x;
    game.mouseY = y;
    game.heldButtons = InputEvent::kButtonLeft;
    game.queue(InputEvent::kMouseDown, x, y, InputEvent::kButtonLeft);
    game.heldButtons = 0;
    game.queue(InputEvent::kMouseUp, x, y, InputEvent::kButtonLeft);
}

void key(TestGame& game, int symbol, int kind = InputEvent::kKeyDown) {
    game.queue(kind, game.mouseX, game.mouseY, 0, symbol);
}

// The same click on the sidebar button and the same q key are sent twice, once with the End Game
// menu hidden and once with it shown. Hidden, both get through as "menu" and "quit", in the order
// they were queued. Shown, neither does, although the click lies on the sidebar button and not on
// the dialog.
TEST(FrameDispatch, AClickOutsideABlockingDialogReachesNoOtherMenu) {
    for (bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "End Game shown" : "no dialog");
        TestGame game;
        game.currentStateIndex = Game::kPlayState;
        Menu* sidebar = game.addMenu(Game::kSidebarMenu, false, false);
        game.addButton(sidebar, 95, 240, "menu");
        Menu* endGame = game.addMenu(Game::kEndGameMenu, true, true, !dialog);
        game.addButton(endGame, 410, 290, "end game");

        click(game, 95, 240);
        key(game, SDLK_q);
        game.update(kStep);
        EXPECT_EQ(game.namedEvents, dialog ? Events() : Events({"menu", "quit"}));
        // The queue is drained in both cases. Input that the dialog blocks is dropped, not kept
        // for a later frame when the dialog has gone.
        EXPECT_EQ(game.events.size(), 0);
    }
}

// Runs one key event through one update for each row and compares the named events it produced. An
// empty list means the key was swallowed or has no binding. Note that p and the Pause key both
// send "pause" with no menu open but differ during a wipe, where p still works and the Pause key
// does not.
TEST(FrameDispatch, KeysFollowTheOpenMenus) {
    enum Open { kNone, kWipe, kTooltip };
    struct Case {
        const char* name;
        Open open;
        bool fullScreen;
        int symbol;
        int kind;
        Events sent;
    } cases[] = {
        {"p in a wipe", kWipe, false, SDLK_p, InputEvent::kKeyDown, {"pause"}},
        {"Pause key in a wipe", kWipe, false, SDLK_PAUSE, InputEvent::kKeyDown, {}},
        {"q in a wipe", kWipe, false, SDLK_q, InputEvent::kKeyDown, {}},
        {"Pause key", kNone, false, SDLK_PAUSE, InputEvent::kKeyDown, {"pause"}},
        {"q", kNone, false, SDLK_q, InputEvent::kKeyDown, {"quit"}},
        {"Escape windowed", kNone, false, SDLK_ESCAPE, InputEvent::kKeyDown, {}},
        {"Escape full screen",
         kNone,
         true,
         SDLK_ESCAPE,
         InputEvent::kKeyDown,
         {"toggle fullscreen"}},
        {"p released", kNone, false, SDLK_p, InputEvent::kKeyUp, {}},
        {"another key", kNone, false, SDLK_a, InputEvent::kKeyDown, {}},
        {"p under a shown Tooltip", kTooltip, false, SDLK_p, InputEvent::kKeyDown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        game.currentStateIndex = Game::kPlayState;
        game.fullScreen = c.fullScreen;
        // The wipe and the Tooltip differ in the last flag passed here, and the rows above show
        // the effect on p: it passes the wipe but is stopped by the shown Tooltip.
        if (c.open == kWipe)
            game.addMenu(Game::kScrollWipeMenu, true, false);
        if (c.open == kTooltip)
            game.addMenu(Game::kTooltipMenu, true, true);
        key(game, c.symbol, c.kind);
        game.update(kStep);
        EXPECT_EQ(game.namedEvents, c.sent);
    }
}

// Enter on a Tooltip that is sliding in hides it within the same update. On one already shown it
// changes nothing, so the state stays kShown.
TEST(FrameDispatch, EnterClosesTheTooltipOnlyWhileItSlidesIn) {
    for (int start : {Menu::kSlidingIn, Menu::kShown}) {
        SCOPED_TRACE(start == Menu::kShown ? "shown" : "sliding in");
        TestGame game;
        game.currentStateIndex = Game::kPlayState;
        Menu* tooltip = game.addMenu(Game::kTooltipMenu, true, true);
        tooltip->slideInTime = 0.3f;
        // The state is written straight into the field, so the test starts in the wanted phase
        // without running updates to get there.
        tooltip->state = start;
        key(game, SDLK_RETURN);
        game.update(kStep);
        EXPECT_EQ(tooltip->state, start == Menu::kShown ? Menu::kShown : Menu::kHidden);
    }
}

// In the attract sequence a mouse press, here with the right button, sends "menu" wherever it
// lands, as no menu exists in this game. The q key still sends its usual "quit", and the motion
// event sends nothing. The expected list also fixes the order, which is that of the queue.
TEST(FrameDispatch, APressInTheAttractSequenceEndsItAndKeysGoToTheKeyHandler) {
    TestGame game;
    game.makePlayfield();
    game.currentStateIndex = Game::kDemoState;
    game.queue(InputEvent::kMouseDown, 300, 200, InputEvent::kButtonRight);
    key(game, SDLK_q);
    game.queue(InputEvent::kMouseMotion, 310, 200);
    game.update(kStep);
    EXPECT_EQ(game.namedEvents, (Events{"menu", "quit"}));
}

// Either mouse button ends the wait. One update must both take the press and switch the state, so
// the check follows a single call.
TEST(FrameDispatch, APressOnTheMapDisplayEndsItsWaitInTheSameFrame) {
    for (int button : {InputEvent::kButtonLeft, InputEvent::kButtonRight}) {
        TestGame game;
        game.currentStateIndex = Game::kMapShowNormalState;
        game.queue(InputEvent::kMouseDown, 300, 200, button);
        game.update(kStep);
        EXPECT_EQ(game.currentStateIndex, Game::kSnapshotTransitionState);
        // The map display does not go to the level start directly. It enters the snapshot
        // transition, which carries the level start as its target.
        EXPECT_EQ(game.state(Game::kSnapshotTransitionState)->target, Game::kLevelStartState);
    }
    // The counterpart: a key press does not end the wait, shown here on the breakout map display.
    TestGame game;
    game.currentStateIndex = Game::kMapShowBreakoutState;
    key(game, SDLK_a);
    game.update(kStep);
    EXPECT_EQ(game.currentStateIndex, Game::kMapShowBreakoutState);
}

// Index 3 is the upright quill, 2 and 1 lean one way, 4 and 5 the other, and 0 is the arrow. In
// the first row step one enters at 3, step two turns to 2, that frame holds for three steps, and
// step five turns to 1, where the lean stops. Motion of 3 and -5 still counts as rest, while 7 is
// enough to lean.
TEST(FramePointer, TheQuillTurnsOneFrameEveryThirdStepAndStraightensAtRest) {
    struct Case {
        const char* name;
        int x, motionX, motionY, steps;
        std::vector<int> indexes;  // after each step
    } cases[] = {
        {"enters upright, then leans right", 300, 20, 0, 8, {3, 2, 2, 2, 1, 1, 1, 1}},
        {"down leans as right does", 300, 0, 9, 5, {3, 2, 2, 2, 1}},
        {"a tie counts as vertical (up)", 300, -7, -7, 5, {3, 4, 4, 4, 5}},
        {"left and no further", 300, -30, 2, 12, {3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"at rest stays upright", 300, 3, -5, 3, {3, 3, 3}},
        {"beside the play field the arrow", 185, 20, 0, 3, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        // cursorDelay is a global and outlives each TestGame. Without this reset the count left by
        // one row would shift the step at which the next row's quill first turns.
        cursorDelay = 0;
        game.currentStateIndex = Game::kPlayState;
        game.cursorIndex = Game::kArrowCursor;
        game.mouseX = c.x;
        game.motionX = c.motionX;
        game.motionY = c.motionY;
        std::vector<int> seen;
        for (int i = 0; i < c.steps; ++i) {
            game.update(kStep);
            seen.push_back(game.cursorIndex);
        }
        EXPECT_EQ(seen, c.indexes);
    }
}

// Starting from a full lean at index 1 with no motion set, the quill goes to 2 at once, holds it
// for three steps, then reaches 3 and stays there. Straightening thus keeps the same pace as
// leaning.
TEST(FramePointer, ResettlesTowardUprightWhenThePointerRests) {
    TestGame game;
    cursorDelay = 0;
    game.currentStateIndex = Game::kPlayState;
    // An x of 300 lies over the play field. At 185, as the table of the test above shows, the
    // pointer would be the arrow and there would be no quill to straighten.
    game.mouseX = 300;
    game.cursorIndex = 1;
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        game.update(kStep);
        seen.push_back(game.cursorIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 2, 3, 3, 3, 3}));
    // A modal menu brings the arrow back.
    game.addMenu(Game::kPauseMenu, true, true);
    game.update(kStep);
    EXPECT_EQ(game.cursorIndex, Game::kArrowCursor);
}

// A life is earned when the score reaches a multiple of 5000 that it had not reached before the
// call. 4999 + 1 = 5000 earns one, so lives go from 3 to 4. 5000 + 4999 = 9999 earns none, since
// 5000 was already reached. A loss takes no life away, and 300 - 1000 stops at 0.
TEST(FrameScore, OneLifePerCallAndNeverBelowZero) {
    struct Case {
        int before, points, score, lives;
    } cases[] = {
        {4000, 7000, 11000, 4},  // crosses 5000 and 10000: one life
        {4999, 1, 5000, 4},     {5000, 4999, 9999, 3}, {300, -1000, 0, 3}, {10000, -5000, 5000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.points));
        TestGame game;
        game.currentStateIndex = Game::kPlayState;
        game.currentScore = c.before;
        game.addScore(c.points);
        EXPECT_EQ(game.score(), c.score);
        EXPECT_EQ(game.lives(), c.lives);
    }
}

// While the demo state is current, points, life changes and hints are all ignored. The hint is not
// marked as seen either, so the player can still meet page 3 in a real game.
TEST(FrameScore, TheAttractSequenceScoresNothingAndLosesNoLife) {
    TestGame game;
    game.currentStateIndex = Game::kDemoState;
    game.addScore(9000);
    game.addLives(-5);
    game.showTooltip(3);
    EXPECT_EQ(game.score(), 0);
    EXPECT_EQ(game.lives(), 3);
    EXPECT_EQ(game.tooltipSeen, 0u);
}

// Going from 2 lives to 1 leaves play running. Going from 1 to 0 switches to the game over state
// and disables the sidebar's menu button, which is why the test has to build that button first.
TEST(FrameLives, TheLastLifeLostEndsTheGame) {
    TestGame game;
    Menu* sidebar = game.addMenu(Game::kSidebarMenu, false, false);
    game.widgets.menuButton = game.addButton(sidebar, 95, 240, "menu");
    game.currentStateIndex = Game::kPlayState;
    game.livesLeft = 2;
    game.addLives(-1);
    EXPECT_EQ(game.currentStateIndex, Game::kPlayState);
    game.addLives(-1);
    EXPECT_EQ(game.lives(), 0);
    EXPECT_EQ(game.currentStateIndex, Game::kGameOverState);
    EXPECT_TRUE(game.widgets.menuButton->disabled);
}

// The scripted world that measures play stands in for the game: from the
// same lives, the same losses leave the same lives and the same end.
TEST(FrameLives, TheScriptedWorldCountsLivesAsTheGameDoes) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> changes;
        int lives;
        bool over;
    } cases[] = {
        {"a fresh game loses a ball", -1, {-kLivesPerLostBall}, 2, false},
        {"three balls lost", -1, {-1, -1, -1}, 0, true},
        {"the last life", 1, {-1}, 0, true},
        {"more lost than left", 2, {-5}, 0, true},
        {"a life won back", 1, {1, -1}, 1, false},
        {"a life added at none", 0, {1}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int gameLives = 0, worldLives = 0;
        bool gameOver = false, worldOver = false;
        {
            // The game lives in its own block and is destroyed before ScriptedPlay is built. Just
            // the two plain results outlast it, so the two worlds do not exist side by side.
            TestGame game;
            game.currentStateIndex = Game::kPlayState;
            if (c.start >= 0)
                game.livesLeft = c.start;
            for (int change : c.changes)
                game.addLives(change);
            gameLives = game.lives();
            gameOver = game.currentStateIndex == Game::kGameOverState;
        }
        {
            ScriptedPlay world;
            if (c.start >= 0)
                world.livesValue = c.start;
            for (int change : c.changes)
                world.addLives(change);
            worldLives = world.lives();
            worldOver = world.stateId == ScriptedPlay::kGameOverState;
        }
        // Both worlds are held against the table and not against each other. A failure then tells
        // which of the two has departed, and a shared mistake does not pass as agreement.
        EXPECT_EQ(c.lives, gameLives);
        EXPECT_EQ(c.over, gameOver);
        EXPECT_EQ(c.lives, worldLives);
        EXPECT_EQ(c.over, worldOver);
    }
}

TEST(FrameHints, AHintSlidesInItsPageAloneAndIsRemembered) {
    TestGame game;
    game.currentStateIndex = Game::kPlayState;
    Menu* tooltip = game.addMenu(Game::kTooltipMenu, false, false, true);
    for (int i = 0; i < Game::kTooltipPages; ++i) {
        game.widgets.tooltipPages[i] = new Menu("Tooltip page", tooltip, 0, 0);
        // The pages start out shown, so that finding the others hidden afterwards proves
        // showTooltip put them away.
        game.widgets.tooltipPages[i]->state = Menu::kShown;
    }
    game.showTooltip(5);
    EXPECT_EQ(tooltip->state, Menu::kSlidingIn);
    for (int i = 0; i < Game::kTooltipPages; ++i)
        EXPECT_EQ(game.widgets.tooltipPages[i]->state == Menu::kHidden, i != 5) << i;
    EXPECT_TRUE(game.isTooltipSeen(5));
    EXPECT_TRUE(game.isTooltipSeen(37));  // the mask wraps at 32
    EXPECT_FALSE(game.isTooltipSeen(4));
}

// The built Tooltip menu's shape: every page hidden inside it.
Menu* addTooltipMenu(TestGame& game) {
    Menu* tooltip = game.addMenu(Game::kTooltipMenu, false, false, true);
    for (int i = 0; i < Game::kTooltipPages; ++i)
        game.widgets.tooltipPages[i] = new Menu("Tooltip page", tooltip, 0, 0);
    return tooltip;
}

// The pages not hidden, in page order.
std::vector<int> pagesUp(const TestGame& game) {
    std::vector<int> up;
    for (int i = 0; i < Game::kTooltipPages; ++i)
        if (game.widgets.tooltipPages[i]->state != Menu::kHidden)
            up.push_back(i);
    return up;
}

// The four obstacles ask for pages 15, 3, 16 and 15 again. Page 15 is shown at once, 3 is skipped
// because its bit is already set, 16 waits, and the second 15 is dropped. One "tooltip exit" then
// brings up 16, and the next one finds nothing waiting and puts the menu away.
TEST(FrameHints, HintPagesOfALevelStartAreShownOneAfterAnother) {
    // Two new hints at the start (a level with a switch and a gate asks for
    // both), one asked twice, one the player has already seen.
    TestGame game;
    game.react = [&game](const std::string& name) {
        // The qualified call runs Game's own handler and bypasses virtual dispatch. The "tooltip
        // exit" events below therefore have their real effect and are not just recorded.
        return game.Game::handleEvent(String(name.c_str()));
    };
    Menu* tooltip = addTooltipMenu(game);
    // Gives the menu a slide to be in when the last page is left, which the check for kSlidingOut
    // at the end relies on.
    tooltip->slideOutTime = 0.3f;
    game.makePlayfield();
    game.addLevel(0);
    // The hints are placed on the second level and the current index is 1, so starting play has to
    // read the current level and not simply the first.
    PlayLevel* level = game.addLevel(0);
    game.currentLevelIndex = 1;
    game.tooltipSeen = 1u << 3;
    const int asked[] = {15, 3, 16, 15};
    for (int page : asked)
        game.place(level, "hinted", false, 0)->def->tooltipLevelBegin = page;
    game.currentStateIndex = Game::kLevelStartState;
    game.currentPlayfield->startPlay();

    EXPECT_EQ(tooltip->state, Menu::kSlidingIn);
    EXPECT_EQ(pagesUp(game), std::vector<int>{15});
    EXPECT_TRUE(game.isTooltipSeen(15));
    EXPECT_FALSE(game.isTooltipSeen(16)) << "not shown yet";

    // No update runs in this test, so the slide in is finished by hand before the player leaves
    // the page.
    tooltip->setState(Menu::kShown);
    EXPECT_TRUE(game.handleEvent(String("tooltip exit")));
    // With a page waiting, the menu itself stays up and just its page is exchanged. The new page
    // slides in inside the menu that is already shown.
    EXPECT_EQ(tooltip->state, Menu::kShown);
    EXPECT_EQ(pagesUp(game), std::vector<int>{16});
    EXPECT_EQ(game.widgets.tooltipPages[16]->state, Menu::kSlidingIn);
    // A page gets its bit when it is shown, not when it is asked for. Page 16 had no bit while it
    // waited and has one now, next to 3 from the setup and 15 from the first showing.
    EXPECT_EQ(game.tooltipSeen, (1u << 3) | (1u << 15) | (1u << 16));

    game.handleEvent(String("tooltip exit"));
    EXPECT_EQ(tooltip->state, Menu::kSlidingOut);
    EXPECT_TRUE(game.tooltipQueue.empty());
}

// In play, two pages asked for at once; the first is shown.
Menu* askForTwoHints(TestGame& game, int first, int second) {
    Menu* tooltip = addTooltipMenu(game);
    game.currentStateIndex = Game::kPlayState;
    game.showTooltip(first);
    game.showTooltip(second);
    EXPECT_EQ(pagesUp(game), std::vector<int>{first});
    return tooltip;
}

// Enter during the slide in counts as leaving the page, so it must look at the waiting pages too.
// The first Enter replaces page 7 with 9 and keeps the menu up. The second finds none left and
// hides the menu.
TEST(FrameHints, EnterOnAHintSlidingInShowsTheNextWaitingOne) {
    TestGame game;
    Menu* tooltip = askForTwoHints(game, 7, 9);
    key(game, SDLK_RETURN);
    game.update(kStep);
    EXPECT_EQ(pagesUp(game), std::vector<int>{9});
    EXPECT_NE(tooltip->state, Menu::kHidden);
    key(game, SDLK_RETURN);
    game.update(kStep);
    EXPECT_EQ(tooltip->state, Menu::kHidden);
}

TEST(FrameHints, AHintAskedForWhileTheMenuIsAwayIsShownAtOnce) {
    // Pages left waiting when the menu was put away (the pause does that)
    // are not shown later in their place; they were never marked seen.
    TestGame game;
    Menu* tooltip = askForTwoHints(game, 4, 5);
    // Hiding the menu this way bypasses closeTooltip, so page 5 is still waiting when page 6 is
    // asked for.
    tooltip->setState(Menu::kHidden);
    game.showTooltip(6);
    EXPECT_EQ(pagesUp(game), std::vector<int>{6});
    EXPECT_FALSE(game.isTooltipSeen(5));
    // Had page 5 survived in the queue, this close would bring it up in place of hiding the menu.
    game.closeTooltip();
    EXPECT_EQ(tooltip->state, Menu::kHidden);
    EXPECT_FALSE(game.isTooltipSeen(5));
}

// Follows one wipe from start to end. The delayed switch starts kind 1, and a "menu" event arrives
// while the panels cover the screen and is put off. Updates then carry the wipe through kinds 2
// and 3, and the game sends "menu" again by itself once the wipe has opened and its menu is
// hidden.
TEST(FrameWipe, TheWipeRollsInOpensAndLetsADeferredMenuThrough) {
    TestGame game;
    Menu* wipe = game.addMenu(Game::kScrollWipeMenu, true, false, true);
    game.widgets.wipeUpper = game.addButton(wipe, 0, 0, "");
    game.widgets.wipeLower = game.addButton(wipe, 0, 0, "");
    Menu* background = game.addMenu(Game::kGameMenu, false, false);
    game.widgets.backdropMiddle = game.addButton(background, 0, 0, "");
    // Stands in for the real handler of "menu": it postpones the request while the wipe is up.
    // When the event comes again the wipe is hidden, so the flag is not set a second time and
    // menuRequested can end as false.
    game.react = [&game, wipe](const std::string& name) {
        if (name == "menu" && wipe->state != Menu::kHidden)
            game.menuRequested = true;
        return true;
    };
    game.currentStateIndex = Game::kMainMenuState;
    // The delayed switch state takes its destination from this field, so it is set before the
    // state is entered.
    game.state(Game::kDelayedSwitchState)->target = Game::kMapChooseNormalState;
    game.switchState(Game::kDelayedSwitchState);
    game.handleEvent(String("menu"));
    EXPECT_TRUE(game.menuRequested);

    std::vector<int> kinds{game.wipeKind};
    int menuAt = -1;
    // The limit of 200 steps makes a wipe that stalls fail the checks below and not hang the test.
    for (int step = 0; step < 200 && menuAt < 0; ++step) {
        game.update(kStep);
        // Records changes of kind and not each step, so the list shows the order of the phases
        // whatever their length. It begins with the kind that switchState had already started.
        if (kinds.back() != game.wipeKind)
            kinds.push_back(game.wipeKind);
        const long count = std::count(game.namedEvents.begin(), game.namedEvents.end(), "menu");
        // The first "menu" is the one sent by hand above. The second can only come from the game
        // letting the postponed request through.
        if (count == 2) {
            menuAt = step;
            EXPECT_EQ(game.wipeKind, Game::kWipeOpened);
            EXPECT_EQ(wipe->state, Menu::kHidden);
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(menuAt, 0);
    EXPECT_FALSE(game.menuRequested);
    EXPECT_EQ(game.currentStateIndex, Game::kMapChooseNormalState);
    EXPECT_FALSE(game.widgets.backdropMiddle->visible);
    // The opened scroll: its panels stand apart at their targets.
    EXPECT_EQ(game.widgets.wipeUpper->y, -304);
    EXPECT_EQ(game.widgets.wipeLower->y, 304);
}

// With mode 1 and no blocks left, "level complete" is sent once although the clock is updated
// three times. One remaining block, a normal level or the attract sequence prevents it. The clock
// stays at zero throughout, since nothing set it running. Once levelClockRunning is set, a step of
// 0.5 adds exactly that.
TEST(FrameLevelClock, RunsOnlyWhileSetAndWinsABreakoutLevelOnce) {
    struct Case {
        const char* name;
        int mode;
        int state;
        int blocks;
        int completes;
    } cases[] = {
        {"breakout without blocks", 1, Game::kPlayState, 0, 1},
        {"breakout with a block", 1, Game::kPlayState, 1, 0},
        {"normal without blocks", 0, Game::kPlayState, 0, 0},
        {"the attract sequence", 1, Game::kDemoState, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        PlayLevel* level = game.addLevel(c.mode);
        for (int i = 0; i < c.blocks; ++i)
            game.place(level, "blockBlue", true, 0);
        game.mode = c.mode;
        game.currentStateIndex = c.state;
        for (int i = 0; i < 3; ++i)
            game.updateLevelClock(kStep);
        EXPECT_EQ(std::count(game.namedEvents.begin(), game.namedEvents.end(), "level complete"),
                  c.completes);
        EXPECT_EQ(game.levelClock, 0.0f);
    }
    TestGame game;
    game.levelClockRunning = true;
    game.updateLevelClock(0.5f);
    EXPECT_FLOAT_EQ(game.levelClock, 0.5f);
}

}  // namespace

namespace {

// Kind 1 with state 1 is a request waiting to be sent. With standaloneMode 0 the next run sends
// "exit upload" and "enter wait" and moves to state 2. With standaloneMode 1 nothing is sent and
// the state stays 1. The kind is kept in both cases.
TEST(FrameUpload, TheFieldsSetByUploadYesStartTheExchangeOnlyWithTheShell) {
    struct Case {
        int standalone;
        Events sent;
        int stateAfter;
    } cases[] = {{0, {"exit upload", "enter wait"}, 2}, {1, {}, 1}};
    // standaloneMode is a global, so its value is saved here and put back at the end. Otherwise
    // tests that run later in the same process would find it at 1.
    const int savedStandalone = standaloneMode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standalone);
        TestGame game;
        standaloneMode = c.standalone;
        // With no request set, a run must leave the transaction state at 0.
        game.runShellTransaction();
        EXPECT_EQ(game.transactionState, 0);
        game.transactionKind = 1;
        game.transactionState = 1;
        game.runShellTransaction();
        EXPECT_EQ(game.namedEvents, c.sent);
        EXPECT_EQ(game.transactionKind, 1);
        EXPECT_EQ(game.transactionState, c.stateAfter);
    }
    standaloneMode = savedStandalone;
}

}  // namespace

namespace {

// Kind 1 brings the closed panels in from x 460 to 0, and kind 5 takes them out again. Kind 2
// parts them from 64 to 304 above and below, and kind 4 brings them back together, showing the
// middle of the backdrop. Kinds 0 and 3 have no movement: they hide the menu and leave the panels
// alone, without a sound.
TEST(FrameWipe, EachKindPlacesThePanelsAndTheirGlide) {
    struct Case {
        int kind;
        int upperX, upperY, upperToX, upperToY;
        int lowerX, lowerY, lowerToX, lowerToY;
        int speed;
        bool middleShown;
        int menuState;
        bool sound;
    } cases[] = {
        {1, 460, -64, 0, -64, 460, 64, 0, 64, 800, false, Menu::kSlidingIn, true},
        {2, 0, -64, 0, -304, 0, 64, 0, 304, 200, false, Menu::kSlidingIn, true},
        {4, 0, -304, 0, -64, 0, 304, 0, 64, 200, true, Menu::kSlidingIn, true},
        {5, 0, -64, 460, -64, 0, 64, 460, 64, 800, false, Menu::kSlidingIn, true},
        {3, 7, 7, 7, 7, 7, 7, 7, 7, 50, false, Menu::kHidden, false},
        {0, 7, 7, 7, 7, 7, 7, 7, 7, 50, false, Menu::kHidden, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestGame game;
        std::vector<std::string> sounds;
        // The observer captures the local list by reference, while the sound manager is shared and
        // outlives it. It has to be removed before the list goes out of scope at the end of the
        // row.
        SoundManager::instance()->setPlayObserver(
            [&](const char* name, int) { sounds.push_back(name); });
        Menu* wipe = game.addMenu(Game::kScrollWipeMenu, true, false);
        game.widgets.wipeUpper = game.addButton(wipe, 7, 7, "");
        game.widgets.wipeLower = game.addButton(wipe, 7, 7, "");
        for (Widget* panel : {game.widgets.wipeUpper, game.widgets.wipeLower}) {
            // The 7s and the speed of 50 are marker values that no moving kind uses. Finding them
            // unchanged after kinds 0 and 3 proves that the panels were not touched.
            panel->targetX = panel->targetY = 7;
            panel->speed = 50;
        }
        Menu* background = game.addMenu(Game::kGameMenu, false, false);
        game.widgets.backdropMiddle = game.addButton(background, 0, 0, "");
        // Hidden beforehand, so that finding it visible after kind 4 shows that the wipe itself
        // turned it on.
        game.widgets.backdropMiddle->setVisible(false);
        wipe->state = Menu::kHidden;
        // The menu starts in a state other than the one expected, shown for the kinds that must
        // hide it and hidden for those that must slide it in. A call that left the state alone
        // would therefore fail.
        if (c.kind == 0 || c.kind == 3)
            wipe->state = Menu::kShown;

        game.startScrollWipe(c.kind);
        SoundManager::instance()->setPlayObserver(nullptr);
        EXPECT_EQ(game.wipeKind, c.kind);
        EXPECT_EQ(game.widgets.wipeUpper->x, c.upperX);
        EXPECT_EQ(game.widgets.wipeUpper->y, c.upperY);
        EXPECT_EQ(game.widgets.wipeUpper->targetX, c.upperToX);
        EXPECT_EQ(game.widgets.wipeUpper->targetY, c.upperToY);
        EXPECT_EQ(game.widgets.wipeLower->x, c.lowerX);
        EXPECT_EQ(game.widgets.wipeLower->y, c.lowerY);
        EXPECT_EQ(game.widgets.wipeLower->targetX, c.lowerToX);
        EXPECT_EQ(game.widgets.wipeLower->targetY, c.lowerToY);
        EXPECT_EQ(game.widgets.wipeUpper->speed, c.speed);
        EXPECT_EQ(game.widgets.backdropMiddle->visible, c.middleShown);
        EXPECT_EQ(wipe->state, c.menuState);
        EXPECT_EQ(sounds, c.sound ? Events{"scroll"} : Events{});
    }
}

}  // namespace
