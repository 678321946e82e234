// The state base shared by screen states and monster states.
#include <gtest/gtest.h>

#include "world/state.h"

namespace {

class NumberedState : public State {
public:
    explicit NumberedState(int n) : n_(n) {}
    int id() override { return n_; }

private:
    int n_;
};

TEST(StateTest, EnteringRestartsTheClockAndRemembersWhereItCameFrom) {
    NumberedState menu(1), play(9);
    play.update(0.5f);
    play.enter(&menu);
    EXPECT_EQ(play.seconds, 0.0f);
    EXPECT_EQ(play.previous, &menu);
    play.update(0.25f);
    play.update(0.25f);
    EXPECT_FLOAT_EQ(play.seconds, 0.5f);
    // Entered again from itself: the clock restarts, the way back stays.
    play.enter(&play);
    EXPECT_EQ(play.seconds, 0.0f);
    EXPECT_EQ(play.previous, &menu);
    play.leave();
    EXPECT_EQ(play.previous, &menu);
    EXPECT_EQ(play.id(), 9);
}

}  // namespace
