// The named events on the built menus: what each does to the screen state,
// the menus and the Game's flags, what it sends on, and what it asks of the
// ads and movie libraries and of the portal shell.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/input_event.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "event_game.h"
#include "game/saves/high_score_table.h"
#include "game/states/screen_state.h"
#include "game/widgets/slider.h"
#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_folder.h"

namespace {

using eventtest::EventGame;

// Each test puts the game in a state with standIn, sends an event by name and reads back the state
// index, the menus, the log and the recorded library calls. standIn does not enter the state, so a
// test has to set up by hand the dialogs and flags that it needs.
class NamedEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test meets a null game; TearDown
        // still runs, and resetting the empty pointer does nothing.
        if (!eventtest::contentSkipReason().empty())
            GTEST_SKIP() << eventtest::contentSkipReason();
        renew();
    }
    void TearDown() override { game.reset(); }

    // A fresh game; the old one goes first (the App is one at a time).
    void renew() {
        // Without this line the new game would be built before the old one is destroyed, and the
        // old destructor would then take the App registration away from the new game and drop its
        // score tables.
        game.reset();
        game.reset(new EventGame);
    }
    // The result tells whether the name was taken as an event, not whether anything changed:
    // "pause" outside play gives true and leaves the state alone.
    bool send(const char* name) { return game->handleEvent(String(name)); }
    // The events after the first one sent (the sub-events it sent on),
    // without the menus' own announcements of their modal dialogs.
    std::vector<std::string> subEvents() const {
        std::vector<std::string> sent;
        // Entry 0 is the event the test sent itself. This holds for one send after a renew or a
        // cleared log; after a second send, that event would be counted as a sub-event. The prefix
        // compared is 11 characters long, its last blank included.
        for (size_t i = 1; i < game->log.size(); ++i)
            if (game->log[i].compare(0, 11, "modal menu ") != 0)
                sent.push_back(game->log[i]);
        return sent;
    }
    // A switch is seen in two parts: currentStateIndex names the transition state that is running,
    // and target the state it will lead to.
    int target(int switchState) { return game->state(switchState)->target; }
    bool sliding(int menu, int state) { return game->menuState(menu) == state; }
    // The game's own arrow, which has to give way while a movie is up.
    bool arrowVisible() { return game->cursors[Game::kArrowCursor]->visible; }

    // Runs with the portal shell present.
    void withShell() { standaloneMode = 0; }

    std::unique_ptr<EventGame> game;
};

// Near misses of real events: wrong case ("Begin normal", "Menu"), cut short ("begin", "level:")
// or run on ("menux", "exited"). Each must be refused with false, and neither the state nor a menu
// may move.
TEST_F(NamedEventsTest, TextsThatAreNoEventsChangeNothing) {
    game->standIn(Game::kPlayState);
    for (const char* text : {"Begin normal", "", "begin", "level:", "menux", "Menu",
                             "placeholder text", "broke all", "exited", "create new path"}) {
        EXPECT_FALSE(send(text)) << "'" << text << "'";
    }
    EXPECT_EQ(Game::kPlayState, game->currentStateIndex);
    for (int i = 0; i < Game::kMenuCount; ++i) {
        // menu(i) can be null for an index, so only the menus that exist are checked.
        if (Menu* m = game->menu(i)) {
            // The four menus that are up on a newly built game; the events refused above must
            // leave exactly these shown.
            const bool shown = i == 0 || i == 1 || i == 2 || i == 12;
            EXPECT_EQ(shown ? Menu::kShown : Menu::kHidden, m->state) << "menu " << i;
        }
    }
}

TEST_F(NamedEventsTest, BeginNormalWithoutProgressShowsTheMapThenPlaysTheFirstLevel) {
    // A stale level, so that the 0 expected below proves that beginning a game resets it.
    game->levelToPlay = 5;
    EXPECT_TRUE(send("begin normal"));
    EXPECT_EQ(0, game->mode);
    EXPECT_EQ(0, game->levelToPlay);
    EXPECT_EQ(std::vector<std::string>{"map previous"}, subEvents());
    EXPECT_EQ(0, game->mapPage);
    EXPECT_EQ(Game::kDelayedSwitchState, game->currentStateIndex);
    // With no progress there is no level to choose, so the map is only shown; the next test has
    // progress and ends in the choosing state instead.
    EXPECT_EQ(Game::kMapShowNormalState, target(Game::kDelayedSwitchState));
}

TEST_F(NamedEventsTest, BeginBreakoutWithProgressChoosesOnTheMapsSecondPage) {
    // Index 1 is the breakout mode. The second map page starts at level index 52, as the click
    // test further down shows, so 60 lies on that page and "map next" is sent on.
    game->highestLevels[1] = 60;
    // Left over from an earlier win; a new game has to clear it.
    game->gameWon = true;
    EXPECT_TRUE(send("begin breakout"));
    EXPECT_EQ(1, game->mode);
    EXPECT_EQ(1, game->highScorePage);
    EXPECT_FALSE(game->gameWon);
    EXPECT_EQ(std::vector<std::string>{"map next"}, subEvents());
    EXPECT_EQ(1, game->mapPage);
    EXPECT_EQ(Game::kMapChooseBreakoutState, target(Game::kDelayedSwitchState));
}

// The word after "begin" picks the mode. An unknown word leaves mode at 1 here, yet the event
// counts as handled and the delayed switch starts all the same.
TEST_F(NamedEventsTest, AnyOtherBeginKeepsTheModeButStillWipes) {
    game->mode = 1;
    EXPECT_TRUE(send("begin something"));
    EXPECT_EQ(1, game->mode);
    EXPECT_EQ(Game::kDelayedSwitchState, game->currentStateIndex);
}

TEST_F(NamedEventsTest, MapPagesSwitchTheirPicturesAndButtons) {
    // The six widgets alternate between the pages: 0, 2 and 4 belong to the first, 1, 3 and 5 to
    // the second. Each page change has to set all six, or pictures of both pages would show
    // together.
    const bool firstPage[6] = {true, false, true, false, true, false};
    EXPECT_TRUE(send("map next"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(!firstPage[i], game->widgets.mapPageWidgets[i]->visible) << i;
    EXPECT_EQ(1, game->mapPage);
    EXPECT_TRUE(send("map previous"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(firstPage[i], game->widgets.mapPageWidgets[i]->visible) << i;
    EXPECT_EQ(0, game->mapPage);
}

TEST_F(NamedEventsTest, ALevelNodeStartsItsLevelThroughTheMap) {
    game->standIn(Game::kMapChooseNormalState);
    // The number is a zero-based index. 12 is within the fourteen levels, 0 to 13, that EventGame
    // makes for each mode.
    EXPECT_TRUE(send("level: 12"));
    EXPECT_EQ(12, game->levelToPlay);
    EXPECT_EQ(12, game->lastStartedLevel);
    // The level does not start at once: the choosing state gives way to the one that shows the
    // map.
    EXPECT_EQ(Game::kMapShowNormalState, game->currentStateIndex);
}

TEST_F(NamedEventsTest, CloseMapGoesBackToTheMainMenuUnderTheWipe) {
    game->standIn(Game::kMapChooseNormalState);
    EXPECT_TRUE(send("close map"));
    EXPECT_EQ(Game::kSnapshotTransitionState, game->currentStateIndex);
    EXPECT_EQ(Game::kMainMenuState, target(Game::kSnapshotTransitionState));
}

TEST_F(NamedEventsTest, MenuDuringAWipeOnlyRemembersTheRequest) {
    game->standIn(Game::kMapShowNormalState);
    // A shown scroll wipe menu stands for a wipe under way. The request is kept in menuRequested,
    // and no dialog or state change may cut into the wipe.
    game->menu(Game::kScrollWipeMenu)->setState(Menu::kShown);
    EXPECT_TRUE(send("menu"));
    EXPECT_TRUE(game->menuRequested);
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kEndGameMenu));
    EXPECT_EQ(Game::kMapShowNormalState, game->currentStateIndex);
}

TEST_F(NamedEventsTest, MenuAsksToEndAGameButRestartsTheModeMenusSlideOnTheMainMenu) {
    struct Case {
        int state;
        bool asksToEnd;
    };
    const Case cases[] = {{Game::kMapShowNormalState, true},
                          {Game::kMapShowBreakoutState, true},
                          {Game::kLevelStartState, true},
                          {Game::kPlayState, true},
                          {Game::kPauseState, true}};
    for (const Case& c : cases) {
        // A new game for each case, since the dialog and the disabled menu button of the case
        // before would make the next one pass unearned.
        renew();
        game->standIn(c.state);
        send("menu");
        EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kEndGameMenu)) << "state " << c.state;
        EXPECT_TRUE(game->widgets.menuButton->disabled) << "state " << c.state;
    }
    renew();
    game->standIn(Game::kMainMenuState);
    // The mode menu is already up here, so finding it sliding in afterwards can only come from the
    // event starting the slide again.
    ASSERT_EQ(Menu::kShown, game->menuState(Game::kModeMenu));
    send("menu");
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kModeMenu));
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kEndGameMenu));
}

// The demo is nobody's game, so there is no question to ask: the event leaves it for the main menu
// under the snapshot transition.
TEST_F(NamedEventsTest, MenuInTheAttractModeGoesBackToTheMainMenu) {
    game->standIn(Game::kDemoState);
    send("menu");
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kEndGameMenu));
    EXPECT_EQ(Game::kSnapshotTransitionState, game->currentStateIndex);
    EXPECT_EQ(Game::kMainMenuState, target(Game::kSnapshotTransitionState));
}

TEST_F(NamedEventsTest, QuitConfirmsAtOnceOnlyWhereNothingIsAtStake) {
    platform::WindowHandle shell = 0;
    struct Case {
        int state;
        bool atOnce;
    };
    // The first five states quit straight away and leave the question hidden; the last four slide
    // the question in and leave quit unset.
    const Case cases[] = {{0, true},  {1, true},  {2, true},   {4, true},  {15, true},
                          {3, false}, {9, false}, {10, false}, {13, false}};
    for (const Case& c : cases) {
        renew();
        // Set after renew, as the constructor resets it; with no window there is no shell to tell
        // of the end.
        shellWindow = shell;
        game->standIn(c.state);
        EXPECT_TRUE(send("quit"));
        EXPECT_EQ(c.atOnce, game->quit) << "state " << c.state;
        EXPECT_EQ(c.atOnce ? Menu::kHidden : Menu::kSlidingIn,
                  game->menuState(Game::kEndApplicationMenu))
            << "state " << c.state;
    }
    // There is no renew here: the question that "decline quit" takes away is the one left by the
    // last case, state 13. The table therefore has to end with a state that asks.
    EXPECT_TRUE(send("decline quit"));
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kEndApplicationMenu));
}

TEST_F(NamedEventsTest, PauseOnlyInPlayOrPausedAndLosingFocusPausesOnlyFreePlay) {
    struct Case {
        const char* event;
        int state;
        bool endGameUp;
        int after;
    };
    // "pause" works as a switch between play and pause and does nothing at a level's start. "lose
    // focus" goes one way, from play to pause, and holds back while the end game question is up,
    // as that already interrupts play.
    const Case cases[] = {{"pause", Game::kLevelStartState, false, Game::kLevelStartState},
                          {"pause", Game::kPlayState, false, Game::kPauseState},
                          {"pause", Game::kPauseState, false, Game::kPlayState},
                          {"lose focus", Game::kPlayState, false, Game::kPauseState},
                          {"lose focus", Game::kPlayState, true, Game::kPlayState},
                          {"lose focus", Game::kMainMenuState, false, Game::kMainMenuState}};
    for (const Case& c : cases) {
        renew();
        game->standIn(c.state);
        if (c.endGameUp)
            game->menu(Game::kEndGameMenu)->setState(Menu::kShown);
        EXPECT_TRUE(send(c.event));
        EXPECT_EQ(c.after, game->currentStateIndex) << c.event << " in state " << c.state;
    }
}

// The help page and the README say how a pause ends: only with the pause
// dialog's resume button. While the dialog is up, P, the Pause key and Q
// reach nothing.
TEST_F(NamedEventsTest, OnlyThePauseDialogsResumeButtonEndsThePause) {
    game->standIn(Game::kPlayState);
    // Puts the event on the game's own queue for update to deliver. send would go straight to the
    // handler and pass by the dialog whose blocking is tested here.
    auto queue = [&](int kind, int x, int y, int button, int key) {
        InputEvent* event = new InputEvent(kind, x, y, game->heldButtons);
        event->button = button;
        event->key = key;
        game->events.push(event);
    };
    queue(InputEvent::kKeyDown, 0, 0, 0, SDLK_p);
    game->update(App::kStep);
    ASSERT_EQ(Game::kPauseState, game->currentStateIndex);
    // The first update handles the key and enters the pause; the second gets the dialog fully up.
    // The keys below prove something only once it is shown, hence the assertion.
    game->update(App::kStep);
    ASSERT_EQ(Menu::kShown, game->menuState(Game::kPauseMenu));
    // Both outcomes are checked for each key, because P and Pause could end the pause while Q
    // could bring up the quit question.
    for (int key : {SDLK_p, SDLK_PAUSE, SDLK_q}) {
        queue(InputEvent::kKeyDown, 0, 0, 0, key);
        game->update(App::kStep);
        EXPECT_EQ(Game::kPauseState, game->currentStateIndex) << "key " << key;
        EXPECT_EQ(Menu::kHidden, game->menuState(Game::kEndApplicationMenu)) << "key " << key;
    }
    // The resume button lies 50 pixels below the dialog's centre (400, 240).
    game->mouseX = 400;
    game->mouseY = 290;
    // The motion comes first, then press and release at the same point; a single update handles
    // all three and the click resumes play.
    queue(InputEvent::kMouseMotion, 400, 290, 0, 0);
    queue(InputEvent::kMouseDown, 400, 290, InputEvent::kButtonLeft, 0);
    queue(InputEvent::kMouseUp, 400, 290, InputEvent::kButtonLeft, 0);
    game->update(App::kStep);
    EXPECT_EQ(Game::kPlayState, game->currentStateIndex);
}

TEST_F(NamedEventsTest, TheHelpPagesTurnRoundInBothDirections) {
    // Counts the visible pages besides finding one, so that two pages shown at once, or none, fail
    // as well as a wrong page.
    auto shownPage = [&] {
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (game->widgets.helpPages[i]->visible) {
                shown = i;
                ++count;
            }
        EXPECT_EQ(1, count);
        return shown;
    };
    // The three pages form a ring: back from 0 gives 2, on from 2 gives 0, and on again gives 1.
    EXPECT_TRUE(send("help previous"));
    EXPECT_EQ(2, shownPage());
    EXPECT_EQ(2, game->helpPageIndex);
    send("help next");
    EXPECT_EQ(0, shownPage());
    send("help next");
    EXPECT_EQ(1, shownPage());
}

TEST_F(NamedEventsTest, DialogsSlideInAndOutByTheirEvents) {
    struct Case {
        const char* event;
        int menu;
        int state;  // of that menu afterwards
    };
    // The last row depends on the shell: without it "upload score" brings the login notice, while
    // with it, as in SmallStepsBetweenScreens, the same event brings the upload question.
    const Case cases[] = {
        {"main menu", Game::kMainMenuMenu, Menu::kSlidingIn},
        {"options enter", Game::kOptionsMenu, Menu::kSlidingIn},
        {"help enter", Game::kHelpMenu, Menu::kSlidingIn},
        {"credits enter", Game::kCreditsMenu, Menu::kSlidingIn},
        {"upload score", Game::kLoginNoticeMenu, Menu::kSlidingIn},
    };
    for (const Case& c : cases) {
        renew();
        EXPECT_TRUE(send(c.event));
        EXPECT_EQ(c.state, game->menuState(c.menu)) << c.event;
    }
    // An exit of a shown dialog slides it out.
    const std::pair<const char*, int> exits[] = {{"options exit", Game::kOptionsMenu},
                                                 {"help exit", Game::kHelpMenu},
                                                 {"credits exit", Game::kCreditsMenu},
                                                 {"tooltip exit", Game::kTooltipMenu},
                                                 {"main menu exit", Game::kMainMenuMenu}};
    for (const auto& e : exits) {
        // Setting the state directly skips the slide in, so that each exit starts from a dialog
        // fully shown.
        game->menu(e.second)->setState(Menu::kShown);
        EXPECT_TRUE(send(e.first));
        EXPECT_EQ(Menu::kSlidingOut, game->menuState(e.second)) << e.first;
    }
}

TEST_F(NamedEventsTest, OptionsSetTheKnobsSilentlyAndTheSlidersSetTheVolumes) {
    // Two different values, so that knobs set from each other's volume would be noticed.
    setMusicVolume(90);
    setSoundVolume(12);
    send("options enter");
    EXPECT_EQ(90, game->widgets.musicSlider->value());
    EXPECT_EQ(12, game->widgets.soundSlider->value());
    EXPECT_EQ(std::vector<std::string>{}, subEvents()) << "no slider event while setting";
    // The track's end gives 256; the volume stops at 255.
    game->widgets.musicSlider->setValue(256, true);
    EXPECT_EQ(255, musicVolume());
    // The true lets the slider announce its change, unlike the silent setting by "options enter";
    // that announcement is how the volume gets its 40.
    game->widgets.soundSlider->setValue(40, true);
    EXPECT_EQ(40, soundVolume());
}

TEST_F(NamedEventsTest, UploadYesIsIgnoredWhileATransactionRuns) {
    EXPECT_TRUE(send("upload yes"));
    // Kind 1 is a score upload and state 1 its first step. The 3 set below stands for an upload
    // halfway through; a second "upload yes" that started afresh would put it back to 1.
    EXPECT_EQ(1, game->transactionState);
    EXPECT_EQ(1, game->transactionKind);
    game->transactionState = 3;
    EXPECT_TRUE(send("upload yes"));
    EXPECT_EQ(3, game->transactionState);
}

TEST_F(NamedEventsTest, NextLevelWithoutTheShellAsksForALoginAndItsOkGoesOn) {
    game->standIn(Game::kFanfareState);
    // Zero-based: after level index 2, the "upload no" below has to lead to index 3.
    game->currentLevelIndex = 2;
    EXPECT_TRUE(send("next level"));
    // Remembers, while the dialog is up, that its answer should lead to the next level and not to
    // the end of the game.
    EXPECT_TRUE(advanceAfterUpload);
    EXPECT_TRUE(game->adverts.calls.empty()) << "no movie without the shell";
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kLoginNoticeMenu));
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kUploadScoreMenu));
    game->log.clear();
    // Made non-zero so that the zeros at the end show that declining clears the transaction.
    game->transactionState = game->transactionKind = 1;
    EXPECT_TRUE(send("upload no"));
    // On to the next level: the snapshot transition leads to its start.
    EXPECT_EQ(3, game->levelToPlay);
    EXPECT_EQ(Game::kSnapshotTransitionState, game->currentStateIndex);
    EXPECT_EQ(Game::kLevelStartState, target(Game::kSnapshotTransitionState));
    EXPECT_EQ(0, game->transactionState);
    EXPECT_EQ(0, game->transactionKind);
}

TEST_F(NamedEventsTest, UploadOkAndFailedEndTheGameOrGoOn) {
    struct Case {
        const char* event;
        int menu;
        bool advance;
        int target;
    };
    // Rows pair each result with both ways on. With advance set, no further event is sent and the
    // level start follows; without it "exit highscore" is sent and the game goes to the state kept
    // in stateAfterUpload.
    const Case cases[] = {{"upload ok", Game::kUploadOkMenu, true, Game::kLevelStartState},
                          {"upload failed", Game::kUploadFailedMenu, true, Game::kLevelStartState},
                          {"upload ok", Game::kUploadOkMenu, false, Game::kBigFanfareState},
                          {"upload failed", Game::kUploadFailedMenu, false, Game::kMainMenuState}};
    for (const Case& c : cases) {
        renew();
        game->standIn(Game::kUploadScoreState);
        game->stateAfterUpload = c.target;
        // Set after renew, because the constructor clears this program-wide flag.
        advanceAfterUpload = c.advance;
        game->menu(c.menu)->setState(Menu::kShown);
        send(c.event);
        EXPECT_EQ(Menu::kHidden, game->menuState(c.menu)) << c.event;
        EXPECT_EQ(c.target, target(Game::kSnapshotTransitionState)) << c.event;
        EXPECT_EQ(
            c.advance ? std::vector<std::string>{} : std::vector<std::string>{"exit highscore"},
            subEvents())
            << c.event;
    }
}

TEST_F(NamedEventsTest, LevelCompleteMarksTheResultAndTheLastLevelWinsTheGame) {
    // The mode picks the marker: in mode 1 a level ends by breaking everything, so brokeAllMarker
    // shows; in mode 0, checked after the renew, it is exitedMarker.
    game->mode = 1;
    game->standIn(Game::kPlayState);
    send("level complete");
    EXPECT_TRUE(game->widgets.brokeAllMarker->visible);
    EXPECT_FALSE(game->widgets.exitedMarker->visible);
    EXPECT_EQ(Game::kFanfareState, game->currentStateIndex);

    renew();
    game->standIn(Game::kPlayState);
    game->currentLevelIndex = 13;  // the last of the fourteen
    send("level complete");
    EXPECT_FALSE(game->widgets.brokeAllMarker->visible);
    EXPECT_TRUE(game->widgets.exitedMarker->visible);
    EXPECT_EQ(std::vector<std::string>{"won game"}, subEvents());
    EXPECT_TRUE(game->gameWon);
    // One past the last index, 13: all fourteen levels are done.
    EXPECT_EQ(14, game->highestLevels[0]);
    // The fanfare is put off: the login notice comes first, as there is no shell, and its answer
    // goes on to the state kept here.
    EXPECT_EQ(Game::kBigFanfareState, game->stateAfterUpload);
    EXPECT_EQ(Game::kLoginNoticeState, game->currentStateIndex);
}

TEST_F(NamedEventsTest, WonGameWithTheShellQueriesThenSwitchesThenOpensTheMovie) {
    // Must follow the making of the game, whose constructor sets standaloneMode back to 1. The
    // same goes for a renew within a test.
    withShell();
    gameWindow = 77;
    game->standIn(Game::kPlayState);
    send("won game");
    // The state after each @ gives the order away: the query and the focus still happen in state
    // 9, the movie opens only after the switch to 13. In the show entry, 77 is the parent window,
    // then come the position and size, the two message numbers and the path.
    const std::vector<std::string> expected = {
        "query 1 @9", "focus 7 1 3 @9", "show 77 225 220 370 205 1024 11044 ads\\endMovie.swf @13"};
    EXPECT_EQ(expected, game->adverts.calls);
    // The id is kept because hiding the movie has to name the same advertisement again.
    EXPECT_EQ(7, currentAdId);
    EXPECT_TRUE(adWindowShown);
    EXPECT_FALSE(arrowVisible()) << "the system pointer shows over the movie";
    // EventGame does not reset gameWindow, and later tests expect a parent of 0 in their show
    // entries.
    gameWindow = 0;
}

TEST_F(NamedEventsTest, AFailedQueryShowsTheSlotsFileAndFocusesNothing) {
    withShell();
    game->adverts.answers = false;
    game->standIn(Game::kFanfareState);
    send("next level");
    // The failed query leaves the id at -1 and the path empty. The slot's configured file is then
    // asked for and handed to the fallback call, which replaces it in the same buffer; that result
    // is what is shown. No focus entry appears, since there is no id to give.
    const std::vector<std::string> expected = {
        "query 1 @11", "configured 1 @11", "fallback 1 ads\\slot1.swf @11",
        "show 0 225 220 370 205 1024 11044 AD\\fallback1.swf @11"};
    EXPECT_EQ(expected, game->adverts.calls);
    EXPECT_EQ(-1, currentAdId);
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kUploadScoreMenu));
    // Hiding it has no advertisement to tell of.
    game->adverts.calls.clear();
    send("exit upload");
    // Only the hide is recorded; with a real id a focus call with mode 0 would follow, as in the
    // next test.
    EXPECT_EQ(std::vector<std::string>{"hide @11"}, game->adverts.calls);
    EXPECT_TRUE(arrowVisible());
    EXPECT_FALSE(adWindowShown);
}

TEST_F(NamedEventsTest, EndGameWithTheShellPassesThePathThroughTheFallbackOnceMore) {
    withShell();
    game->standIn(Game::kPlayState);
    game->menu(Game::kEndGameMenu)->setState(Menu::kShown);
    send("end game");
    // The query succeeds, yet its path still goes through the fallback call, so the movie shown is
    // the fallback's answer and not ads\endMovie.swf. Every call carries state 13: unlike "won
    // game", this event switches before it asks.
    const std::vector<std::string> expected = {
        "query 1 @13", "focus 7 1 3 @13", "fallback 1 ads\\endMovie.swf @13",
        "show 0 225 220 370 205 1024 11044 AD\\fallback1.swf @13"};
    EXPECT_EQ(expected, game->adverts.calls);
    EXPECT_EQ(Game::kMainMenuState, game->stateAfterUpload);
    EXPECT_FALSE(advanceAfterUpload);
    // "no": the movie goes, its advertisement is told, the game ends.
    game->adverts.calls.clear();
    send("upload no");
    // Mode 3 went with the showing of advertisement 7 and mode 0 goes with its end. The id falls
    // back to -1 only after that call has used it.
    EXPECT_EQ((std::vector<std::string>{"hide @13", "focus 7 1 0 @13"}), game->adverts.calls);
    EXPECT_EQ(-1, currentAdId);
    EXPECT_EQ(Game::kMainMenuState, target(Game::kSnapshotTransitionState));
}

TEST_F(NamedEventsTest, AnUnendedLibraryPathEndsInsideTheBuffer) {
    withShell();
    game->adverts.overfills = true;
    game->standIn(Game::kFanfareState);
    send("next level");
    ASSERT_FALSE(game->adverts.calls.empty());
    // Showing the movie is the last call made, so back() is its entry.
    const std::string& show = game->adverts.calls.back();
    // One byte of the buffer must go to the terminator, leaving kMoviePathSize - 1 letters. The "
    // @" right behind them shows that the path stops there, and the next check that no full-length
    // run got through.
    EXPECT_NE(std::string::npos, show.find(std::string(kMoviePathSize - 1, 'x') + " @"));
    EXPECT_EQ(std::string::npos, show.find(std::string(kMoviePathSize, 'x')));
}

// Messages the stand-in shell window received.
std::vector<ShellMessage> shellReceived;

platform::LResult recordShell(platform::WindowHandle, uint32_t message, platform::WParam wParam,
                              platform::LParam lParam) {
    ShellMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    shellReceived.push_back(m);
    return 0;
}

TEST_F(NamedEventsTest, TheShellIsToldOfTheEndAndBroughtForward) {
    // The list is shared by all tests in the program, so each one that counts messages empties it
    // first.
    shellReceived.clear();
    withShell();
    shellWindow = platform::createWindow(recordShell);
    ASSERT_NE(0u, shellWindow);
    send("shell active");
    game->standIn(Game::kMainMenuState);
    // From the main menu the game quits without asking, so the message about its end is sent
    // within this call.
    send("quit");
    platform::pumpMessages();
    // Stops the test here if a message is lacking, before the entries are indexed.
    ASSERT_EQ(2u, shellReceived.size());
    EXPECT_EQ(kMsgShellActive, shellReceived[0].message);
    EXPECT_EQ(1u, shellReceived[0].wParam);
    EXPECT_EQ(0, shellReceived[0].lParam);
    EXPECT_EQ(kMsgGameEnded, shellReceived[1].message);
    EXPECT_EQ(0u, shellReceived[1].wParam);
    EXPECT_TRUE(game->quit);
    // The EventGame destructor only sets the handle to 0; the window itself has to be destroyed
    // here, while the handle is still known.
    platform::destroyWindow(shellWindow);
}

TEST_F(NamedEventsTest, AdCommonCloseHidesTheMovieAndResumes) {
    withShell();
    // Set by hand as if movie 4 were up. The focus entry below must carry this 4, so the id may be
    // cleared only after the library has been told.
    currentAdId = 4;
    adWindowShown = true;
    game->menu(Game::kAdCommonMenu)->setState(Menu::kShown);
    send("AdCommonClose");
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kAdCommonMenu));
    // A new game stands in state 0, and closing this dialog does not switch, hence @0 throughout.
    // The library hears of the closing last, after the movie is hidden and its focus given up.
    EXPECT_EQ((std::vector<std::string>{"hide @0", "focus 4 1 0 @0", "closed @0"}),
              game->adverts.calls);
    EXPECT_EQ(-1, currentAdId);
    EXPECT_FALSE(adWindowShown);
    EXPECT_TRUE(arrowVisible());
}

TEST_F(NamedEventsTest, WaitDialogFollowsOnlyAScoreUpload) {
    // With no upload under way the event is handled but shows nothing; once transactionKind is 1,
    // the same event slides the dialog in.
    send("enter wait");
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kWaitUploadMenu));
    game->transactionKind = 1;
    send("enter wait");
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kWaitUploadMenu));
    game->menu(Game::kWaitUploadMenu)->setState(Menu::kShown);
    send("exit wait");
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kWaitUploadMenu));
}

TEST_F(NamedEventsTest, SignaturePagesAndTables) {
    // There are two pages, one for each mode, so the second step comes back to 0. That also
    // decides which question "reset signatures" brings: page 0 asks about the normal scores.
    send("next signature page");
    EXPECT_EQ(1, game->highScorePage);
    send("next signature page");
    EXPECT_EQ(0, game->highScorePage);
    send("reset signatures");
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kResetNormalScoresMenu));

    game->currentScore = 300;
    send("enter signature");
    EXPECT_STREQ("300", HighScoreTable::instance(0)->scoreText(0));
    // The signature picture must exist before its size, 100 by 50, is read.
    ASSERT_TRUE(game->lastSignature);
    EXPECT_EQ(100, game->lastSignature->w);
    EXPECT_EQ(50, game->lastSignature->h);
    EXPECT_EQ(Game::kHighScoresState, target(Game::kSnapshotTransitionState));
    EXPECT_EQ(Game::kMainMenuState, game->stateAfterUpload);

    send("confirm reset normal signatures");
    // Row 0 held 300 after the signature, so 500 shows that the confirmed reset replaced the
    // entry.
    EXPECT_STREQ("500", HighScoreTable::instance(0)->scoreText(0));
}

TEST_F(NamedEventsTest, ModalMenusAnnounceThemselvesAndTheBackdropIsRedrawn) {
    // Set to true before each event under test, so that false afterwards can only come from that
    // event.
    game->backdropValid = true;
    // The pause dialog is modal and blocking: hiding it sends the event.
    game->menu(Game::kPauseMenu)->setState(Menu::kShown);
    // Drops whatever the showing announced, so that the log holds the hiding alone.
    game->log.clear();
    game->menu(Game::kPauseMenu)->setState(Menu::kHidden);
    EXPECT_EQ(std::vector<std::string>{"modal menu inactive"}, game->log);
    EXPECT_FALSE(game->backdropValid);
    game->backdropValid = true;
    EXPECT_TRUE(send("gain focus"));
    EXPECT_FALSE(game->backdropValid);
}

}  // namespace

namespace {

// A stand-in browser that writes its argument count and arguments, one a
// line, to a file.
class FakeBrowser {
public:
    // The script writes to a .part file and renames it when done. The reader waits for the final
    // name, so it cannot find a half-written list. The first line is the argument count: an
    // address split at a blank would give 2 or more there.
    FakeBrowser() : output_(folder_.path() + "/args.txt") {
        const std::string script = folder_.path() + "/browser";
        testsupport::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + output_ +
                                           ".part'\n" + "mv '" + output_ + ".part' '" + output_ +
                                           "'\n");
        // A file just written is not executable; without this the script could not be started as a
        // program.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        browser_.set(script.c_str());
    }
    // What the browser was given, waiting for it (up to two minutes on a
    // busy machine; it comes in milliseconds).
    std::string arguments() const {
        // 12000 waits of 10 ms make the two minutes. If the file never comes, the stream does not
        // open and an empty string is returned, which fails the caller's comparison.
        for (int i = 0; i < 12000 && !std::filesystem::exists(output_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(output_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // The order of the members matters: output_ is built from the folder's path, and browser_,
    // declared last, is destroyed first, so BROWSER no longer names the script when the folder
    // goes.
    testsupport::ScratchFolder folder_{"browser"};
    std::string output_;
    // Unset until the script is written; the old value comes back at the end.
    testsupport::ScopedEnvironment browser_{"BROWSER", nullptr};
};

TEST_F(NamedEventsTest, HighScoresOpenThePlayersScoreListAsOneArgument) {
    FakeBrowser browser;
    withShell();
    // 张三 & co: GBK bytes, a blank and the query's own separators.
    std::snprintf(shellUserName, sizeof shellUserName, "%s", "\xD5\xC5\xC8\xFD &x=1");
    EXPECT_TRUE(send("high scores"));
    // Each byte outside the plain characters becomes % and two hex digits: D5 gives %D5, the blank
    // %20, & gives %26 and = gives %3D. Left as they are, the last two would begin a further query
    // field instead of staying in the name.
    EXPECT_EQ(
        "1\nhttps://www.example.com/quorvel/interface/ScoreList.jsp?id=qzvm&type=0"
        "&name=%D5%C5%C8%FD%20%26x%3D1\n",
        browser.arguments());
    // The name belongs to the whole program and EventGame leaves it alone, so the test empties it.
    shellUserName[0] = 0;
}

TEST_F(NamedEventsTest, HighScoresWithoutTheShellNameNoPlayer) {
    FakeBrowser browser;
    // A name is present, but without the shell it must not be used: the address ends at the type
    // field.
    std::snprintf(shellUserName, sizeof shellUserName, "%s", "someone");
    EXPECT_TRUE(send("high scores"));
    EXPECT_EQ("1\nhttps://www.example.com/quorvel/interface/ScoreList.jsp?id=qzvm&type=0\n",
              browser.arguments());
    shellUserName[0] = 0;
}

}  // namespace

namespace {

// held says which buttons are down during the event, while button is the one the event is about. A
// release therefore has held 0 and still names the left button.
InputEvent pointer(int kind, int x, int y, int held) {
    InputEvent event(kind, x, y, held);
    event.button = InputEvent::kButtonLeft;
    return event;
}

// A left click at a window point, offered to the menus as the frame does.
void click(Game& game, int x, int y) {
    // The moving, pressing and releasing share one point; held is the left button during the press
    // alone.
    game.offerToMenus(pointer(InputEvent::kMouseMotion, x, y, 0));
    game.offerToMenus(pointer(InputEvent::kMouseDown, x, y, InputEvent::kButtonLeft));
    game.offerToMenus(pointer(InputEvent::kMouseUp, x, y, 0));
}

TEST_F(NamedEventsTest, ClickingTheFirstNodeOfTheSecondMapPageStartsLevel53) {
    // EventGame makes only fourteen levels for each mode, so more are added until index 52, the
    // one clicked, exists.
    while (game->levels[0].size() < 60)
        game->levels[0].emplace_back(new PlayLevel);
    // Progress beyond index 52, so that the node clicked is open to the player.
    game->highestLevels[0] = 59;
    game->menu(Game::kMapMenu)->setState(Menu::kShown);
    send("map next");
    game->standIn(Game::kMapChooseNormalState);
    game->log.clear();
    click(*game, 220, 202);
    ASSERT_FALSE(game->log.empty());
    // The event carries the zero-based index, so the level called 53 is sent as 52. The log was
    // cleared after "map next", which makes the click's event the first entry.
    EXPECT_EQ("level: 52", game->log.front());
    EXPECT_EQ(52, game->levelToPlay);
    EXPECT_EQ(Game::kMapShowNormalState, game->currentStateIndex);
}

TEST_F(NamedEventsTest, AClickOnAnOpenDialogsBackgroundChangesNothing) {
    game->standIn(Game::kPlayState);
    Menu* dialog = game->menu(Game::kEndApplicationMenu);
    dialog->setState(Menu::kShown);
    game->log.clear();
    // Off the texts and buttons, on the dialog's picture.
    click(*game, 410 - 80, 240 + 10);
    // The background has an event of its own, and the game refuses that text, as the first test
    // shows. The click is thus used up by the dialog, which stays open.
    EXPECT_EQ(std::vector<std::string>{"placeholder text"}, game->log);
    EXPECT_EQ(Menu::kShown, dialog->state);
    EXPECT_EQ(Game::kPlayState, game->currentStateIndex);
    EXPECT_FALSE(game->quit);
}

}  // namespace

namespace {

ShellMessage shellMessage(uint32_t number, platform::WParam wParam) {
    ShellMessage m;
    m.message = number;
    m.wParam = wParam;
    return m;
}

// From the wait dialog on: the request, the shell's acceptance, the score,
// the shell's result (wParam 1 success, 0 failure) and the result dialog.
void answerUpload(Game& game, platform::WParam result) {
    // Each call moves the transaction on by one step, so every shell message has to be in the
    // inbox before the step that reads it. The caller must already have run the step that brings
    // up the wait dialog; the last call here shows the result.
    game.runShellTransaction();  // the request to the shell
    shellInbox.push(shellMessage(kMsgUploadAccepted, 0));
    game.runShellTransaction();
    game.runShellTransaction();  // the score
    shellInbox.push(shellMessage(kMsgUploadResult, result));
    game.runShellTransaction();
    game.runShellTransaction();
}

TEST_F(NamedEventsTest, AnAcceptedUploadBetweenLevelsEndsInUploadOkAndTheNextLevel) {
    shellReceived.clear();
    // Messages left by an earlier test would be taken for the shell's answers to this upload.
    shellInbox.clear();
    withShell();
    shellWindow = platform::createWindow(recordShell);
    scoreKey = 0;
    game->currentScore = 1234;
    game->currentLevelIndex = 2;
    game->standIn(Game::kFanfareState);
    send("next level");
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kUploadScoreMenu));
    EXPECT_TRUE(adWindowShown);
    send("upload yes");

    // The question and the movie go, the wait dialog comes.
    game->runShellTransaction();
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kUploadScoreMenu));
    EXPECT_FALSE(adWindowShown);
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kWaitUploadMenu));
    answerUpload(*game, 1);
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kWaitUploadMenu));
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kUploadOkMenu));
    EXPECT_EQ(0, game->transactionState);
    EXPECT_EQ(0, game->transactionKind);

    platform::pumpMessages();
    // Two messages go from the game to the shell: the request and the score. The acceptance and
    // the result travel the other way, through shellInbox, and so do not count here.
    ASSERT_EQ(2u, shellReceived.size());
    EXPECT_EQ(kMsgUploadBegin, shellReceived[0].message);
    EXPECT_EQ(kMsgUploadScore, shellReceived[1].message);
    EXPECT_EQ(1234, shellReceived[1].lParam);

    // Puts the dialog fully up, as it would be when the player presses its button.
    game->menu(Game::kUploadOkMenu)->setState(Menu::kShown);
    send("upload ok");
    // The way on was settled by "next level" before the upload: index 2 is done, so 3 follows.
    EXPECT_EQ(3, game->levelToPlay);
    EXPECT_EQ(Game::kLevelStartState, target(Game::kSnapshotTransitionState));
    EXPECT_EQ(Game::kSnapshotTransitionState, game->currentStateIndex);
    platform::destroyWindow(shellWindow);
}

TEST_F(NamedEventsTest, ARefusedUploadEndsInUploadFailed) {
    shellReceived.clear();
    shellInbox.clear();
    withShell();
    shellWindow = platform::createWindow(recordShell);
    game->currentLevelIndex = 2;
    game->standIn(Game::kFanfareState);
    send("next level");
    send("upload yes");
    game->runShellTransaction();  // the wait dialog
    // The shell accepts the request but reports 0 as the result, so the failure shows up only
    // after the score was sent. The transaction still has to end at state 0, or a later "upload
    // yes" would be ignored.
    answerUpload(*game, 0);
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kWaitUploadMenu));
    EXPECT_EQ(Menu::kSlidingIn, game->menuState(Game::kUploadFailedMenu));
    EXPECT_EQ(Menu::kHidden, game->menuState(Game::kUploadOkMenu));
    EXPECT_EQ(0, game->transactionState);
    platform::destroyWindow(shellWindow);
}

}  // namespace

namespace {

TEST_F(NamedEventsTest, TheWipesUpperPanelKeepsTheClipOfTheGameInPlace) {
    // The Game registered as the App, not the program's static one.
    Menu* wipe = game->menu(Game::kScrollWipeMenu);
    wipe->setState(Menu::kShown);
    game->widgets.wipeUpper->setPosition(0, -64);
    // Here target is the picture drawn on, hiding the fixture's method of that name.
    SDL_Surface* target =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    Canvas canvas(target);
    wipe->draw(canvas);
    // A move by nothing leaves the panel at -64; the clip is checked after both drawing and
    // moving.
    game->widgets.wipeUpper->moveBy(0, 0);
    // The numbers fit a gap around the middle of the 480 lines, 240: with the panel 64 up, it runs
    // from 240 - 64 = 176 to 240 + 64 = 304, which is 128 high.
    EXPECT_EQ(176, game->wipeClip.y);
    EXPECT_EQ(128, game->wipeClip.h);
    // The program's static Game must be left untouched.
    EXPECT_EQ(0, Game::instance()->wipeClip.h);
    SDL_FreeSurface(target);
}

}  // namespace

namespace {

TEST_F(NamedEventsTest, SmallStepsBetweenScreens) {
    struct Case {
        const char* event;
        int stateBefore;
        // prepare and check may be null where a case needs none, so each is tested before it is
        // called.
        std::function<void(EventGame&)> prepare;
        int stateAfter;
        std::function<void(EventGame&)> check;
    };
    // The function returned outlives this call, so it has to hold menu by value; a reference would
    // dangle. The same goes for menuIs.
    auto shown = [](int menu) { return [menu](EventGame& g) { g.menu(menu)->setState(0); }; };
    auto menuIs = [](int menu, int state) {
        return [menu, state](EventGame& g) { EXPECT_EQ(state, g.menuState(menu)) << menu; };
    };
    const Case cases[] = {
        {"clicked trophy", Game::kBigFanfareState, nullptr, Game::kMainMenuState, nullptr},
        {"replay level", Game::kFanfareState, shown(Game::kLevelResultsMenu), Game::kPlayState,
         menuIs(Game::kLevelResultsMenu, Menu::kHidden)},
        {"respawn", Game::kPauseState, nullptr, Game::kPlayState, nullptr},
        {"continue game", Game::kPlayState,
         [](EventGame& g) {
             g.menu(Game::kEndGameMenu)->setState(Menu::kShown);
             // Puts the button in the state the end game question leaves it in, so that the check
             // can tell whether "continue game" enables it again.
             g.setMenuButtonEnabled(false);
         },
         Game::kPlayState,
         [](EventGame& g) {
             EXPECT_EQ(Menu::kHidden, g.menuState(Game::kEndGameMenu));
             EXPECT_FALSE(g.widgets.menuButton->disabled);
         }},
        {"exit high scores", Game::kHighScoresState,
         [](EventGame& g) {
             g.menu(Game::kHighScoresMenu)->setState(Menu::kShown);
             // Leaving the score page leads to whatever state is kept here, which the check then
             // finds as the transition's target.
             g.stateAfterUpload = Game::kMainMenuState;
         },
         Game::kSnapshotTransitionState,
         [](EventGame& g) {
             // Leaving the state slides it out; the event's own slide out
             // then finds it no longer shown and hides it at once.
             EXPECT_EQ(Menu::kHidden, g.menuState(Game::kHighScoresMenu));
             EXPECT_EQ(Game::kMainMenuState, g.state(Game::kSnapshotTransitionState)->target);
         }},
        {"reset signatures", Game::kHighScoresState, [](EventGame& g) { g.highScorePage = 1; },
         Game::kHighScoresState, menuIs(Game::kResetBreakoutScoresMenu, Menu::kSlidingIn)},
        {"hide reset breakout signatures", Game::kHighScoresState,
         shown(Game::kResetBreakoutScoresMenu), Game::kHighScoresState,
         menuIs(Game::kResetBreakoutScoresMenu, Menu::kSlidingOut)},
        {"upload score", Game::kFanfareState, [](EventGame&) { standaloneMode = 0; },
         Game::kFanfareState, menuIs(Game::kUploadScoreMenu, Menu::kSlidingIn)},
        {"modal menu inactive", Game::kPlayState, [](EventGame& g) { g.backdropValid = true; },
         Game::kPlayState, [](EventGame& g) { EXPECT_FALSE(g.backdropValid); }},
    };
    for (const Case& c : cases) {
        // Also undoes what a case changes outside the game: the "upload score" case sets
        // standaloneMode to 0, and the constructor puts it back to 1.
        renew();
        game->standIn(c.stateBefore);
        if (c.prepare)
            c.prepare(*game);
        EXPECT_TRUE(send(c.event)) << c.event;
        EXPECT_EQ(c.stateAfter, game->currentStateIndex) << c.event;
        if (c.check) {
            // The checks made by menuIs share one source line, so a failure there would not say
            // which event it belongs to without this.
            SCOPED_TRACE(c.event);
            c.check(*game);
        }
    }
}

TEST_F(NamedEventsTest, MoreGamesOpensThePortalsHomePage) {
    FakeBrowser browser;
    EXPECT_TRUE(send("more games"));
    // The leading 1 shows that the address arrived as a single argument; no shell is needed and no
    // player is named.
    EXPECT_EQ("1\nhttps://www.example.com/quorvel/\n", browser.arguments());
}

}  // namespace
