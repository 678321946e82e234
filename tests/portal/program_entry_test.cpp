/*
 * Runs the program's entry against a window in the test process that plays the shell, and checks
 * what is handed over, what the shell is told and when the start stops early. Most starts happen
 * in a child process, which reports on its output; the tests take its exit status first and then
 * compare the whole remaining text, so an extra line fails too. One test calls the entry in this
 * process while a child holds the instance lock. The last tests use that lock directly: who may
 * hold it, when it is released and which names it refuses.
 */
#include "tests/support/peer_process.h"

#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "portal/program_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGameStarted = 11036;
// "已经有VantrelGame游戏在运行了!" and "注意"
const std::string kNotice =
    "\xD2\xD1\xBE\xAD\xD3\xD0VantrelGame\xD3\xCE\xCF\xB7\xD4\xDA\xD4\xCB\xD0\xD0\xC1\xCB!";
// The texts are GBK bytes written as hex escapes, so the comparison does not depend on the
// encoding of the source. A hex escape swallows every hex digit after it: a letter from A to F
// right behind one would need a split literal, while the V in the notice does not.
const std::string kNoticeCaption = "\xD7\xA2\xD2\xE2";

// Outside the fixture because the window procedure is a plain function with no fixture to reach;
// SetUp and each table round empty it.
std::vector<platform::Message> shellInbox;

platform::LResult fakeShellProc(platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam) {
    shellInbox.push_back(platform::Message{window, message, wParam, lParam});
    return 0;
}

// A stand-in for the portal's launcher shell, living in the test process.
class FakeShell : public ::testing::Test {
protected:
    void SetUp() override {
        shellInbox.clear();
        // The record of shown boxes outlives a test, and one test below expects exactly one entry.
        platform::clearShownMessageBoxes();
        shell = platform::createWindow(fakeShellProc);
        ASSERT_NE(shell, 0u);
    }
    void TearDown() override { platform::destroyWindow(shell); }

    // Counts only messages to this shell window with both parameters zero, so a start message with
    // stray parameters counts as not sent.
    int startedMessages() const {
        int count = 0;
        for (const platform::Message& m : shellInbox)
            count +=
                m.window == shell && m.message == kGameStarted && m.wParam == 0 && m.lParam == 0;
        return count;
    }

    platform::WindowHandle shell = 0;
};

struct EntryCase {
    const char* name;
    std::vector<std::string> arguments;  // what the launcher passes
    // The shell's handle is known only at run time, so the row holds a flag and the loop puts the
    // token in front.
    bool toShell;                        // token 0 names the fake shell
    std::string expectedName;
};

TEST_F(FakeShell, EntryReadsShellAndNameTellsTheShellAndHandsOver) {
    const std::string pair = "\xD7\xA2";  // 注
    // Without its dash the name has 126 + 2 = 128 bytes. A cut after 127 would keep half of the
    // pair, so the expected name drops the pair whole and ends at 126.
    std::string longGbkName = "-" + std::string(126, 'a') + pair;
    // The shell's token counts too: "-x" alone makes two tokens, which still gives the shell but
    // leaves the name empty.
    const EntryCase cases[] = {
        {"shell start", {"-x", "-y", "-Player"}, true, "Player"},
        {"name with a blank", {"-x", "-y", "-Given Family"}, true, "Given Family"},
        {"fewer than four tokens", {"-x"}, true, ""},
        {"empty name token", {"-x", "-y", ""}, true, ""},
        {"name cut before a split pair", {"-x", "-y", longGbkName}, true, std::string(126, 'a')},
        {"ordinary start", {}, false, ""},
    };
    for (const EntryCase& c : cases) {
        shellInbox.clear();
        std::vector<std::string> arguments{"entry"};
        if (c.toShell)
            arguments.push_back("-" + std::to_string(shell));
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        PeerProcess game(arguments);
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.finish(), 0) << c.name;
        std::string expected = "handover shell=" + std::to_string(c.toShell ? shell : 0) +
                               " standalone=" + (c.toShell ? "0" : "1") +
                               " key=0 name=" + c.expectedName + "\n";
        EXPECT_EQ(game.restOfOutput(), expected) << c.name;
        // Nothing is pumped between finish() and this count, so the start message must have been
        // handled by the time finish() returns. An ordinary start has no shell to tell and sends
        // none.
        EXPECT_EQ(startedMessages(), c.toShell ? 1 : 0) << c.name;
    }
}

TEST_F(FakeShell, SecondInstanceShowsTheNoticeAndSendsNothing) {
    // The game holding the lock runs in this process; the second start is
    // another process.
    platform::InstanceLock running;
    // Taken before the child starts, so the child is sure to find the lock held.
    ASSERT_EQ(running.tryAcquire(kInstanceLockName), platform::InstanceLock::kAcquired);
    PeerProcess second({"entry", "-" + std::to_string(shell), "-x", "-y", "-Player"});
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.finish(), 0);
    // This is the whole output, so it also shows that no hand-over line was printed. The refused
    // start still ends with status 0.
    EXPECT_EQ(second.restOfOutput(), "box " + kNoticeCaption + "|" + kNotice + "\n");
    EXPECT_EQ(startedMessages(), 0);
}

TEST_F(FakeShell, LockHeldByAnotherProcessStopsThisOne) {
    PeerProcess first({"hold-lock", kInstanceLockName});
    ASSERT_TRUE(first.started());
    // Waits for the child's report; going on without it could let this process take the lock
    // first.
    ASSERT_EQ(first.readLine(), "lock 0");

    std::string shellToken = "-" + std::to_string(shell);
    std::vector<std::string> arguments{"quorvel", shellToken, "-x", "-y", "-Player"};
    std::vector<char*> argv;
    // argv points into the strings of arguments, so that vector must not change from here until
    // the call returns.
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    bool handedOver = false;
    static bool* handedOverFlag;
    // The lambda captures nothing and so reaches the local flag through a static pointer, which is
    // set anew on each run because the flag itself lives only as long as the test.
    handedOverFlag = &handedOver;
    int result = programEntry(static_cast<int>(argv.size()), argv.data(),
                              [](int, char**) { *handedOverFlag = true; });
    // Delivers whatever was posted, so a start message sent that way would be counted as well.
    platform::pumpMessages();

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(handedOver);
    std::vector<platform::MessageBoxRecord> boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kNoticeCaption);
    EXPECT_EQ(boxes[0].text, kNotice);
    EXPECT_EQ(startedMessages(), 0);

    first.closeInput();
    EXPECT_EQ(first.finish(), 0);
}

// The start message is sent synchronously: a shell that has ended or never
// answers must not keep the game from starting.
TEST(ProgramEntry, GoesOnWhenTheShellIsGoneOrNeverAnswers) {
    PeerProcess mute({"mute"});
    ASSERT_TRUE(mute.started());
    std::string ready = mute.readLine();
    // rfind with position 0 tests for the prefix; the window's number follows these six
    // characters, hence substr(6) below.
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    struct Case {
        const char* name;
        std::string shell;
    };
    const Case cases[] = {
        {"no such window", std::to_string((1u << 8) | 9)},
        {"a window whose owner never pumps", ready.substr(6)},
    };
    for (const Case& c : cases) {
        PeerProcess game({"entry", "-" + c.shell, "-x", "-y", "-Player"});
        ASSERT_TRUE(game.started());
        // The status is also the proof that the start did not hang on either shell.
        EXPECT_EQ(game.finish(), 0) << c.name;
        EXPECT_EQ(game.restOfOutput(),
                  "handover shell=" + c.shell + " standalone=0 key=0 name=Player\n")
            << c.name;
    }
    mute.closeInput();
    EXPECT_EQ(mute.finish(), 0);
}

// Not silently with status 0: a launcher or a terminal must see the start
// failed and why (the one line goes to stderr, which the peer leaves alone).
TEST(ProgramEntry, StopsWithStatusOneWhenTheLockCannotBeMade) {
    // A plain file where the lock's folder should be, so no lock file can be made beneath it.
    std::string notAFolder = testMessageFolder() + "/entry-not-a-folder";
    FILE* file = std::fopen(notAFolder.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Must be in place before the child is started, and it lasts to the end of the test.
    FolderOverride use(notAFolder);
    PeerProcess game({"entry", "-123", "-x", "-y", "-Player"});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.finish(), 1);
    EXPECT_EQ(game.restOfOutput(), "") << "no notice, no hand-over";
}

TEST(InstanceLock, IsReleasedWhenItsHolderEnds) {
    PeerProcess holder({"hold-lock", "quorvel-test-release"});
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.readLine(), "lock 0");
    platform::InstanceLock lock;
    EXPECT_EQ(lock.tryAcquire("quorvel-test-release"), platform::InstanceLock::kHeldElsewhere);
    holder.closeInput();
    EXPECT_EQ(holder.finish(), 0);
    // The same object that was refused above now succeeds, so a refusal leaves it usable.
    EXPECT_EQ(lock.tryAcquire("quorvel-test-release"), platform::InstanceLock::kAcquired);
}

TEST(InstanceLock, OneHolderAtATimeEvenInOneProcess) {
    platform::InstanceLock first, second;
    EXPECT_EQ(first.tryAcquire("quorvel-test-same"), platform::InstanceLock::kAcquired);
    struct stat info;
    EXPECT_EQ(lstat((testMessageFolder() + "/quorvel-test-same.lock").c_str(), &info), 0)
        << "NAME.lock in the folder";
    // Holding goes by object and not by process: a second object here is refused just as another
    // process would be.
    EXPECT_EQ(second.tryAcquire("quorvel-test-same"), platform::InstanceLock::kHeldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.tryAcquire("quorvel-test-same"), platform::InstanceLock::kAcquired);
}

// The name becomes part of a file name, so an empty one, one with a slash and the two dot names
// are refused. The answer must be kFailed: kHeldElsewhere would look like a game already running.
TEST(InstanceLock, NamesThatAreNotPlainFileNamesFail) {
    for (const char* name : {"", "a/b", ".", "..", "../escape"}) {
        platform::InstanceLock lock;
        EXPECT_EQ(lock.tryAcquire(name), platform::InstanceLock::kFailed) << name;
        EXPECT_FALSE(lock.held()) << name;
    }
}

}  // namespace
