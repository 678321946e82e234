/*
 * Times a state and records its predecessor.
 */
#include "world/state.h"

State::~State() = default;

void State::enter(State* previousState) {
    seconds = 0.0f;
    // Re-entry would otherwise leave the state pointing at itself.
    if (previousState != this)
        previous = previousState;
}

void State::leave() {}

void State::update(float dt) {
    seconds += dt;
}
