#pragma once
// The goals of lone clicks on the waiting balls whenever they come: on
// every level, each of the two diagonals a click sends a ball up, the
// first ball clicked after a wait, the second as soon as it waits and the
// third after a wait (each ball left alone until it is lost, as a player
// who lets it go). No ball is lost within 3 seconds of its click, within 5
// on the first levels of a mode.

#include <string>

#include "tests/support/play/auto_player.h"
#include "tests/support/play/difficulty.h"

constexpr float kLongestClickWait = 5.0f;  // seconds a ball may wait for its click
constexpr int kLongestClickWaitSteps = stepsIn(kLongestClickWait);
constexpr int kClickedBallSafeSteps = stepsIn(3);
constexpr int kFirstLevelsClickedBallSafeSteps = stepsIn(5);

// The steps a ball of the mode's level clicked must live.
inline int clickedBallSafeSteps(int level) {
    return level < kFirstLevels ? kFirstLevelsClickedBallSafeSteps : kClickedBallSafeSteps;
}

// The clicks of one level at its source's world seed, both diagonals.
struct ClickTimingCheck {
    std::string faults;  // one clause per ball lost too soon; empty when none
    int clicks = 0;      // balls clicked in all
    int newBalls = 0;    // of them new balls after a lost one
};
// Plays both diagonals: the first ball after firstWait steps, the second at
// once, the third after laterWait steps.
ClickTimingCheck checkClickTiming(const AutoPlaySource& source, int level, int firstWait,
                                  int laterWait);
