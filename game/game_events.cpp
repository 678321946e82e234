// The named events: short texts from buttons, sliders, menus, the main loop,
// the play field, the upload exchange and the Game itself, each handled at
// once on the sender's stack.

#include <SDL.h>

#include <algorithm>

#include "engine/files/asked_name.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "engine/ui/signature_pad.h"
#include "game/advert_link.h"
#include "game/game.h"
#include "game/saves/high_score_table.h"
#include "game/states/screen_state.h"
#include "game/web_pages.h"
#include "game/widgets/slider.h"
#include "platform/page_opener.h"
#include "platform/window_placement.h"
#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"
#include "portal/shell_transaction.h"
#include "world/play/playfield.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kMusicHappySound(AskedName::kSound, "musicHappy");
const AskedName kBounceWoodSound(AskedName::kSound, "bounceWood");

}  // namespace

// Set by openMovieWindow() even if the window could not be made, and cleared by hideMovie().
bool adWindowShown = false;
// Tells what follows the upload question: true goes on with levelWon(), false leaves through
// leaveUpload(). onNextLevel() sets it; onEndGame() and onWonGame() clear it.
bool advanceAfterUpload = false;

namespace {

// The end-of-level and end-of-game advertisement: slot 1, in a 370 by 205
// window at (225, 220) that reports its end with the user message base
// (which nothing handles) and a click with 11044.
const int kEndMovieSlot = 1;
const int kMovieX = 225;
const int kMovieY = 220;
const int kMovieWidth = 370;
const int kMovieHeight = 205;
const uint32_t kMovieEndMessage = platform::kMessageUser;
// The ads library's focus modes: the movie is shown, and it has closed.
const int kFocusShown = 3;
const int kFocusClosed = 0;

const char* const kShellTitle = "VantrelShell";
const int kHighScorePages = 2;
const int kMaxVolume = 255;

// Chooses between the score upload and the login notice throughout these handlers, and whether an
// end movie is asked for.
bool withShell() {
    return standaloneMode == 0;
}

// A menu that does not exist is passed over, so handlers need not check for it.
void slideIn(Game& g, int index) {
    if (Menu* m = g.menu(index))
        m->setState(Menu::kSlidingIn);
}

// The present state of a menu is not looked at, so handlers simply list every panel that must not
// stay open.
void slideOut(Game& g, std::initializer_list<int> indexes) {
    for (int index : indexes)
        if (Menu* m = g.menu(index))
            m->setState(Menu::kSlidingOut);
}

// Gives a switching state the state it is to lead to. Callers here set it before switchState()
// enters that switching state; the other way round it could start with an old target.
void setTarget(Game& g, int switchState, int target) {
    if (ScreenState* s = g.state(switchState))
        s->target = target;
}

// Runs the other event's handler to its end before returning. The result is dropped, so a misspelt
// name does nothing and goes unnoticed.
void send(Game& g, const char* event) {
    g.handleEvent(String(event));
}

// The system pointer shows over the movie window, the game's arrow elsewhere.
void useSystemPointer(Game& g, bool on) {
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
    if (AlphaSurfaceSprite* arrow = g.cursors[Game::kArrowCursor].get())
        arrow->visible = !on;
}

// Asks the ads library for the end movie and tells it the movie shows. A
// failed query leaves no advertisement to focus: the slot's configured
// file (or its replacement) is shown instead.
void queryEndMovie(char (&path)[kMoviePathSize]) {
    AdvertLink* ads = advertLink();
    int id = -1;
    // Keeps the path a valid empty string should the query write nothing.
    path[0] = 0;
    if (ads->queryAd(kEndMovieSlot, &id, path, kMoviePathSize) < 1) {
        ads->configuredFile(kEndMovieSlot, path, kMoviePathSize);
        ads->fallbackPath(path, kEndMovieSlot);
        id = -1;
    }
    // Whatever the library wrote, the path ends inside the buffer.
    path[kMoviePathSize - 1] = 0;
    // hideMovie() needs this id later to report that the advertisement has closed.
    currentAdId = id;
    if (id >= 0)
        ads->setFocus(id, 1, kFocusShown);
}

void openMovieWindow(Game& g, const char* path) {
    // A window that cannot be made is not reported; the game goes on, with
    // the system pointer until the movie is hidden.
    advertLink()->showMovie(gameWindow.load(), kMovieX, kMovieY, kMovieWidth, kMovieHeight, path,
                            kMovieEndMessage, kMsgMovieClicked);
    adWindowShown = true;
    useSystemPointer(g, true);
}

// Hides all pages first so that exactly one is left showing. The index is used unchecked, so
// callers must wrap it into the range of pages.
void showHelpPage(Game& g, int index) {
    for (Widget* page : g.widgets.helpPages)
        setWidgetVisible(page, false);
    g.helpPageIndex = index;
    setWidgetVisible(g.widgets.helpPages[index], true);
}

// Prepares a new game in the given mode and picks the map state that the delayed switch will lead
// to. The high score page follows the mode, so the scores shown later belong to the game just
// played.
void beginMode(Game& g, int newMode, int chooseState, int showState) {
    g.mode = g.highScorePage = newMode;
    g.currentLevelIndex = 0;
    if (PlayLevel* first = g.level(newMode, 0))
        g.region = first->region;
    // With progress in this mode the player may choose a level on the map. With a highest level of
    // 0 there is no choice to offer, and level 0 is set to be played.
    if (g.highestLevels[newMode] > 0) {
        setTarget(g, Game::kDelayedSwitchState, chooseState);
    } else {
        g.levelToPlay = 0;
        setTarget(g, Game::kDelayedSwitchState, showState);
    }
}

// Reached for every name starting with "begin ". A name with another ending leaves the mode and
// the target alone but still runs the steps below.
void onBegin(Game& g, const String& name) {
    if (name.equals("begin normal"))
        beginMode(g, 0, Game::kMapChooseNormalState, Game::kMapShowNormalState);
    else if (name.equals("begin breakout"))
        beginMode(g, 1, Game::kMapChooseBreakoutState, Game::kMapShowBreakoutState);
    g.gameWon = false;
    // Opens the map on the page that holds the furthest level reached. It must come after
    // beginMode(), which sets the mode being looked up.
    send(g, g.highestLevels[g.mode] >= Game::kMapSecondPage ? "map next" : "map previous");
    g.switchState(Game::kDelayedSwitchState);
}

void onPreview(Game& g) {
    // Entries no level file filled name no level: the sequence starts at
    // the first filled one, and without any there is nothing to show.
    const int entry = g.findPreviewEntry(0);
    if (entry >= Game::kPreviewEntries)
        return;
    slideOut(g, {Game::kModeMenu});
    g.previewCursor = entry;
    // The mode goes first because a level index has a meaning only within its mode.
    g.setMode(g.previewList[entry].mode);
    g.selectLevel(g.previewList[entry].levelIndex);
    setTarget(g, Game::kDelayedSwitchState, Game::kDemoState);
    g.switchState(Game::kDelayedSwitchState);
    SoundManager::instance()->playMusic(kMusicHappySound, true);
    g.updateMenuButton();
}

// The ace time and gems are recorded before the branch, so the last level of a game counts like
// any other.
void onLevelComplete(Game& g) {
    g.recordAceTime();
    g.recordAllGems();
    // Mode 1 shows the marker for having broken everything, mode 0 the one for having reached the
    // exit.
    setWidgetVisible(g.widgets.brokeAllMarker, g.mode == 1);
    setWidgetVisible(g.widgets.exitedMarker, g.mode == 0);
    if (g.isLastLevel())
        send(g, "won game");
    else
        g.switchState(Game::kFanfareState);
}

// Ends a game early: once the upload question is answered, the player returns to the main menu.
void onEndGame(Game& g) {
    g.stateAfterUpload = Game::kMainMenuState;
    slideOut(g, {Game::kEndGameMenu});
    if (!withShell()) {
        g.switchState(Game::kLoginNoticeState);
    } else {
        g.switchState(Game::kUploadScoreState);
        char path[kMoviePathSize];
        queryEndMovie(path);
        // This also runs over a path that the query delivered, which onWonGame() and
        // showEndMovie() do not do.
        advertLink()->fallbackPath(path, kEndMovieSlot);
        openMovieWindow(g, path);
    }
    // Clears what an earlier "next level" may have left, or the answer would start another level
    // instead of leaving the game.
    advanceAfterUpload = false;
}

void onWonGame(Game& g) {
    g.raiseHighestLevel();
    // Read again in onEnterSignature(), where it leads to the big fanfare instead of the high
    // scores.
    g.gameWon = true;
    // The results menu is hidden at once here, where other handlers let it slide out.
    if (Menu* results = g.menu(Game::kLevelResultsMenu))
        results->setState(Menu::kHidden);
    g.stateAfterUpload = Game::kBigFanfareState;
    if (!withShell()) {
        g.switchState(Game::kLoginNoticeState);
    } else {
        char path[kMoviePathSize];
        queryEndMovie(path);
        g.switchState(Game::kUploadScoreState);
        openMovieWindow(g, path);
    }
    advanceAfterUpload = false;
}

// Shared by the success and the failure dialog: a failed upload does not keep the player from
// going on.
void afterUploadAnswer(Game& g) {
    if (advanceAfterUpload)
        g.levelWon();
    else
        send(g, "exit highscore");
}

// Refusing closes whichever question was shown, takes the movie away and goes on just as an
// answered upload would.
void onUploadNo(Game& g) {
    slideOut(g, {withShell() ? Game::kUploadScoreMenu : Game::kLoginNoticeMenu});
    g.hideMovie();
    if (advanceAfterUpload)
        g.levelWon();
    else
        g.leaveUpload();
    // "upload yes" starts only from state 0, so without this reset a later upload could not be
    // started.
    g.transactionState = 0;
    g.transactionKind = ShellTransaction::kNoTransaction;
}

// Closes the advertisement menu and its movie, tells the ads library, and lets the music go on.
void onAdClose(Game& g) {
    slideOut(g, {Game::kAdCommonMenu});
    g.hideMovie();
    advertLink()->adClosed();
    SoundManager::instance()->resumeMusic();
}

// Posts the message to the known shell window, then raises a window found by its title. If none
// has that title, only the message is sent.
void onShellActive(Game&) {
    platform::postMessage(shellWindow, kMsgShellActive, 1, 0);
    if (platform::WindowHandle shell = platform::findWindow(kShellTitle))
        platform::bringWindowToTop(shell);
}

// In these states the game ends without a question. Anywhere else the player could lose a running
// game or an unsaved score, so the confirmation slides in first.
void onQuit(Game& g) {
    switch (g.currentStateIndex) {
        case Game::kStartupState:
        case Game::kMainMenuState:
        case Game::kMapChooseNormalState:
        case Game::kMapChooseBreakoutState:
        case Game::kDemoState:
            send(g, "confirm quit");
            return;
        default:
            slideOut(
                g, {Game::kHelpMenu, Game::kOptionsMenu, Game::kTooltipMenu, Game::kMainMenuMenu});
            slideIn(g, Game::kEndApplicationMenu);
    }
}

// Only raises the flag and tells the shell. Nothing is torn down here, as the event runs in the
// middle of the sender's work.
void onConfirmQuit(Game& g) {
    g.quit = true;
    platform::postMessage(shellWindow, kMsgGameEnded, 0, 0);
}

// What the menu button does depends on where the player is: during a game it asks whether to end
// it, on the main menu it brings the Mode menu in again, and elsewhere it returns to the main
// menu.
void onMenu(Game& g) {
    slideOut(g, {Game::kHelpMenu, Game::kOptionsMenu, Game::kMainMenuMenu});
    Menu* wipe = g.menu(Game::kScrollWipeMenu);
    if (wipe && wipe->state != Menu::kHidden) {
        // Asked again when the wipe is over.
        g.menuRequested = true;
        return;
    }
    const int s = g.currentStateIndex;
    ScreenState* current = g.currentState();
    // The demo shows a play field too, but there is no game to end, so it takes the last branch.
    const bool inPlay = current && current->showsPlayfield() && s != Game::kDemoState;
    if (s == Game::kMapShowNormalState || s == Game::kMapShowBreakoutState ||
        s == Game::kLevelStartState || inPlay) {
        // The button stays off while the question is open; "continue game" turns it on again.
        g.setMenuButtonEnabled(false);
        slideIn(g, Game::kEndGameMenu);
    } else if (s == Game::kMainMenuState) {
        // The Mode menu slides in once more (it has no hidden position).
        Menu* modeMenu = g.menu(Game::kModeMenu);
        if (modeMenu && modeMenu->state == Menu::kShown) {
            modeMenu->setState(Menu::kHidden);
            modeMenu->setState(Menu::kSlidingIn);
        }
    } else {
        // The target is set on the transition state before entering it, so the change to the main
        // menu passes through the snapshot.
        slideOut(g, {Game::kEndGameMenu});
        setTarget(g, Game::kSnapshotTransitionState, Game::kMainMenuState);
        g.switchState(Game::kSnapshotTransitionState);
    }
    g.updateMenuButton();
}

// The sliders are loaded with the volumes in force before the menu slides in, so it opens showing
// the true settings.
void onOptionsEnter(Game& g) {
    slideOut(g, {Game::kHelpMenu, Game::kEndGameMenu, Game::kMainMenuMenu});
    if (g.widgets.musicSlider)
        g.widgets.musicSlider->setValue(musicVolume(), false);
    if (g.widgets.soundSlider)
        g.widgets.soundSlider->setValue(soundVolume(), false);
    slideIn(g, Game::kOptionsMenu);
}

// Sliders reach 256; volumes stop at 255.
int sliderVolume(Slider* slider) {
    // A slider at 256 gives 255 and one at 100 gives 100; without a slider the result is 0.
    return slider ? std::clamp(slider->value(), 0, kMaxVolume) : 0;
}

// One event both pauses and resumes, and any state other than play and pause ignores it. The music
// stops and starts together with the game.
void onPause(Game& g) {
    if (g.currentStateIndex == Game::kPauseState) {
        g.switchState(Game::kPlayState);
        SoundManager::instance()->resumeMusic();
    } else if (g.currentStateIndex == Game::kPlayState) {
        g.switchState(Game::kPauseState);
        SoundManager::instance()->pauseMusic();
        slideOut(g, {Game::kTooltipMenu});
    }
}

// A window (not the full screen) goes to the screen's top-left corner.
void setFullScreenAtCorner(Game& g, bool on) {
    g.setFullScreen(on);
    // The field is tested and not the argument, so the window moves only if the game really is
    // windowed after the call.
    if (!g.fullScreen)
        platform::moveSdlWindow(0, 0);
}

void onToggleFullScreen(Game& g) {
    g.setFullScreen(!g.fullScreen);
    // After the mode change the screen can no longer be relied on to hold the last frame, so all
    // of it is restored.
    g.markAllDirty();
    // The pair ends with the system pointer hidden, as the game draws its own.
    SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowCursor(SDL_DISABLE);
    if (!g.fullScreen)
        platform::moveSdlWindow(0, 0);
    // The video mode change may have made a new window.
    gameWindow = findGameWindow();
}

void onMoreGames(Game& g) {
    // Full screen is left first, so that the game does not cover the page it opens.
    if (g.fullScreen)
        setFullScreenAtCorner(g, false);
    platform::openPage(portalHomeAddress().c_str());
}

// Files the signed score in the table of the current mode, then moves on to the high scores, or to
// the big fanfare after a won game.
void onEnterSignature(Game& g) {
    SDL_Surface* picture = g.widgets.signaturePad ? g.widgets.signaturePad->canvas.get() : nullptr;
    HighScoreTable* table = HighScoreTable::instance(g.mode);
    // A rank equal to or above the number of entries means the score has no place in the table,
    // and the table is left as it is.
    if (table && table->rankOf(g.currentScore) < HighScoreTable::kEntries)
        table->insert(g.currentScore, picture);
    // Done whether or not the score found a place. lastSignature takes over the scaled picture and
    // releases the one before it.
    g.lastSignature.reset(scaleToSignature(picture));
    g.stateAfterUpload = Game::kMainMenuState;
    setTarget(g, Game::kSnapshotTransitionState,
              g.gameWon ? Game::kBigFanfareState : Game::kHighScoresState);
    g.switchState(Game::kSnapshotTransitionState);
    g.updateMenuButton();
}

// The menu to close and the table to reset are given separately and must match: mode 0 is the
// normal table, mode 1 the breakout one.
void resetTable(Game& g, int menuIndex, int tableMode) {
    slideOut(g, {menuIndex});
    if (HighScoreTable* table = HighScoreTable::instance(tableMode))
        table->resetToDefaults();
}

// Does not start the next level itself. It asks about the upload first, and the answer reaches
// levelWon() through advanceAfterUpload.
void onNextLevel(Game& g) {
    slideOut(g, {Game::kLevelResultsMenu});
    if (withShell())
        g.showEndMovie();
    // Must be true before the question can be answered, or the answer would leave the game.
    advanceAfterUpload = true;
    send(g, "upload score");
}

using Handler = void (*)(Game&);

// The handler is a plain function pointer, so a lambda in the list below can capture nothing and
// gets all it needs from the Game passed in.
struct NamedEvent {
    const char* name;
    Handler handle;
};

// Every event known by its whole text. Each text appears once, so the order
// of the list does not decide anything.
const NamedEvent kEvents[] = {
    {"map next", [](Game& g) { g.showMapPage(1); }},
    {"map previous", [](Game& g) { g.showMapPage(0); }},
    {"preview", onPreview},
    {"level complete", onLevelComplete},
    {"continue game",
     [](Game& g) {
         // Undoes what onMenu() did when it opened the question, including the disabled menu
         // button.
         slideOut(g, {Game::kEndGameMenu});
         g.setMenuButtonEnabled(true);
     }},
    {"end game", onEndGame},
    {"won game", onWonGame},
    {"clicked trophy", [](Game& g) { g.switchState(Game::kMainMenuState); }},
    {"replay level",
     [](Game& g) {
         slideOut(g, {Game::kLevelResultsMenu});
         // The level is set up again before the play state is entered.
         g.replayLevel();
         g.switchState(Game::kPlayState);
     }},
    {"upload score",
     [](Game& g) {
         slideOut(g, {Game::kLevelResultsMenu});
         slideIn(g, withShell() ? Game::kUploadScoreMenu : Game::kLoginNoticeMenu);
     }},
    {"upload yes",
     [](Game& g) {
         // An upload already running is left alone.
         if (g.transactionState == 0) {
             // This only marks the upload as wanted; no score is sent from here.
             g.transactionState = 1;
             g.transactionKind = ShellTransaction::kScoreUpload;
         }
     }},
    {"upload no", onUploadNo},
    {"exit upload",
     [](Game& g) {
         // Takes the question and the movie away without choosing where to go next.
         slideOut(g, {Game::kUploadScoreMenu});
         g.hideMovie();
     }},
    {"upload ok",
     [](Game& g) {
         slideOut(g, {Game::kUploadOkMenu});
         afterUploadAnswer(g);
     }},
    {"upload failed",
     [](Game& g) {
         slideOut(g, {Game::kUploadFailedMenu});
         afterUploadAnswer(g);
     }},
    {"exit highscore", [](Game& g) { g.leaveUpload(); }},
    {"enter wait",
     [](Game& g) {
         // Other kinds of transaction run without this waiting menu.
         if (g.transactionKind == ShellTransaction::kScoreUpload)
             slideIn(g, Game::kWaitUploadMenu);
     }},
    {"exit wait",
     [](Game& g) {
         if (g.transactionKind == ShellTransaction::kScoreUpload)
             slideOut(g, {Game::kWaitUploadMenu});
     }},
    {"AdCommonClose", onAdClose},
    {"shell active", onShellActive},
    {"respawn",
     [](Game& g) {
         // The ball comes before the switch, so play resumes with one on the field.
         if (g.currentPlayfield)
             g.currentPlayfield->spawnBall();
         g.switchState(Game::kPlayState);
     }},
    {"quit", onQuit},
    {"confirm quit", onConfirmQuit},
    {"decline quit",
     [](Game& g) {
         slideOut(g, {Game::kEndApplicationMenu});
         g.updateMenuButton();
     }},
    {"menu", onMenu},
    {"options enter", onOptionsEnter},
    {"options exit", [](Game& g) { slideOut(g, {Game::kOptionsMenu}); }},
    {"main menu",
     [](Game& g) {
         slideOut(g, {Game::kOptionsMenu, Game::kEndGameMenu, Game::kHelpMenu,
                      Game::kEndApplicationMenu});
         slideIn(g, Game::kMainMenuMenu);
     }},
    {"main menu exit",
     [](Game& g) {
         slideOut(g, {Game::kMainMenuMenu});
         g.updateMenuButton();
     }},
    {"help enter",
     [](Game& g) {
         slideOut(g, {Game::kOptionsMenu, Game::kEndGameMenu, Game::kMainMenuMenu});
         slideIn(g, Game::kHelpMenu);
     }},
    {"help exit", [](Game& g) { slideOut(g, {Game::kHelpMenu}); }},
    {"help next", [](Game& g) { showHelpPage(g, (g.helpPageIndex + 1) % Game::kHelpPages); }},
    {"help previous",
     [](Game& g) {
         // Going back from page 0 wraps to the last page, just as "help next" wraps from the last
         // page to 0.
         showHelpPage(g, g.helpPageIndex - 1 < 0 ? Game::kHelpPages - 1 : g.helpPageIndex - 1);
     }},
    {"credits enter",
     [](Game& g) {
         slideOut(g, {Game::kOptionsMenu, Game::kEndGameMenu, Game::kMainMenuMenu});
         slideIn(g, Game::kCreditsMenu);
     }},
    {"credits exit", [](Game& g) { slideOut(g, {Game::kCreditsMenu}); }},
    {"tooltip exit", [](Game& g) { g.closeTooltip(); }},
    {"pause", onPause},
    {"lose focus",
     [](Game& g) {
         // Only running play is paused, and not under a modal menu. The music stops in every
         // state.
         if (g.currentStateIndex == Game::kPlayState && !g.isModalMenuOpen())
             g.switchState(Game::kPauseState);
         SoundManager::instance()->pauseMusic();
     }},
    {"gain focus",
     [](Game& g) {
         // A game paused by losing the focus stays paused and silent until the player resumes it,
         // and onPause() then restarts the music.
         if (g.currentStateIndex != Game::kPauseState)
             SoundManager::instance()->resumeMusic();
         // Makes the next frame build the backdrop again rather than restore from the old one.
         g.backdropValid = false;
     }},
    {"modal menu enters", [](Game& g) { g.freezeScene(); }},
    {"modal menu inactive", [](Game& g) { g.backdropValid = false; }},
    {"music slider", [](Game& g) { setMusicVolume(sliderVolume(g.widgets.musicSlider)); }},
    {"sound slider",
     [](Game& g) {
         // The volume is set before the sound is played, so the player hears the new setting.
         setSoundVolume(sliderVolume(g.widgets.soundSlider));
         SoundManager::instance()->playSound(kBounceWoodSound, 0);
     }},
    {"toggle fullscreen", onToggleFullScreen},
    {"high scores",
     [](Game&) {
         // Without the shell there is no user name to pass on, and a null pointer takes its place.
         platform::openPage(scoreListAddress(withShell() ? shellUserName : nullptr).c_str());
     }},
    {"exit high scores",
     [](Game& g) {
         g.leaveUpload();
         slideOut(g, {Game::kHighScoresMenu});
     }},
    {"clear signature",
     [](Game& g) {
         if (g.widgets.signaturePad)
             g.widgets.signaturePad->clear();
     }},
    {"enter signature", onEnterSignature},
    {"reset signatures",
     [](Game& g) {
         // Only opens the confirmation for the page being viewed; the table is cleared by the
         // matching "confirm reset" event.
         if (g.highScorePage == 1)
             slideIn(g, Game::kResetBreakoutScoresMenu);
         else if (g.highScorePage == 0)
             slideIn(g, Game::kResetNormalScoresMenu);
     }},
    {"hide reset breakout signatures",
     [](Game& g) { slideOut(g, {Game::kResetBreakoutScoresMenu}); }},
    {"hide reset normal signatures", [](Game& g) { slideOut(g, {Game::kResetNormalScoresMenu}); }},
    {"confirm reset normal signatures",
     [](Game& g) { resetTable(g, Game::kResetNormalScoresMenu, 0); }},
    {"confirm reset breakout signatures",
     [](Game& g) { resetTable(g, Game::kResetBreakoutScoresMenu, 1); }},
    {"next signature page",
     [](Game& g) { g.highScorePage = (g.highScorePage + 1) % kHighScorePages; }},
    {"next level", onNextLevel},
    {"more games", onMoreGames},
};

}  // namespace

// Tries the names that carry something beyond a fixed text first, then the exact list. An entry
// added to the list that starts with "begin " or "close map" would never be reached. Returns false
// only when nothing recognised the name.
bool Game::handleEvent(const String& name) {
    if (name.startsWith("begin ")) {
        onBegin(*this, name);
        return true;
    }
    if (name.startsWith("close map")) {
        setTarget(*this, kSnapshotTransitionState, kMainMenuState);
        switchState(kSnapshotTransitionState);
        return true;
    }
    int levelIndex = 0;
    // Must come before the list, because these names hold a level index and cannot be compared
    // whole.
    if (parseLevelAction(name, &levelIndex)) {
        startLevel(levelIndex);
        return true;
    }
    for (const NamedEvent& event : kEvents) {
        if (name.equals(event.name)) {
            event.handle(*this);
            return true;
        }
    }
    return false;
}

// Finds a movie and opens its window in one step. The query must come first, since it fills the
// path and sets the id that hideMovie() closes.
void Game::showEndMovie() {
    char path[kMoviePathSize];
    queryEndMovie(path);
    openMovieWindow(*this, path);
}

void Game::hideMovie() {
    // Also when no movie is up: the library then has nothing to hide.
    AdvertLink* ads = advertLink();
    ads->hideMovie();
    adWindowShown = false;
    // Only a successful query left an id, so a configured or replacement file is not reported as a
    // closed advertisement.
    if (currentAdId >= 0)
        ads->setFocus(currentAdId, 1, kFocusClosed);
    // Lets hideMovie() be called again without reporting the same advertisement twice.
    currentAdId = -1;
    useSystemPointer(*this, false);
}

// Goes by way of the snapshot transition to the state stored earlier by onEndGame(), onWonGame()
// or onEnterSignature(), so stateAfterUpload has to be set before this is called.
void Game::leaveUpload() {
    setTarget(*this, kSnapshotTransitionState, stateAfterUpload);
    switchState(kSnapshotTransitionState);
    updateMenuButton();
    SoundManager::instance()->resumeMusic();
}
