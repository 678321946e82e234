// The monsters' state switch: leave the old state, make the new one current,
// enter it with the old one as previous, then the monster's own entry
// actions, also when the state is the current one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world/monsters/monster.h"

namespace {

std::vector<std::string> journal;

class LoggedState : public MonsterState {
public:
    explicit LoggedState(int32_t stateId) : MonsterState(stateId) {}
    void enter(State* from) override {
        journal.push_back("enter " + std::to_string(stateId));
        MonsterState::enter(from);
    }
    void leave() override { journal.push_back("leave " + std::to_string(stateId)); }
};

class LoggedMonster : public Monster {
public:
    LoggedMonster() : Monster(nullptr, Vec2(), 3) {
        for (int i = 0; i < 3; ++i)
            states[i] = std::make_unique<LoggedState>(i);
    }
    using Monster::advanceState;

protected:
    void onEnter(int i) override {
        // The entry actions see the new state current, its clock restarted.
        journal.push_back("actions " + std::to_string(i) + " current " +
                          std::to_string(currentId()) + " at " +
                          std::to_string(static_cast<int>(seconds())));
    }
};

TEST(MonsterStateTest, IdsEqualIndexes) {
    LoggedMonster monster;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, monster.states[i]->id());
}

TEST(MonsterStateTest, SwitchOrderAndPrevious) {
    struct Case {
        const char* what;
        int from;
        int to;
        int expectedPrevious;  // index of the state remembered as previous
    };
    const Case cases[] = {
        {"to another state", 0, 2, 0},
        // Entering itself keeps the previous state it had.
        {"to the current state", 1, 1, 0},
    };
    for (const Case& c : cases) {
        LoggedMonster monster;
        monster.setState(0);
        monster.setState(c.from);
        monster.advanceState(4.0f);
        journal.clear();
        monster.setState(c.to);
        const std::vector<std::string> expected = {
            "leave " + std::to_string(c.from), "enter " + std::to_string(c.to),
            "actions " + std::to_string(c.to) + " current " + std::to_string(c.to) + " at 0"};
        EXPECT_EQ(expected, journal) << c.what;
        EXPECT_EQ(c.to, monster.state) << c.what;
        EXPECT_EQ(0.0f, monster.seconds()) << c.what;
        EXPECT_EQ(monster.states[c.expectedPrevious].get(), monster.currentState()->previous)
            << c.what;
    }
}

}  // namespace
