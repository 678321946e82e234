#pragma once
// The twenty screen states: main menu, map, the transitions, level start,
// play, pause, the level tally, game over, the upload questions, the trophy
// with fireworks and the attract preview.

#include "engine/core/ptr_list.h"
#include "engine/gfx/surface_ptr.h"
#include "game/states/screen_state.h"

#include <memory>

class Mortar;

// Makes state `index` (0 to 19) of the game, with its menu and initial values.
std::unique_ptr<ScreenState> makeScreenState(Game& game, int index);

// The play field flag of state `index` of the game; false for an index of 20
// or more (no such state).
bool stateShowsPlayfield(Game& game, int index);

// 0: its first update switches to the main menu.
class StartupState : public ScreenState {
public:
    explicit StartupState(Game& game);
    void update(float dt) override;
};

// 1: the main menu.
class MainMenuState : public ScreenState {
public:
    explicit MainMenuState(Game& game);
    void enter(State* previousState) override;
};

// 2 and 4: the map for choosing a level (normal and breakout mode).
class MapChooseState : public ScreenState {
public:
    MapChooseState(Game& game, int index, int levelMode);
    void enter(State* previousState) override;

private:
    int levelMode_;
};

// 3 and 5: the map showing the level about to be played, for 3 seconds.
class MapShowState : public ScreenState {
public:
    static constexpr float kShowSeconds = 3.0f;
    MapShowState(Game& game, int index);
    void enter(State* previousState) override;
    void update(float dt) override;
};

// 6: the scroll wipe, then `target`.
class DelayedSwitchState : public ScreenState {
public:
    static constexpr float kWipeSeconds = 0.8f;
    explicit DelayedSwitchState(Game& game);
    void enter(State* previousState) override;
    void update(float dt) override;
    bool showsPlayfield() override { return playfieldShown_; }

private:
    bool playfieldShown_ = false;
};

// 7: a snapshot of the old screen held still under the wipe, then `target`.
class SnapshotTransitionState : public ScreenState {
public:
    static constexpr float kTransitionSeconds = 1.5f;
    explicit SnapshotTransitionState(Game& game);
    void enter(State* previousState) override;
    void update(float dt) override;
    void draw(Canvas& canvas) override;
    bool showsPlayfield() override { return playfieldShown_; }

    SDL_Surface* snapshot() const { return snapshot_.get(); }

private:
    SurfacePtr snapshot_;
    bool playfieldShown_ = false;
};

// 8: the level start: the scroll sound and the level's music, then play.
class LevelStartState : public ScreenState {
public:
    explicit LevelStartState(Game& game);
    void enter(State* previousState) override;
    void update(float dt) override;
    bool showsPlayfield() override { return true; }
};

// 9: play.
class PlayState : public ScreenState {
public:
    explicit PlayState(Game& game);
    void enter(State* previousState) override;
    void update(float dt) override;
    bool showsPlayfield() override { return true; }
};

// 10, 12 and the states whose menu is all they have.
class MenuOnlyState : public ScreenState {
public:
    MenuOnlyState(Game& game, int index, int menuIndex, bool playfieldShown);
    bool showsPlayfield() override { return playfieldShown_; }

private:
    bool playfieldShown_;
};

// 11: the tally after a won level: bonuses, rising captions, the fanfare.
class FanfareState : public ScreenState {
public:
    static constexpr int kNormalBonus = 500;
    static constexpr int kAceBonus = 250;
    static constexpr int kCaptionX = 420;
    static constexpr int kCaptionTop = 180;
    static constexpr int kCaptionGap = 4;
    static constexpr float kCaptionSeconds = 8.0f;
    static constexpr float kCaptionDelay = 2.0f;
    static constexpr float kCaptionRise = -100.0f;
    explicit FanfareState(Game& game);
    void enter(State* previousState) override;
    void update(float dt) override;
    bool showsPlayfield() override { return true; }

    bool fanfarePlayed = false;
};

// 15: the attract preview of level demos.
class DemoState : public ScreenState {
public:
    static constexpr float kEntitySeconds = 4.0f;
    static constexpr float kPlainSeconds = 1.2f;
    explicit DemoState(Game& game);
    void enter(State* previousState) override;
    void update(float dt) override;
    bool showsPlayfield() override { return true; }

    float lastSwitch = 0.0f;  // the App's clock at the last preview switch
};

// 16: the trophy after the last level, with fireworks.
class BigFanfareState : public ScreenState {
public:
    static constexpr int kMaxFireworks = 5;
    static constexpr float kLaunchStart = 0.5f;
    static constexpr float kLaunchEnd = 12.5f;
    static constexpr float kLaunchInterval = 1.0f;
    explicit BigFanfareState(Game& game);
    ~BigFanfareState() override;
    void enter(State* previousState) override;
    void update(float dt) override;
    void draw(Canvas& canvas) override;

    bool fanfarePlayed = false;
    OwnedPtrList<Mortar> fireworks;
    float lastLaunch = 0.0f;  // the App's clock at the last launch
};
