#pragma once
// The one application object: owns the whole game (screen states, menus, the
// level lists of both modes, score and lives, per-level results, pointer
// sprites, the physics lists the level world registers with, the settings
// store and the score-upload exchange) and implements the App's operations.

#include "engine/app.h"
#include "engine/core/ptr_list.h"
#include "engine/core/string.h"
#include "engine/files/registry_settings.h"
#include "engine/gfx/surface_ptr.h"
#include "engine/ui/widget.h"
#include "game/menus/tooltip_pages.h"
#include "world/levels/level.h"
#include "world/levels/level_reader_host.h"
#include "world/play/lives.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;
class AlphaSurfaceSprite;
class BitmapFont;
class Button;
class Canvas;
class Constraint;
class ContinuousSparkle;
class GamePlayHost;
class GameShellHost;
class HighScoreList;
class InputEvent;
class Menu;
class ParticleSystem;
class Playfield;
class ScreenState;
class ScrollPanel;
class ShellTransaction;
class SignaturePad;
class SignatureView;
class Slider;
class TextWidget;
class ViewTransform;

// Set by the start-up before the loader thread starts, cleared by the loader
// thread as its last step; the application thread polls it. It is the only
// hand-over between the two threads.
extern std::atomic<bool> loadingInProgress;

// The loader thread's body: the images, the progress bar at 0.1, the rest of
// the content, then loadingInProgress cleared.
void loaderThread();

// The loading screen's progress bar on the target: a dark red box with the
// filled part as ten one-pixel rows shading from yellow to brown.
void drawProgressBar(SDL_Surface* target, float fraction);

// Steps left before the quill may turn by one more frame (paces its
// animation to one frame every third step).
extern int cursorDelay;

// The movie window is up (end-of-level or end-of-game advertisement).
extern bool adWindowShown;
// Set by "next level": the upload questions then lead on to the next level
// instead of ending the game.
extern bool advanceAfterUpload;

// Shows or hides a widget that may be missing (menus not built).
void setWidgetVisible(Widget* widget, bool on);

// A map node's action: this prefix and the index of its level.
constexpr char kLevelActionPrefix[] = "level: ";
// Whether the action is a map node's; its level's index goes to index
// (when given).
bool parseLevelAction(const String& action, int* index);

class Game : public App, public LevelReaderHost {
public:
    static constexpr int kCursorCount = 6;
    static constexpr int kArrowCursor = 0;
    static constexpr int kUprightQuill = 3;
    static constexpr int kMenuCount = 39;
    static constexpr int kStateCount = 20;
    static constexpr int kModeCount = 2;
    static constexpr int kMapNodeSlots = 200;
    // Nodes the map has (the table of points ends after these).
    static constexpr int kMapNodeLimit = 103;
    // The first level of the map's second page.
    static constexpr int kMapSecondPage = 52;
    static constexpr int kTooltipPages = kTooltipPageCount;
    // The help menu's pictures.
    static constexpr int kHelpPages = 3;
    // The map's page-dependent widgets (pictures and buttons of both pages).
    static constexpr int kMapPageWidgets = 6;
    static constexpr int kScrollThemes = 7;
    // Themes 0 to 4 are the regions' own (forest, snow, desert, jungle,
    // sky); then the map's two.
    static constexpr int kMapNormalTheme = 5;
    static constexpr int kMapTimedTheme = 6;
    static constexpr int kScrollParts = 3;  // body, left edge, right edge
    static constexpr int kPreviewEntries = LevelReaderHost::kPreviewSlots;
    // Per-level result flags: four blocks of this many levels each
    // (beat-ace normal, beat-ace breakout, all-gems normal, all-gems breakout).
    static constexpr int kFlagsPerBlock = 200;
    static constexpr int kBeatAceBlock = 0;
    static constexpr int kAllGemsBlock = 2 * kFlagsPerBlock;
    static constexpr int kStartLives = kStartingLives;
    static constexpr int kPointsPerLife = 5000;
    static constexpr int kLifeIconsShown = 7;
    // The quill is the pointer in play from this x on (the play field's side).
    static constexpr int kQuillLeft = 186;
    // Pointer movement below this many pixels a pass counts as resting.
    static constexpr int kQuillStill = 6;
    // Steps between two frames of the quill's turn.
    static constexpr int kQuillPace = 3;
    // A click on the map display ends its wait at once.
    static constexpr float kSkipMapSeconds = 100.0f;
    // The darkening of the scene behind a blocking dialog.
    static constexpr int kFrozenSceneAlpha = 128;

    // The menus by number.
    enum MenuIndex {
        kGameMenu = 0,
        kModeMenu = 1,
        kScrollMenu = 2,
        kEditorMenu = 3,
        kSelectImageMenu = 4,
        kNewPathMenu = 5,
        kNewTriggerMenu = 6,
        kNewAtmosphereMenu = 7,
        kMapMenu = 8,
        kEnterHighScoreMenu = 9,
        kHighScoresMenu = 10,
        kScrollWipeMenu = 11,
        kSidebarMenu = 12,
        kLevelResultsMenu = 13,
        kResetBreakoutScoresMenu = 14,
        kResetNormalScoresMenu = 15,
        kPauseMenu = 16,
        kGameOverMenu = 17,
        kTrophyMenu = 18,
        kOptionsMenu = 19,
        kHelpMenu = 20,
        kCreditsMenu = 21,
        kTooltipMenu = 22,
        kEndGameMenu = 23,
        kEndApplicationMenu = 24,
        kMainMenuMenu = 25,
        kUploadScoreMenu = 26,
        kUploadScoreAltMenu = 28,
        kLoginNoticeMenu = 30,
        kUploadOkMenu = 32,
        kUploadFailedMenu = 33,
        kWaitUploadMenu = 36,
        kAdCommonMenu = 38,
        kNoMenu = kMenuCount
    };

    // The screen states by number.
    enum StateIndex {
        kStartupState = 0,
        kMainMenuState = 1,
        kMapChooseNormalState = 2,
        kMapShowNormalState = 3,
        kMapChooseBreakoutState = 4,
        kMapShowBreakoutState = 5,
        kDelayedSwitchState = 6,
        kSnapshotTransitionState = 7,
        kLevelStartState = 8,
        kPlayState = 9,
        kPauseState = 10,
        kFanfareState = 11,
        kGameOverState = 12,
        kUploadScoreState = 13,
        kHighScoresState = 14,
        kDemoState = 15,
        kBigFanfareState = 16,
        kEditorState = 17,
        kUploadScoreAltState = 18,
        kLoginNoticeState = 19
    };

    // Scroll-wipe kinds (`wipeKind`).
    enum WipeKind {
        kWipeDone = 0,
        kWipeRollIn = 1,
        kWipeOpen = 2,
        kWipeOpened = 3,
        kWipeClose = 4,
        kWipeRollOut = 5
    };

    // One entry of the attract sequence: the level whose demo is shown. Mode 2
    // names no level list: the entry was never filled.
    struct PreviewEntry {
        int mode = 2;
        int levelIndex = 0;
    };

    // The children of the menus that the game shows, hides or reads after
    // building them; buildMenus fills them, by menu.
    struct MenuWidgets {
        // 0 "Game": the middle band of the background, hidden while the
        // scroll is open.
        Widget* backdropMiddle = nullptr;
        // 2 "Scroll", [part][theme]: body, left edge, right edge of each
        // parchment theme.
        Button* scrollThemes[kScrollParts][kScrollThemes] = {};
        // 8 "Map Normal": map1, map2, next, previous and the two "close map"
        // buttons; the hint, the caption, the marker on the level to play,
        // and per node its button and three markers.
        Widget* mapPageWidgets[kMapPageWidgets] = {};
        Widget* mapHint = nullptr;
        TextWidget* mapCaptionLabel = nullptr;
        Widget* mapPlayMarker = nullptr;
        Button* mapNodes[kMapNodeSlots] = {};
        Widget* mapProgressMarkers[kMapNodeSlots] = {};
        Widget* mapGemMarkers[kMapNodeSlots] = {};
        Widget* mapAceMarkers[kMapNodeSlots] = {};
        // 9 "Enter High Score" and 10 "Display High Scores".
        SignaturePad* signaturePad = nullptr;
        HighScoreList* highScoreList = nullptr;
        // 11 "Scroll Wipe": the two ScrollPanels; the upper keeps the wipe clip.
        Widget* wipeUpper = nullptr;
        Widget* wipeLower = nullptr;
        // 12 "Sidebar": the button that sends "menu", and "more games" when
        // the settings show it.
        Button* menuButton = nullptr;
        Button* moreGamesButton = nullptr;
        // 13 "Level Results": the pairs of result pictures.
        Widget* brokeAllMarker = nullptr;
        Widget* exitedMarker = nullptr;
        Widget* notAceMarker = nullptr;
        Widget* aceMarker = nullptr;
        Widget* notAllGemsMarker = nullptr;
        Widget* allGemsMarker = nullptr;
        // 18 "Trophy".
        Button* trophyButton = nullptr;
        SignatureView* signatureView = nullptr;
        // 19 "Options": the volume sliders.
        Slider* musicSlider = nullptr;
        Slider* soundSlider = nullptr;
        // 20 (help): its three pictures.
        Widget* helpPages[kHelpPages] = {};
        // 22 "Tooltip": the hint pages by number.
        Menu* tooltipPages[kTooltipPages] = {};
        // 38 "AdCommon".
        Button* adBackground = nullptr;
        Button* adCloseButton = nullptr;
    };

    // ---- the object, start-up, loading and shut-down ----
    // The one Game, made (and registered as the App) on first use.
    static Game* instance();

    // Builds no window, sound or settings: every test program links the Game.
    Game();
    ~Game() override;

    void startUp() override;
    void shutdown() override;
    void loadAll() override;
    void loadSurfaces() override;
    void drawProgress(float fraction) override;
    // Fills the window light blue, draws "config/loading.jpg" centred, flips.
    void showLoadingScreen();
    void freeCursors();

    // ---- physics lists ----
    // Takes ownership: the Game steps, draws and finally deletes the system.
    void addParticleSystem(ParticleSystem* system);
    void addConstraint(Constraint* constraint);
    // Swap-removes the first entry equal to it; nothing when not registered.
    void removeConstraint(Constraint* constraint);
    // One physics step of every registered system and constraint (dt capped
    // at the fixed step).
    void updateWorld(float dt);
    OwnedPtrList<ParticleSystem> particleSystems;
    OwnedPtrList<Constraint> constraints;  // owned once left at shut-down

    // ---- screen states ----
    void switchState(int index);
    ScreenState* currentState() const;
    ScreenState* state(int index) const;
    std::unique_ptr<ScreenState> states[kStateCount];
    int currentStateIndex = kStartupState;

    // ---- menus ----
    void buildMenus();
    Menu* menu(int index) const;
    bool isModalMenuOpen() const;
    bool isBlockingMenuOpen() const;
    // Offers an input event to the menus from the topmost down; true when one
    // used it.
    bool offerToMenus(const InputEvent& event);
    // A motion event at the pointer offered to the menus, so that they
    // recompute which control is hovered.
    void offerPointerMotion();
    void setMenuButtonEnabled(bool on);
    void updateMenuButton();
    std::unique_ptr<Menu> menus[kMenuCount];
    MenuWidgets widgets;
    int helpPageIndex = 0;
    // The archive's texts "STR_help" (the help menu's name) and "STR_ok" (the
    // label of the name dialogs): menus keep the pointers, so the texts live
    // as long as the Game.
    String helpMenuName;
    String okLabel;

    // ---- the frame: update, drawing and input ----
    void frame(float dt) override;
    void update(float dt);
    void draw();
    void drawScene(Canvas& canvas);
    // The scene drawn once into the back buffer, darkened: the frozen picture
    // behind a blocking dialog ("modal menu enters").
    void freezeScene();
    void handleKey(InputEvent& event);
    bool isPlayable() const;
    std::unique_ptr<AlphaSurfaceSprite> cursors[kCursorCount];
    int cursorIndex = kUprightQuill;
    std::unique_ptr<ContinuousSparkle> mouseSparkle;
    std::unique_ptr<PlayLevel> menuBackdrop;
    bool menuRequested = false;
    std::unique_ptr<AlphaSurfaceSprite> lifeIcon;
    std::unique_ptr<AlphaSurfaceSprite> lifePlusIcon;

    // ---- named events ----
    bool handleEvent(const String& name) override;

    // ---- levels ----
    int regionIndex(const String& name) override;
    PlayLevel* currentLevel() const;
    // Level `index` of a mode's list, or null.
    PlayLevel* level(int levelMode, int index) const;
    int levelCount(int levelMode) const;
    int highestLevel(int levelMode) const;
    bool isLastLevel() const;
    // The level and mode last chosen to start, and the level to play next.
    void noteLevelStart(int index);
    void newGame();
    void setMode(int m);
    void selectLevel(int index);
    void setHighestLevel(int index);
    // A won level raises the mode's highest level only when it was the
    // highest.
    void raiseHighestLevel();
    void startLevel(int index);
    void levelWon();
    void replayLevel();
    void updateLevelClock(float dt);
    int currentLevelIndex = 0;
    int levelToPlay = 0;
    int highestLevels[kModeCount] = {0, 0};
    LevelList levels[kModeCount];
    int levelStartLives = kStartLives;
    int levelStartScore = 0;
    bool gameWon = false;
    int mode = 0;
    int region = 0;
    Playfield* currentPlayfield = nullptr;  // owned by the App part
    float levelClock = 0.0f;
    bool levelClockRunning = false;
    int lastStartedLevel = -1;
    int lastStartedMode = 0;

    // ---- the attract preview ----
    void setPreviewLevel(int slot, int levelMode, int levelIndex) override;
    void nextPreviewLevel();
    // The first preview entry at or after `from` that names a level of a
    // loaded list; kPreviewEntries when none is left. Entries no level file
    // filled are passed over, also by the first one the attract sequence
    // shows.
    int findPreviewEntry(int from) const;
    bool isPreviewFilled(int entry) const;
    PreviewEntry previewList[kPreviewEntries];
    int previewCursor = 0;

    // ---- scoring, lives and level results ----
    void addScore(int points) override;
    int score() override { return currentScore; }
    void addLives(int count) override;
    int lives() override { return livesLeft; }
    int gemsLeft() const;
    int blocksLeft() const;
    void recordAceTime();
    void recordAllGems();
    // Result flags (beat-ace, all-gems) of a level of a mode; out of range
    // reads false and writes nothing.
    bool levelFlag(int block, int levelMode, int index) const;
    void setLevelFlag(int block, int levelMode, int index, bool on);
    uint8_t levelFlags[4 * kFlagsPerBlock] = {};
    int currentScore = 0;
    int livesLeft = kStartLives;

    // The level line under the play field, "第%d关:%s" with index + 1 and
    // the level's first text line, and where its left edge goes: centred on
    // the width the font draws it (not on the 10-pixel estimate, which is
    // short by 6 pixels for each digit or colon).
    static void levelLine(int index, const PlayLevel* shown, String& out);
    static int levelLineLeft(const BitmapFont& font, const char* text);
    static constexpr int kLevelLineCentreX = 410;
    static constexpr int kLevelLineTop = 454;

    // ---- the map ----
    bool handleHoverEvent(const String& action) override;
    bool handleLeaveEvent(const String& action) override;
    void refreshMapNodes();
    // "第%d关" with index + 1 (GBK) in both modes; empty for any other mode.
    void levelCaption(int index, String& out) const;
    // Whether map node i belongs to map page `page` (0: levels 1 to 52).
    static bool isNodeOnPage(int page, int node);
    void showMapForSelection(int m);
    void showMapProgress();
    // Page 0 (levels 1 to 52) or 1: its picture and buttons, then the nodes.
    void showMapPage(int page);
    String mapCaption;
    int mapPage = 0;

    // ---- the scroll and its wipes ----
    int currentScrollTheme() const;
    void hideScrollThemes();
    int scrollOffset() const;
    void shiftScroll(int dy);
    void setWipeClip(int x, int y, int w, int h);
    void startScrollWipe(int kind);
    void showScrollTheme(int theme);
    int wipeKind = kWipeDone;
    Rect wipeClip;

    // ---- hints ----
    bool isTooltipSeen(int index) override;
    void showTooltip(int page) override;
    // The player closes the hint: the next page asked for while it was up
    // takes its place, or the Tooltip menu slides out.
    void closeTooltip();
    uint32_t tooltipSeen = 0;
    // Hint pages asked for while another was up, oldest first; none is
    // marked seen before it is shown.
    std::vector<int> tooltipQueue;

    // ---- high scores and the score upload ----
    // The end-of-level or end-of-game movie, its hiding, and the way back
    // from the upload questions.
    void showEndMovie();
    void hideMovie();
    void leaveUpload();
    // The score-upload exchange with the portal shell, once per step.
    void runShellTransaction();
    SurfacePtr lastSignature;
    int stateAfterUpload = 0;
    int highScorePage = 0;
    int transactionKind = 0;
    int transactionState = 0;

    // ---- saved settings and progress ----
    // Saved values: high scores, highest levels, hints seen, level flags.
    void loadSettings();
    // The saved volumes (64 when absent or unreadable) handed to the sounds.
    void loadVolumes();
    // Every value this run keeps, in the order they are written; false when
    // any could not be.
    bool saveSettings();
    // What shut-down keeps: both tables' signature pictures, then the
    // saved settings. Each file is replaced whole or not at all; what could
    // not be saved is told in one line on stderr.
    void saveProgressAndPictures();
    // A flag value ("1|0|1") into a block of flags of a mode, and back over
    // the mode's level count.
    void readLevelFlags(int block, int levelMode, const String& text);
    void writeLevelFlags(int block, int levelMode, String& out) const;
    RegistrySettings settings;

private:
    // ---- the object ----
    void deleteLoadedObjects();
    // States, menus, levels, the play field and the physics lists.
    void deletePlayObjects();

    // ---- the frame ----
    // Pulls the sparkle toward the pointer and runs its physics step.
    void updateSparkle(float dt);
    // The night sky behind the menus runs on the main menu and in wipes.
    bool menuBackdropRuns() const;
    void updatePointer();
    void dispatchInput();
    void dispatchEvent(InputEvent& event);
    void drawPointer(Canvas& canvas);
    void drawScore(Canvas& canvas);
    void drawPlayTexts(Canvas& canvas, int id);
    void cacheBackdrop(Canvas& canvas);
    void restoreDirtyRects();

    // ---- levels ----
    // Effects cleared, sounds stopped, play stopped: the common start of
    // every change of level.
    void stopLevelActivity();

    // ---- the map ----
    void setMapCaption(int number, const PlayLevel* shown);
    void clearMapCaption();

    // ---- the scroll and its wipes ----
    void endScrollWipes();
    void slideOutWipe();

    // ---- private state ----
    ArchiveChain* ownedArchive_ = nullptr;
    // Whether each mode's high scores were saved, as loadSettings read it:
    // the tables' pictures then come from the user's folder, else from the
    // defaults.
    bool scoresSaved_[kModeCount] = {false, false};
    // "level complete" went out for the level being played.
    bool levelCompleteSent_ = false;
    // The Game's side of the play interface (the physics lists, the current
    // level and its clock) for the play field.
    std::unique_ptr<GamePlayHost> playHost_;
    // The upload exchange with the portal shell, made on its first step.
    std::unique_ptr<GameShellHost> shellHost_;
    std::unique_ptr<ShellTransaction> transaction_;
};
