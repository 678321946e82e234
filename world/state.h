#pragma once
// The small state base shared by the game's screen states and the monsters'
// own state machines.

class State {
public:
    State() = default;
    virtual ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual int id() = 0;
    // Restarts the clock and remembers where it came from (entering from
    // itself keeps the earlier one).
    virtual void enter(State* previousState);
    virtual void leave();
    virtual void update(float dt);

    State* previous = nullptr;
    float seconds = 0.0f;  // since the state was entered
};
