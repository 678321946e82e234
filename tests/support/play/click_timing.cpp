/*
 * Plays one level once for each diagonal, adds both plays to the same counts, and writes a clause
 * for each ball lost sooner after its click than the level allows.
 */
#include "tests/support/play/click_timing.h"

#include <cstdio>

namespace {

std::string seconds(int steps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", steps * App::kStep);
    return text;
}

}  // namespace

ClickTimingCheck checkClickTiming(const AutoPlaySource& source, int level, int firstWait,
                                  int laterWait) {
    ClickTimingCheck check;
    const int safe = clickedBallSafeSteps(level);
    for (bool upRight : {false, true}) {
        ClickTimingPlan plan;
        plan.upRight = upRight;
        plan.waitSteps = {firstWait, 0, laterWait};
        const ClickTimingResult result = playClickTiming(source, plan);
        for (size_t b = 0; b < result.balls.size(); ++b) {
            const ClickedBall& ball = result.balls[b];
            ++check.clicks;
            // A play with three balls adds 3 to clicks but 2 to newBalls, as its first ball
            // follows no lost one.
            check.newBalls += b > 0;
            // A negative lostAfter is passed over, and so is a loss at exactly the safe step:
            // steps 0 to safe - 1 are faults.
            if (ball.lostAfter < 0 || ball.lostAfter >= safe)
                continue;
            check.faults += std::string(check.faults.empty() ? "" : "; ") +
                            (upRight ? "up-right" : "up-left") + " ball " + std::to_string(b + 1) +
                            " clicked after " + seconds(ball.waitSteps) + ": lost " +
                            seconds(ball.lostAfter) + " after its click" +
                            (ball.lostTo.empty() ? "" : " (" + ball.lostTo + ")");
        }
    }
    return check;
}
