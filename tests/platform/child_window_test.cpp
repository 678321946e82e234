// Child windows, painting and timers of the window layer, on the headless
// back end and a fake clock.

#include "platform/clock.h"
#include "platform/window.h"
#include "tests/support/scoped_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::LParam;
using platform::LResult;
using platform::WindowHandle;
using platform::WParam;

// Holds what childProc received, in order of arrival and from any window of the class; tests clear
// it just before the step they want to watch.
std::vector<uint32_t> seen;
// Zero here refuses the window at the first creation message. createAnswer works the other way
// round: 0 accepts and -1 refuses.
LResult ncCreateAnswer = 1;
LResult createAnswer = 0;

// Records the message before answering it, so a refused creation still leaves its trace in seen.
// The two creation messages are answered here and do not reach defWindowProc; all others get the
// default handling.
LResult childProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    seen.push_back(message);
    if (message == platform::kMessageNcCreate)
        return ncCreateAnswer;
    if (message == platform::kMessageCreate)
        return createAnswer;
    return platform::defWindowProc(window, message, wParam, lParam);
}

// Timer ids in the order their procedure ran, one entry per call.
std::vector<uintptr_t> fired;
void timerProc(WindowHandle, uint32_t, uintptr_t id, uint32_t) {
    fired.push_back(id);
}

// Only the address counts: it is the instance under which the class is registered and later looked
// up.
const int kModule = 0;

class ChildWindows : public ::testing::Test {
protected:
    // The recording vectors and the two answers are globals that outlive a test, so each test
    // resets them here. The result of the registration is not checked, because a name already
    // registered for the same instance is refused, as the first test shows.
    void SetUp() override {
        seen.clear();
        fired.clear();
        ncCreateAnswer = 1;
        createAnswer = 0;
        parent = platform::createWindow(nullptr);
        platform::WindowClass windowClass;
        windowClass.name = "TestChild";
        windowClass.proc = childProc;
        windowClass.instance = &kModule;
        windowClass.background = 0x112233;
        platform::registerWindowClass(windowClass);
    }
    // Runs while the fake clock is still installed, since fixture members are destroyed only after
    // TearDown. One test destroys the parent itself, so this call can also receive a handle that
    // is already dead.
    void TearDown() override { platform::destroyWindow(parent); }
    // Rect takes edges, not a size: the defaults give left 5, top 6, right 45 and bottom 36.
    WindowHandle makeChild(int width = 40, int height = 30) {
        return platform::createChildWindow("TestChild", &kModule, parent,
                                           platform::Rect{5, 6, 5 + width, 6 + height}, nullptr);
    }
    // Must be declared before clockSlot: members are destroyed in reverse order, so the slot that
    // was given this clock's address goes first.
    platform::FakeClock clock{100};
    ScopedSlot<platform::Clock> clockSlot{platform::setClock, &clock};
    WindowHandle parent = 0;
};

}  // namespace

TEST_F(ChildWindows, CreationSendsItsMessagesOrIsRefused) {
    WindowHandle child = makeChild();
    ASSERT_NE(child, 0u);
    // No pumpMessages call comes before this, so the three messages are delivered directly, inside
    // createChildWindow.
    EXPECT_EQ(seen, (std::vector<uint32_t>{platform::kMessageNcCreate, platform::kMessageCreate,
                                           platform::kMessageSize}));
    // A new child starts hidden, which is why the paint test has to call showWindow first.
    EXPECT_FALSE(platform::isWindowVisible(child));
    seen.clear();
    platform::destroyWindow(child);
    EXPECT_EQ(seen, std::vector<uint32_t>{platform::kMessageDestroy});
    EXPECT_FALSE(platform::isLocalWindow(child));

    // A handle that was once valid, so that a stale parent is tried separately from the plain 0 of
    // the "no parent" row.
    WindowHandle dead = platform::createWindow(nullptr);
    platform::destroyWindow(dead);
    // Each row departs in one value from a creation that would succeed, so a refusal can only come
    // from that value.
    struct Case {
        const char* name;
        const char* className;
        WindowHandle parent;
        int width;
        LResult ncCreate;
        LResult create;
    } cases[] = {
        {"unknown class", "Nothing", parent, 40, 1, 0},
        {"dead parent", "TestChild", dead, 40, 1, 0},
        {"no parent", "TestChild", 0, 40, 1, 0},
        {"no width", "TestChild", parent, 0, 1, 0},
        {"refused at nc-create", "TestChild", parent, 40, 0, 0},
        {"refused at create", "TestChild", parent, 40, 1, -1},
    };
    for (const Case& c : cases) {
        ncCreateAnswer = c.ncCreate;
        createAnswer = c.create;
        EXPECT_EQ(platform::createChildWindow(c.className, &kModule, c.parent,
                                              platform::Rect{0, 0, c.width, 10}, nullptr),
                  0u)
            << c.name;
    }
    // Name and instance match the class from SetUp while the background is left unset; the clash
    // alone is enough for a refusal.
    platform::WindowClass again;
    again.name = "TestChild";
    again.proc = childProc;
    again.instance = &kModule;
    EXPECT_FALSE(platform::registerWindowClass(again));
}

TEST_F(ChildWindows, PaintComesWhenTheQueueIsEmptyAndErasesOnce) {
    WindowHandle child = makeChild();
    platform::showWindow(child, platform::ShowCommand::kShow);
    seen.clear();
    // The shown child already needs painting when this is posted, yet the posted message arrives
    // first: paint is produced only once the queue has run dry.
    platform::postMessage(child, platform::kMessageUser, 0, 0);
    platform::pumpMessages();
    EXPECT_EQ(seen, (std::vector<uint32_t>{platform::kMessageUser, platform::kMessagePaint,
                                           platform::kMessageEraseBackground}));
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::windowPixels(child, pixels, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(pixels.at(0), 0x112233u);
    seen.clear();
    platform::pumpMessages();  // valid now: nothing more
    EXPECT_TRUE(seen.empty());
    // The false asks for no erase, so paint comes alone this time. updateWindow delivers it at
    // once, without a pump.
    platform::invalidateRect(child, nullptr, false);
    platform::updateWindow(child);
    EXPECT_EQ(seen, std::vector<uint32_t>{platform::kMessagePaint});
    platform::destroyWindow(child);
}

TEST_F(ChildWindows, AMoveWithANewSizeSendsTheSize) {
    WindowHandle child = makeChild();
    seen.clear();
    // The position changes but the size stays 40 by 30, so no message is sent; the next move
    // changes the size as well.
    platform::moveWindow(child, 50, 60, 40, 30, false);
    EXPECT_TRUE(seen.empty());
    platform::moveWindow(child, 50, 60, 70, 20, false);
    EXPECT_EQ(seen, std::vector<uint32_t>{platform::kMessageSize});
    platform::Rect rect;
    ASSERT_TRUE(platform::windowRect(child, rect));
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.width(), 70);
    platform::destroyWindow(child);
}

TEST_F(ChildWindows, TimersFireOncePerPeriodAndStopWhenKilled) {
    WindowHandle child = makeChild();
    EXPECT_EQ(platform::setTimer(child, 7, 10, timerProc), 7u);
    // A timer needs a window here: handle 0 is refused, and 0 is the failure result.
    EXPECT_EQ(platform::setTimer(0, 8, 10, timerProc), 0u);
    // With a period of 10, the elapsed time runs 9, 10, 15, 20, 120, 120. The timer fires at 10
    // and 20, and only once for the jump of 100: missed periods are not made up.
    struct Step {
        uint32_t advance;
        size_t firedSoFar;
    } steps[] = {{9, 0}, {1, 1}, {5, 1}, {5, 2}, {100, 3}, {0, 3}};
    for (const Step& step : steps) {
        // Moving the clock runs nothing by itself; a due timer fires during the pump that follows.
        clock.advance(step.advance);
        platform::pumpMessages();
        EXPECT_EQ(fired.size(), step.firedSoFar) << "after " << step.advance;
    }
    EXPECT_TRUE(platform::killTimer(child, 7));
    EXPECT_FALSE(platform::killTimer(child, 7));
    clock.advance(50);
    platform::pumpMessages();
    EXPECT_EQ(fired.size(), 3u);
    platform::setTimer(child, 9, 10, timerProc);
    platform::destroyWindow(child);  // takes its timers along
    clock.advance(50);
    platform::pumpMessages();
    EXPECT_EQ(fired.size(), 3u);
}

// Kept apart from fired, so a call through the posted address cannot be mistaken for one of the
// registered procedure.
std::vector<uintptr_t> strayCalls;
void strayProc(WindowHandle, uint32_t, uintptr_t id, uint32_t) {
    strayCalls.push_back(id);
}

// Anyone who can post to a window can post a timer message: its lParam must
// never be called. Only the procedure of a timer made here runs.
TEST_F(ChildWindows, ATimerMessageRunsOnlyTheProcedureOfATimerMadeHere) {
    strayCalls.clear();
    WindowHandle child = makeChild();
    // Carries the address of strayProc as an integer. If the layer took lParam for a callback, the
    // call would show up in strayCalls.
    const LParam stray = static_cast<LParam>(reinterpret_cast<intptr_t>(&strayProc));
    ASSERT_EQ(platform::setTimer(child, 4, 10, timerProc), 4u);
    // The clock stands still during these cases, so whatever fires comes from the posted message.
    // An unknown id goes on to the window procedure; a known one runs timerProc and is withheld
    // from it.
    struct Case {
        const char* name;
        uintptr_t id;
        std::vector<uintptr_t> fired;
        size_t reachesProc;  // timer messages the window procedure sees
    } cases[] = {
        {"no timer of that id", 5, {}, 1},
        {"the id of a timer made here", 4, {4}, 0},
    };
    for (const Case& c : cases) {
        seen.clear();
        fired.clear();
        ASSERT_TRUE(platform::postMessage(child, platform::kMessageTimer, c.id, stray)) << c.name;
        platform::pumpMessages();
        EXPECT_TRUE(strayCalls.empty()) << c.name;
        EXPECT_EQ(fired, c.fired) << c.name;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), platform::kMessageTimer),
                  static_cast<long>(c.reachesProc))
            << c.name;
    }
    fired.clear();
    // One full period since setTimer: the posted message neither used up the timer nor replaced
    // its own firing.
    clock.advance(10);
    platform::pumpMessages();
    EXPECT_EQ(fired, std::vector<uintptr_t>{4}) << "the timer itself still fires";
    EXPECT_TRUE(strayCalls.empty());
    platform::destroyWindow(child);
}

TEST_F(ChildWindows, DestroyingTheParentTakesItsChildrenAlong) {
    WindowHandle child = makeChild();
    WindowHandle grandchild = platform::createChildWindow("TestChild", &kModule, child,
                                                          platform::Rect{0, 0, 5, 5}, nullptr);
    ASSERT_NE(grandchild, 0u);
    seen.clear();
    platform::destroyWindow(parent);
    // The parent was not made from TestChild, so its own destruction is not recorded; the two
    // entries belong to the child and the grandchild.
    EXPECT_EQ(seen, (std::vector<uint32_t>{platform::kMessageDestroy, platform::kMessageDestroy}));
    EXPECT_FALSE(platform::isLocalWindow(child));
    EXPECT_FALSE(platform::isLocalWindow(grandchild));
}
