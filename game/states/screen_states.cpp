/*
 * Drives the game's screens: entering a state sets up its level, menus, wipe and music, and its
 * update waits for time to pass before handing over through switchState. Changes with a wipe pass
 * through one of two in-between states, whose target is set before they are entered and which
 * switch to it when the wipe time is over. A chosen level goes from the map to level start and
 * then to play. State objects are used again on later visits, so enter has to reset whatever the
 * last visit left behind.
 */
#include "game/states/screen_states.h"

#include "engine/app.h"
#include "engine/core/random.h"
#include "engine/files/asked_name.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_slot.h"
#include "engine/text/text_label.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "world/effects/play_effects.h"
#include "world/effects/popup.h"
#include "world/play/playfield.h"

#include <SDL.h>

namespace {

// The names this file asks for in the game's lists.
const AskedName kBigFanfareSound(AskedName::kSound, "bigFanfare");
const AskedName kMusicFanfareSound(AskedName::kSound, "musicFanfare");
const AskedName kMusicHappySound(AskedName::kSound, "musicHappy");
const AskedName kMusicMenuSound(AskedName::kSound, "musicMenu");
const AskedName kScrollSound(AskedName::kSound, "scroll");
const AskedName kSparkleSpout(AskedName::kSpout, "sparkle");

// Starts the music looped unless it already plays.
void keepMusic(const char* name) {
    // Two screens that ask for the same music let it run on across the change. Paused or different
    // music is started from the beginning of playMusic's loop.
    SoundManager* sounds = SoundManager::instance();
    if (sounds->currentMusic().equals(name) && sounds->isMusicPlaying())
        return;
    sounds->playMusic(name, true);
}

void playOnce(const char* name) {
    SoundManager::instance()->playSound(name, 0);
}

// The tally and the trophy wait a little longer for their fanfare in normal
// mode than in breakout mode.
float fanfareDelay(const Game& game) {
    return game.mode == 1 ? 0.5f : 1.5f;
}

void updatePlayEffects(Game& game, float dt) {
    // There may be no play field, in which case nothing is updated.
    if (PlayfieldBase* field = game.playfield())
        field->effectLayer()->update(dt);
}

// One step of a running level: its clock, its obstacles, the physics and the
// play field.
void stepLevel(Game& game, float dt) {
    // Shared by the play and demo states, so both advance a level in the same order. The level and
    // the field are looked up separately and either may be absent.
    game.updateLevelClock(dt);
    if (PlayLevel* level = game.currentLevel())
        level->update(dt);
    game.updateWorld(dt);
    if (PlayfieldBase* field = game.playfield())
        field->update(dt);
}

}  // namespace

bool stateShowsPlayfield(Game& game, int index) {
    // An index without a state counts as not showing the play field.
    ScreenState* other = game.state(index);
    return other ? other->showsPlayfield() : false;
}

// ---- 0 ----

StartupState::StartupState(Game& game) : ScreenState(game, Game::kStartupState, Game::kNoMenu) {}

// Leaves for the main menu at its first update, without waiting for any time to pass.
void StartupState::update(float dt) {
    ScreenState::update(dt);
    game.switchState(Game::kMainMenuState);
}

// ---- 1 ----

MainMenuState::MainMenuState(Game& game)
    : ScreenState(game, Game::kMainMenuState, Game::kModeMenu) {}

// Coming back to the main menu always sets up a new game, so progress within the last one must be
// dealt with before this state is entered.
void MainMenuState::enter(State* previousState) {
    ScreenState::enter(previousState);
    game.newGame();
    game.hideScrollThemes();
    keepMusic(kMusicMenuSound);
}

// ---- 2, 4 ----

MapChooseState::MapChooseState(Game& game, int index, int levelMode)
    : ScreenState(game, index, Game::kMapMenu), levelMode_(levelMode) {}

void MapChooseState::enter(State* previousState) {
    ScreenState::enter(previousState);
    game.showMapForSelection(levelMode_);
}

// ---- 3, 5 ----

MapShowState::MapShowState(Game& game, int index) : ScreenState(game, index, Game::kMapMenu) {}

void MapShowState::enter(State* previousState) {
    ScreenState::enter(previousState);
    // The level is selected before the play field is reset, so that the reset happens with the new
    // level in place.
    game.selectLevel(game.levelToPlay);
    if (PlayfieldBase* field = game.playfield())
        field->resetPlay();
    game.showMapProgress();
}

void MapShowState::update(float dt) {
    ScreenState::update(dt);
    if (seconds > kShowSeconds) {
        // The target is set before the switch, since the transition state keeps the one from its
        // last use until someone changes it. The state is not checked for null, so the table must
        // contain it.
        game.state(Game::kSnapshotTransitionState)->target = Game::kLevelStartState;
        game.switchState(Game::kSnapshotTransitionState);
    }
}

// ---- 6 ----

DelayedSwitchState::DelayedSwitchState(Game& game)
    : ScreenState(game, Game::kDelayedSwitchState, Game::kNoMenu) {}

// The target must already be set on entry, because the choice about the music depends on it.
void DelayedSwitchState::enter(State* previousState) {
    ScreenState::enter(previousState);
    // This state has no menu of its own, so the base class slides nothing in and the wipe menu has
    // to be started by hand.
    if (Menu* wipe = game.menu(Game::kScrollWipeMenu))
        wipe->setState(Menu::kSlidingIn);
    // Taken over from the screen being left, so the play field does not appear or vanish while the
    // wipe is still closing.
    playfieldShown_ = stateShowsPlayfield(game, previousIndex);
    game.startScrollWipe(Game::kWipeRollIn);
    // On the way to the high scores the music plays on; for other targets it is paused.
    if (target != Game::kHighScoresState)
        SoundManager::instance()->pauseMusic();
}

void DelayedSwitchState::update(float dt) {
    ScreenState::update(dt);
    if (seconds > kWipeSeconds) {
        // The fields of this state are still in use around the switch, so switchState must not
        // destroy the state being left.
        game.switchState(target);
        game.startScrollWipe(Game::kWipeOpen);
    }
}

// ---- 7 ----

SnapshotTransitionState::SnapshotTransitionState(Game& game)
    : ScreenState(game, Game::kSnapshotTransitionState, Game::kNoMenu) {}

// Draws the old screen's menu and state into an off-screen picture, which draw() then shows
// through the wipe's clip in place of the live screen.
void SnapshotTransitionState::enter(State* previousState) {
    ScreenState::enter(previousState);
    SDL_Surface* screen = game.screen();
    // Made once and kept for later transitions. SDL_DisplayFormatAlpha returns a new surface with
    // an alpha channel, which the transparent fill below needs.
    if (!snapshot_ && screen)
        snapshot_.reset(SDL_DisplayFormatAlpha(screen));
    if (snapshot_) {
        // Wipes out both the copied screen and anything from an earlier transition. Alpha 0 leaves
        // every pixel see-through until the menu and the old state are drawn over it.
        SDL_FillRect(snapshot_.get(), nullptr, SDL_MapRGBA(snapshot_->format, 0, 0, 0, 0));
        Canvas canvas(snapshot_.get());
        // Relies on the four map states having neighbouring numbers, 2 to 5. A state numbered in
        // between would be treated as a map.
        const bool fromMap = previousIndex >= Game::kMapChooseNormalState &&
                             previousIndex <= Game::kMapShowBreakoutState;
        // The map's menu is already on its way out; it is drawn as it stood.
        if (fromMap)
            if (Menu* map = game.menu(Game::kMapMenu)) {
                map->setState(Menu::kShown);
                map->draw(canvas);
                // Hidden at once instead of sliding out, because the snapshot now stands in for
                // it; draw() shows nothing until this menu is hidden.
                map->setState(Menu::kHidden);
            }
        // The old state adds its own drawing on top of the menu.
        if (ScreenState* old = game.state(previousIndex))
            old->draw(canvas);
    }
    if (Menu* wipe = game.menu(Game::kScrollWipeMenu))
        wipe->setState(Menu::kSlidingIn);
    playfieldShown_ = stateShowsPlayfield(game, previousIndex);
    game.startScrollWipe(Game::kWipeClose);
    // The menu music is left running, so that a return to the main menu can carry on with it
    // through keepMusic.
    if (!SoundManager::instance()->currentMusic().equals(kMusicMenuSound))
        SoundManager::instance()->pauseMusic();
}

void SnapshotTransitionState::update(float dt) {
    ScreenState::update(dt);
    if (seconds <= kTransitionSeconds)
        return;
    game.switchState(target);
    // Still this state's own target, read after the switch. The main menu rolls the scroll out,
    // the big fanfare ends the wipe at once, and other targets open it.
    if (target == Game::kMainMenuState) {
        game.startScrollWipe(Game::kWipeRollOut);
        keepMusic(kMusicMenuSound);
    } else if (target == Game::kBigFanfareState) {
        game.startScrollWipe(Game::kWipeDone);
    } else {
        game.startScrollWipe(Game::kWipeOpen);
    }
}

void SnapshotTransitionState::draw(Canvas& canvas) {
    Menu* map = game.menu(Game::kMapMenu);
    // While the live map menu is still to be seen, drawing the snapshot as well would show it
    // twice.
    if (!snapshot_ || (map && map->state != Menu::kHidden))
        return;
    constexpr int kLeft = 180;
    AlphaSurfaceSprite piece;
    piece.surface = snapshot_.get();
    piece.centred = false;
    // The piece is cut from the same place where it is drawn, so the picture stands still while
    // the clip moves over it. A clip at y 100 with height 200 takes rows 100 to 300 and puts them
    // at y 100. Columns left of kLeft are left out.
    piece.setSourceRect(kLeft, App::kScreenWidth, game.wipeClip.y,
                        game.wipeClip.y + game.wipeClip.h);
    piece.x = kLeft;
    piece.y = game.wipeClip.y;
    piece.draw(canvas);
}

// ---- 8 ----

LevelStartState::LevelStartState(Game& game)
    : ScreenState(game, Game::kLevelStartState, Game::kNoMenu) {}

// Selects and resets the level itself and does not count on the map state having done so.
void LevelStartState::enter(State* previousState) {
    ScreenState::enter(previousState);
    game.selectLevel(game.levelToPlay);
    if (PlayfieldBase* field = game.playfield())
        field->resetPlay();
    playOnce(kScrollSound);
    PlayLevel* level = game.currentLevel();
    const char* music = level ? level->music.c_str() : "";
    // A level that names no music, or no level at all, gets the happy music.
    keepMusic(music[0] ? music : kMusicHappySound);
}

void LevelStartState::update(float dt) {
    ScreenState::update(dt);
    // Waits while a modal menu is open and until some time has been counted in this state.
    if (game.isModalMenuOpen() || seconds <= 0.0f)
        return;
    if (PlayfieldBase* field = game.playfield()) {
        // Reset once more directly before the start, so play begins from a fresh field however
        // long a modal menu held it up.
        field->resetPlay();
        field->startPlay();
    }
    game.switchState(Game::kPlayState);
    game.setMenuButtonEnabled(true);
}

// ---- 9 ----

PlayState::PlayState(Game& game) : ScreenState(game, Game::kPlayState, Game::kNoMenu) {}

void PlayState::enter(State* previousState) {
    ScreenState::enter(previousState);
    // Shifting by the negative offset brings the scroll back to zero: an offset of 30 is shifted
    // by -30.
    game.shiftScroll(-game.scrollOffset());
}

void PlayState::update(float dt) {
    ScreenState::update(dt);
    // A modal menu halts the whole level step, clock included, while the base update goes on.
    if (!game.isModalMenuOpen())
        stepLevel(game, dt);
}

// ---- menu-only states ----

MenuOnlyState::MenuOnlyState(Game& game, int index, int menuIndex, bool playfieldShown)
    : ScreenState(game, index, menuIndex), playfieldShown_(playfieldShown) {}

// ---- 11 ----

FanfareState::FanfareState(Game& game) : ScreenState(game, Game::kFanfareState, Game::kNoMenu) {}

void FanfareState::enter(State* previousState) {
    ScreenState::enter(previousState);
    SoundManager::instance()->pauseMusic();
    SoundManager::instance()->stopMusic();
    // After the last level the results menu stays away.
    if (!game.isLastLevel())
        if (Menu* results = game.menu(Game::kLevelResultsMenu))
            results->setState(Menu::kSlidingIn);
    // Cleared on each entry, or the fanfare would stay silent from the second level on.
    fanfarePlayed = false;
    PlayLevel* level = game.currentLevel();
    if (game.mode == 0)
        game.addScore(kNormalBonus);
    // The two bonuses add up: normal mode gives kNormalBonus and, if quick enough, kAceBonus too,
    // while breakout mode can only earn the second. A clock exactly at the ace time is not quick
    // enough.
    if (level && game.levelClock < static_cast<float>(level->aceTime))
        game.addScore(kAceBonus);
    if (level) {
        // Each gap is the line's number times its height and spacing, so the
        // lines spread further apart as they go down.
        int y = kCaptionTop;
        for (size_t i = 0; i < level->outroTexts.size(); ++i) {
            TextLabel* label = new TextLabel;
            label->setText(level->outroTexts[i]->c_str(), kFontLatinPop);
            // With a label height of 20 and a gap of 5, the second line lies 25 below the first
            // and the third 50 below the second, at offsets 0, 25 and 75.
            if (i > 0)
                y += static_cast<int>(i) * (label->height() + kCaptionGap);
            Popup* caption = new Popup(kCaptionSeconds, kCaptionX, y);
            caption->accelerated = true;
            caption->fade = false;
            caption->delay = kCaptionDelay;
            caption->acceleration = Vec2(0.0f, kCaptionRise);
            // The label goes to the caption and the caption to the effect layer; neither is
            // deleted here.
            caption->setLabel(label);
            game.effectLayer()->addEffect(caption);
        }
    }
    if (PlayfieldBase* field = game.playfield())
        startSpout(kSparkleSpout, IntPoint(499, 5), field->effectLayer());
    game.raiseHighestLevel();
}

void FanfareState::update(float dt) {
    ScreenState::update(dt);
    // The time condition stays true once reached, so the flag is what keeps the sound from
    // starting again at each update.
    if (seconds > fanfareDelay(game) && !fanfarePlayed) {
        playOnce(kMusicFanfareSound);
        fanfarePlayed = true;
    }
    // Only the effects move on; the level, its clock and the physics stand still during the
    // fanfare.
    updatePlayEffects(game, dt);
}

// ---- 15 ----

DemoState::DemoState(Game& game) : ScreenState(game, Game::kDemoState, Game::kNoMenu) {}

void DemoState::enter(State* previousState) {
    ScreenState::enter(previousState);
    if (PlayLevel* level = game.currentLevel())
        level->active = true;
    // Measured on the game clock, so the first level gets its full showing time from the moment of
    // entry.
    lastSwitch = game.clock;
    if (PlayfieldBase* field = game.playfield()) {
        field->resetPlay();
        field->startDemo();
    }
}

void DemoState::update(float dt) {
    ScreenState::update(dt);
    stepLevel(game, dt);
    PlayLevel* level = game.currentLevel();
    // Monsters need longer to show what they do.
    const float shown = level && level->entityCount() > 0 ? kEntitySeconds : kPlainSeconds;
    // The switch time is noted before the next level is chosen, and its showing time is counted
    // from there.
    if (game.clock - lastSwitch > shown) {
        lastSwitch = game.clock;
        game.nextPreviewLevel();
    }
}

// ---- 16 ----

BigFanfareState::BigFanfareState(Game& game)
    : ScreenState(game, Game::kBigFanfareState, Game::kTrophyMenu) {}

// The list holds plain pointers made with new, so the mortars have to be deleted explicitly.
BigFanfareState::~BigFanfareState() {
    fireworks.deleteAll();
}

void BigFanfareState::enter(State* previousState) {
    ScreenState::enter(previousState);
    game.hideScrollThemes();
    SoundManager::instance()->pauseMusic();
    fanfarePlayed = false;
    // Compared with the game clock, which is not reset here: once the clock has passed the launch
    // interval, the first mortar can go up as soon as the launch window opens.
    lastLaunch = 0.0f;
    // Mortars still in flight when the screen was last left would otherwise carry on here.
    fireworks.deleteAll();
    game.raiseHighestLevel();
}

void BigFanfareState::update(float dt) {
    ScreenState::update(dt);
    if (seconds > fanfareDelay(game) && !fanfarePlayed) {
        playOnce(kBigFanfareSound);
        fanfarePlayed = true;
    }
    updatePlayEffects(game, dt);
    // The loop has no step of its own because a removal fills the gap with another mortar. Of
    // three, if the first is finished, the last takes index 0 and index 0 is looked at again.
    for (int i = 0; i < fireworks.size();) {
        Mortar* mortar = fireworks.at(i);
        mortar->update(dt);
        if (mortar->isFinished()) {
            delete mortar;
            fireworks.removeSwap(i);  // the moved one is looked at next
            continue;
        }
        ++i;
    }
    // Launches need the time window, the interval since the last one and a free place, all at
    // once. Mortars already in flight are still updated after the window closes.
    if (seconds > kLaunchStart && seconds < kLaunchEnd &&
        game.clock - lastLaunch > kLaunchInterval && fireworks.size() < kMaxFireworks) {
        lastLaunch = game.clock;
        fireworks.push(new Mortar(randomInt(5, 10)));
    }
}

void BigFanfareState::draw(Canvas& canvas) {
    for (int i = 0; i < fireworks.size(); ++i)
        fireworks.at(i)->draw(canvas);
}

// ---- the table ----

std::unique_ptr<ScreenState> makeScreenState(Game& game, int index) {
    // Stays null for an index without a case, and the caller gets an empty pointer.
    ScreenState* made = nullptr;
    switch (index) {
        case Game::kStartupState:
            made = new StartupState(game);
            break;
        case Game::kMainMenuState:
            made = new MainMenuState(game);
            break;
        case Game::kMapChooseNormalState:
            // The last argument is the level mode whose map is offered: 0 for normal here, 1 for
            // breakout below.
            made = new MapChooseState(game, index, 0);
            break;
        case Game::kMapShowNormalState:
            // Takes no mode, since it shows the level already chosen in levelToPlay.
            made = new MapShowState(game, index);
            break;
        case Game::kMapChooseBreakoutState:
            made = new MapChooseState(game, index, 1);
            break;
        case Game::kMapShowBreakoutState:
            made = new MapShowState(game, index);
            break;
        case Game::kDelayedSwitchState:
            made = new DelayedSwitchState(game);
            break;
        case Game::kSnapshotTransitionState:
            made = new SnapshotTransitionState(game);
            break;
        case Game::kLevelStartState:
            made = new LevelStartState(game);
            break;
        case Game::kPlayState:
            made = new PlayState(game);
            break;
        case Game::kPauseState:
            // The last argument says whether the play field is shown with the menu: pause, game
            // over and the editor keep it, while the score and login screens do not.
            made = new MenuOnlyState(game, index, Game::kPauseMenu, true);
            break;
        case Game::kFanfareState:
            made = new FanfareState(game);
            break;
        case Game::kGameOverState:
            made = new MenuOnlyState(game, index, Game::kGameOverMenu, true);
            break;
        case Game::kUploadScoreState:
            made = new MenuOnlyState(game, index, Game::kUploadScoreMenu, false);
            break;
        case Game::kHighScoresState:
            made = new MenuOnlyState(game, index, Game::kHighScoresMenu, false);
            break;
        case Game::kDemoState:
            made = new DemoState(game);
            break;
        case Game::kBigFanfareState:
            made = new BigFanfareState(game);
            break;
        case Game::kEditorState:
            made = new MenuOnlyState(game, index, Game::kEditorMenu, true);
            break;
        case Game::kUploadScoreAltState:
            made = new MenuOnlyState(game, index, Game::kUploadScoreAltMenu, false);
            break;
        case Game::kLoginNoticeState:
            made = new MenuOnlyState(game, index, Game::kLoginNoticeMenu, false);
            break;
        default:
            break;
    }
    // Ownership passes to the caller here; until this point the new state is held by a plain
    // pointer.
    return std::unique_ptr<ScreenState>(made);
}
