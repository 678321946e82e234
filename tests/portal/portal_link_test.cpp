// The game window's procedure and the inbox it fills with the shell's and the
// movie window's messages.

#include "portal/portal_link.h"
#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"
#include "tests/portal/portal_windows.h"
#include "tests/support/frame_test_support.h"

#include <gtest/gtest.h>

namespace {

// The parameters default to zero so that a test which looks only at the number can leave them out.
ShellMessage record(uint32_t message, platform::WParam wParam = 0, platform::LParam lParam = 0) {
    ShellMessage r;
    r.message = message;
    r.wParam = wParam;
    r.lParam = lParam;
    return r;
}

// Reads through at() and takes nothing, so a test can look at the same queue again afterwards;
// index 0 is the message that has waited longest.
std::vector<uint32_t> heldNumbers(const ShellMessageQueue& queue) {
    std::vector<uint32_t> out;
    for (int i = 0; i < queue.count(); ++i)
        out.push_back(queue.at(i).message);
    return out;
}

// A full queue refuses the newcomer and overwrites nothing: the sixteenth push, with wParam 99,
// returns false and the last place still holds 14. After clear() a push is accepted again.
TEST(ShellMessageQueue, HoldsFifteenAndDropsTheRest) {
    ShellMessageQueue queue;
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(queue.push(record(11024, i)));
    EXPECT_FALSE(queue.push(record(11024, 99)));
    EXPECT_EQ(queue.count(), 15);
    EXPECT_EQ(queue.at(14).wParam, 14u);
    queue.clear();
    EXPECT_EQ(queue.count(), 0);
    EXPECT_TRUE(queue.push(record(11028)));
}

// take() is run with and without removal against the same four messages. Each row lists what must
// be left, so a lookup that disturbs the order or removes the wrong twin shows up.
TEST(ShellMessageQueue, TakeFindsTheFirstOfItsNumber) {
    struct Case {
        uint32_t wanted;
        bool remove;
        bool found;
        platform::WParam wParam;
        std::vector<uint32_t> left;
    } cases[] = {
        {11030, true, true, 1, {11028, 11044, 11030}},
        {11030, false, true, 1, {11028, 11030, 11044, 11030}},
        {11028, true, true, 7, {11030, 11044, 11030}},
        {11044, true, true, 3, {11028, 11030, 11030}},
        {11045, true, false, 0, {11028, 11030, 11044, 11030}},
    };
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: 11030 with removal reads 110301, without it
        // 110300.
        SCOPED_TRACE(c.wanted * 10 + c.remove);
        ShellMessageQueue queue;
        queue.push(record(11028, 7));
        // The two 11030 entries differ in wParam (1 here, 0 in the later one), so the value that
        // comes back tells which of them was taken.
        queue.push(record(11030, 1, 5));
        queue.push(record(11044, 3));
        queue.push(record(11030, 0, 1));
        // Starts with message 0, so the miss for 11045 can show that a failed take leaves the
        // caller's record as it was.
        ShellMessage out = record(0, 0);
        EXPECT_EQ(queue.take(c.wanted, out, c.remove), c.found);
        if (c.found) {
            EXPECT_EQ(out.message, c.wanted);
            EXPECT_EQ(out.wParam, c.wParam);
        } else {
            EXPECT_EQ(out.message, 0u);
        }
        EXPECT_EQ(heldNumbers(queue), c.left);
    }
}

TEST(ShellMessageQueue, RemovingKeepsTheOrderOfTheRest) {
    ShellMessageQueue queue;
    // Each wParam is the push position and only the first entry is 11044, so taking it must move
    // every later entry down one place: index 0 then holds 1 and index 13 holds 14.
    for (int i = 0; i < 15; ++i)
        queue.push(record(i == 0 ? 11044 : 11024, i));
    ShellMessage out;
    ASSERT_TRUE(queue.take(11044, out, true));
    ASSERT_EQ(queue.count(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(queue.at(i).wParam, static_cast<unsigned>(i + 1));
    // The place that was freed can be used at once, and the new message goes to the end, at index
    // 14.
    EXPECT_TRUE(queue.push(record(11045)));
    EXPECT_EQ(queue.at(14).message, 11045u);
}

using GameWindowProc = PortalWindows;

// The rows mix the queued numbers with their close neighbours, so a range check in place of the
// exact set would fail. Queued or not, each message must reach the previous procedure exactly once
// with its parameters unchanged.
TEST_F(GameWindowProc, QueuesTheShellsMessagesAndPassesEverythingOn) {
    struct Case {
        uint32_t message;
        bool queued;
    } cases[] = {
        {11024, true},   {11026, true},  {11028, true},  {11030, true},  {11032, true},
        {11033, true},   {11037, true},  {11044, true},  {11045, true},  {11025, false},
        {11027, false},  {11029, false}, {11031, false}, {11034, false}, {11035, false},
        {11036, false},  {11038, false}, {11043, false}, {11046, false}, {1024, false},
        {0x0200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        recordedMessages().clear();
        shellInbox.clear();
        // Set again in each round because 11026 writes its wParam into shellWindow; that row
        // passes the fixture's own shell, so the handle stays valid.
        shellWindow = shell;
        // 11033's command 5 shows nothing; the message is only queued.
        platform::WParam wParam = c.message == 11026 ? shell : 5;
        platform::LResult result = gameWindowProc(game, c.message, wParam, -3);
        // The answer is that of the previous procedure, which the fixture set to recordingProc,
        // and not one made up by gameWindowProc.
        EXPECT_EQ(result, kRecordingResult);
        std::vector<RecordedMessage> passed = recordedFor(game);
        ASSERT_EQ(passed.size(), 1u);
        EXPECT_EQ(passed[0].message, c.message);
        EXPECT_EQ(passed[0].wParam, wParam);
        EXPECT_EQ(passed[0].lParam, -3);
        ASSERT_EQ(shellInbox.count(), c.queued ? 1 : 0);
        if (c.queued) {
            EXPECT_EQ(shellInbox.at(0).message, c.message);
            EXPECT_EQ(shellInbox.at(0).wParam, wParam);
            EXPECT_EQ(shellInbox.at(0).lParam, -3);
        }
    }
}

// The globals are checked right after each call, with no frame step in between: the inbox copy is
// for later readers and the effect does not wait for it.
TEST_F(GameWindowProc, ShellMessagesTakeEffectAtOnce) {
    gameWindowProc(game, 11024, 0x1234, 0);
    EXPECT_EQ(scoreKey, 0x1234);
    // A second window, because the fixture has already put its own shell into shellWindow and
    // sending that one would show no change.
    platform::WindowHandle newShell = platform::createWindow(recordingProc);
    gameWindowProc(game, 11026, newShell, 0);
    EXPECT_EQ(shellWindow, newShell);
    EXPECT_EQ(standaloneMode, 0);
    gameWindowProc(game, 11037, 0, 0);
    EXPECT_EQ(standaloneMode, 1);
    EXPECT_EQ(heldNumbers(shellInbox), (std::vector<uint32_t>{11024, 11026, 11037}));
    // TearDown destroys only the fixture's two windows, so this one has to go here.
    platform::destroyWindow(newShell);
}

// The inbox and scoreKey part ways once the inbox is full: its last entry is the fifteenth key, 15
// * 256 + 7 = 3847, while scoreKey holds the sixteenth, 4103. The dropped message is still passed
// on.
TEST_F(GameWindowProc, SixteenKeysWithoutAFrameKeepFifteenAndTheLastKey) {
    for (int key = 1; key <= 16; ++key)
        gameWindowProc(game, 11024, key * 256 + 7, 0);
    EXPECT_EQ(shellInbox.count(), 15);
    EXPECT_EQ(shellInbox.at(14).wParam, 15u * 256 + 7);
    EXPECT_EQ(scoreKey, 16 * 256 + 7);
    EXPECT_EQ(recordedFor(game).size(), 16u);
}

TEST_F(GameWindowProc, EndOfTheWindowTellsTheShellEveryTime) {
    // Close stands in the list twice, so a procedure that told the shell only once would give
    // three messages and not four.
    const uint32_t ends[] = {platform::kMessageClose, platform::kMessageDestroy,
                             platform::kMessageQuit, platform::kMessageClose};
    for (uint32_t m : ends)
        gameWindowProc(game, m, 0, 0);
    EXPECT_EQ(shellInbox.count(), 0);
    // Posted messages reach the shell's window only when they are pumped, so this comes before its
    // records are read.
    platform::pumpMessages();
    std::vector<RecordedMessage> toShell = recordedFor(shell);
    ASSERT_EQ(toShell.size(), 4u);
    for (const RecordedMessage& m : toShell) {
        EXPECT_EQ(m.message, 11035u);
        EXPECT_EQ(m.wParam, 0u);
        EXPECT_EQ(m.lParam, 0);
    }
    std::vector<RecordedMessage> passed = recordedFor(game);
    ASSERT_EQ(passed.size(), 4u);
    for (size_t i = 0; i < passed.size(); ++i)
        EXPECT_EQ(passed[i].message, ends[i]);
}

// With no procedure to pass on to, the call must still return, here with 0, and the message must
// still be queued.
TEST_F(GameWindowProc, WithoutAPreviousProcedureTheDefaultAnswers) {
    previousGameWindowProc = nullptr;
    EXPECT_EQ(gameWindowProc(game, 11044, 0, 0), 0);
    EXPECT_EQ(shellInbox.count(), 1);
}

TEST_F(GameWindowProc, PostedMessagesReachTheInboxThroughTheWindow) {
    // The other tests call gameWindowProc directly; here it is installed on the window, so posting
    // and sending both go through it.
    platform::setWindowProc(game, gameWindowProc);
    platform::postMessage(game, 11045, 2, 3);
    platform::postMessage(game, 11034, 0, 0);
    // A sent message is handled inside the call, while the posted ones wait for the pump. So 11030
    // comes before 11045 in the inbox although it was issued last, and 11034 is not queued at all.
    EXPECT_EQ(platform::sendMessage(game, 11030, 1, 0), kRecordingResult);
    platform::pumpMessages();
    EXPECT_EQ(heldNumbers(shellInbox), (std::vector<uint32_t>{11030, 11045}));
}

}  // namespace
