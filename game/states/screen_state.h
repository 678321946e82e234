#pragma once
// The common shape of the game's twenty screen states: a state that may own a
// menu (slid in on enter, out on leave), draws a little of its own, and says
// whether the play field belongs to it.

#include "game/game.h"
#include "world/state.h"

class Canvas;

class ScreenState : public State {
public:
    // `target` and `previousIndex` at construction.
    static constexpr int kInitialTarget = Game::kPlayState;

    ScreenState(Game& game, int index, int menuIndex);

    int id() override { return index_; }
    // State::enter, then the state's menu slides in.
    void enter(State* previousState) override;
    // The state's menu slides out.
    void leave() override;
    virtual void draw(Canvas& canvas);
    virtual bool showsPlayfield() { return false; }

    bool hasMenu;
    int menuIndex;
    int target = kInitialTarget;
    int previousIndex = kInitialTarget;

protected:
    Game& game;

private:
    int index_;
};
