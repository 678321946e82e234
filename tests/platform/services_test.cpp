/*
 * Exercises the small platform services one by one: events and threads, the clock, message boxes,
 * the private message folder, display queries and environment variables. Several of them keep
 * state for the whole process, such as the current clock and the list of shown boxes, so the tests
 * put a replacement in for one scope or clear the list around their checks. Thread tests use an
 * event or a counter to fix the order of steps rather than relying on sleeps. The folder tests
 * look at the file system afterwards, because the permissions matter as much as the returned path.
 */
#include "tests/support/peer_process.h"

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/environment.h"
#include "platform/message_box.h"
#include "platform/message_folder.h"
#include "platform/thread.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_slot.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(AutoResetEvent, ASignalReleasesOneWaitAndIsUsedUp) {
    platform::AutoResetEvent event;
    EXPECT_FALSE(event.waitFor(0)) << "not signalled at first";
    event.set();
    event.set();  // signals do not add up
    EXPECT_TRUE(event.waitFor(0));
    EXPECT_FALSE(event.waitFor(0)) << "the wait took the signal";
}

TEST(AutoResetEvent, OneSetWakesOneOfTwoWaiters) {
    platform::AutoResetEvent event;
    std::atomic<int> woken{0};
    platform::Thread first, second;
    ASSERT_TRUE(first.start([&] {
        event.wait();
        ++woken;
    }));
    ASSERT_TRUE(second.start([&] {
        event.wait();
        ++woken;
    }));
    // The threads may not be waiting yet. That does no harm, because a signal stays until a wait
    // takes it. Which thread wakes is left open, so only the count is checked.
    event.set();
    while (woken.load() == 0)
        std::this_thread::yield();
    // The waiter that woke took the signal: none is left for anyone else.
    EXPECT_FALSE(event.waitFor(0));
    // The second signal frees the thread still waiting; without it one of the joins would never
    // return.
    event.set();
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(Thread, HasItsOwnIdAndTellsWhenItEnds) {
    platform::Thread thread;
    std::atomic<platform::ThreadId> inside{0};
    std::atomic<int> notified{0};
    // Holds the thread inside its function until go.set(), so that the second start, the id and
    // the first notifyOnFinish are all tried while it is surely still running.
    platform::AutoResetEvent go;
    ASSERT_TRUE(thread.start([&] {
        go.wait();
        inside = platform::currentThreadId();
    }));
    EXPECT_FALSE(thread.start([] {})) << "a thread starts once";
    platform::ThreadId id = thread.id();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, platform::currentThreadId());
    thread.notifyOnFinish([&] { ++notified; });
    go.set();
    thread.join();
    EXPECT_TRUE(thread.finished());
    EXPECT_EQ(inside.load(), id);
    EXPECT_EQ(notified.load(), 1);
    thread.notifyOnFinish([&] { ++notified; });
    EXPECT_EQ(notified.load(), 2) << "asked after the end: told at once";
}

TEST(Clock, FakeClockMovesOnlyWhenTold) {
    platform::FakeClock fake(1000);
    {
        ScopedSlot clock(platform::setClock, &fake);
        // The fake starts at 1000, delay(20) and advance(5) bring it to 1025, and delay(0) adds
        // nothing. Only delays are recorded, the one of 0 included; advance leaves no entry.
        EXPECT_EQ(platform::ticks(), 1000u);
        platform::delay(20);
        fake.advance(5);
        platform::delay(0);
        EXPECT_EQ(platform::ticks(), 1025u);
        EXPECT_EQ(fake.delays(), (std::vector<uint32_t>{20, 0}));
    }
    // The scope has ended, so this delay must go to the clock that was set before. An empty list
    // shows that the fake no longer gets the calls.
    fake.clearDelays();
    platform::delay(1);
    EXPECT_TRUE(fake.delays().empty()) << "the system clock is back";
}

TEST(Clock, FakeTicksWrapLikeA32BitCounter) {
    platform::FakeClock fake(0xFFFFFFF0u);
    fake.delay(0x20);
    // 0xFFFFFFF0 + 0x20 passes 32 bits and leaves 0x10. Unsigned subtraction of the start still
    // gives 0x20, so elapsed time has to be worked out as a difference and not by comparing two
    // readings.
    EXPECT_EQ(fake.ticks(), 0x10u);
    EXPECT_EQ(fake.ticks() - 0xFFFFFFF0u, 0x20u);
}

TEST(Clock, SystemTicksNeverGoBack) {
    uint32_t before = platform::ticks();
    platform::delay(2);
    // Asking for one tick after a delay of two leaves room for rounding, and the subtraction stays
    // right if the counter wraps in between.
    EXPECT_GE(platform::ticks() - before, 1u);
}

struct GbkCase {
    std::string gbk;
    std::string utf8;
};

TEST(MessageBox, GbkBecomesUtf8AndBadBytesBecomeQuestionMarks) {
    // The literal holding 0xFF is split because a hex escape takes in all the hex digits that
    // follow, and 'b' is one. A bad byte costs one question mark and decoding goes on with the
    // next byte, so the last case still yields its character.
    const GbkCase cases[] = {
        {"", ""},
        {"Error loading file", "Error loading file"},
        {"\xD7\xA2\xD2\xE2", "\xE6\xB3\xA8\xE6\x84\x8F"},  // 注意
        {"a\xFF"
         "b",
         "a?b"},          // 0xFF starts no character
        {"x\xD7", "x?"},  // lead byte cut off at the end
        {"\xFF\xD7\xA2", "?\xE6\xB3\xA8"},
    };
    for (const GbkCase& c : cases)
        EXPECT_EQ(platform::gbkToUtf8(c.gbk), c.utf8) << c.gbk;
}

TEST(MessageBox, SinkKeepsTheBoxesAsGivenUntilCleared) {
    // The list of boxes is shared by the whole process, so anything left by an earlier test must
    // go before the count is checked. The text is kept in its GBK bytes, and null arguments are
    // kept as empty strings.
    platform::clearShownMessageBoxes();
    platform::showMessageBox("\xD7\xA2\xD2\xE2", "Error");
    platform::showMessageBox(nullptr, nullptr);
    auto boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "\xD7\xA2\xD2\xE2");
    EXPECT_EQ(boxes[1].caption, "");
    EXPECT_EQ(boxes[1].text, "");
    platform::clearShownMessageBoxes();
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

TEST(MessageBox, WritesOneUtf8LineToStderr) {
    testing::internal::CaptureStderr();
    platform::showMessageBox("\xD7\xA2\xD2\xE2", "Caption");
    // Here the same GBK text comes out as UTF-8: the list keeps the bytes as given, and only the
    // printed line is converted.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: \xE6\xB3\xA8\xE6\x84\x8F\n");
    platform::clearShownMessageBoxes();
}

TEST(MessageFolder, IsMadePrivateAndRefusedWhenNotAFolder) {
    const testsupport::ScratchFolder scratch("folders", testMessageFolder());
    ASSERT_FALSE(scratch.path().empty());
    const std::string base = scratch.path();
    {
        std::string open = base + "/open-folder";
        // The folder starts out readable by others, and messageFolder must tighten it to 0700
        // before giving its path back.
        ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
        FolderOverride use(open);
        EXPECT_EQ(platform::messageFolder(), open);
        struct stat info;
        ASSERT_EQ(stat(open.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    {
        std::string made = base + "/made-folder";
        FolderOverride use(made);
        EXPECT_EQ(platform::messageFolder(), made);
        struct stat info;
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
    }
    {
        std::string file = base + "/plain-file";
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        FolderOverride use(file);
        EXPECT_EQ(platform::messageFolder(), "");
    }
    {
        std::string link = base + "/link-folder";
        // The link leads to a real folder, so the refusal must come from looking at the link
        // itself and not at its target.
        ASSERT_EQ(symlink(base.c_str(), link.c_str()), 0);
        FolderOverride use(link);
        EXPECT_EQ(platform::messageFolder(), "");
    }
}

TEST(MessageFolder, IsTheOverrideElseTheRuntimeFolderElseOneInTmp) {
    const testsupport::ScratchFolder scratch("choice", testMessageFolder());
    ASSERT_FALSE(scratch.path().empty());
    const std::string base = scratch.path();
    // The path is only named here, not made, so the lstat in the loop also proves that
    // messageFolder created it.
    const std::string own = base + "/own";
    const std::string runtime = base + "/runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    struct Case {
        const char* name;
        const char* override;
        const char* runtime;
        std::string folder;
    };
    // Null is the case without the variable, and an empty string must count the same. The last two
    // cases use the user's real folder in /tmp, outside the scratch folder, with the user id in
    // its name to keep users apart.
    const Case cases[] = {
        {"override wins", own.c_str(), runtime.c_str(), own},
        {"runtime folder", nullptr, runtime.c_str(), runtime + "/quorvel"},
        {"an empty override counts as none", "", runtime.c_str(), runtime + "/quorvel"},
        {"neither", nullptr, nullptr, "/tmp/quorvel-" + std::to_string(geteuid())},
        {"empty runtime folder counts as none", nullptr, "",
         "/tmp/quorvel-" + std::to_string(geteuid())},
    };
    for (const Case& c : cases) {
        testsupport::ScopedEnvironment useOverride("QUORVEL_RUNTIME_DIR", c.override);
        testsupport::ScopedEnvironment useRuntime("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(platform::messageFolder(), c.folder) << c.name;
        struct stat info;
        ASSERT_EQ(lstat(c.folder.c_str(), &info), 0) << c.name;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    }
}

TEST(Display, NothingToListBeforeVideoStarts) {
    EXPECT_TRUE(platform::listDisplayModes().empty());
    platform::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    mode.bitsPerPixel = 32;
    EXPECT_FALSE(platform::testDisplayMode(mode));
    EXPECT_EQ(platform::desktopDisplayMode().width, 0);
}

}  // namespace

namespace {

TEST(Environment, SetsAndRefusesBadNames) {
    // getenv gives null for a missing variable, from which a std::string must not be built, so
    // that case gets a text of its own.
    auto value = [](const char* name) {
        const char* v = getenv(name);
        return std::string(v ? v : "(unset)");
    };
    EXPECT_TRUE(platform::setEnvironment("QUORVEL_TEST_VARIABLE", "1"));
    EXPECT_EQ(value("QUORVEL_TEST_VARIABLE"), "1");
    EXPECT_TRUE(platform::setEnvironment("QUORVEL_TEST_VARIABLE", "centred"));
    EXPECT_EQ(value("QUORVEL_TEST_VARIABLE"), "centred");
    for (const char* bad : {"", "A=B"})
        EXPECT_FALSE(platform::setEnvironment(bad, "x")) << bad;
    // Had "A=B" been passed on unchecked, part of it could have become a variable A. The test
    // needs A to be unset in its own environment.
    EXPECT_EQ(value("A"), "(unset)");
    EXPECT_FALSE(platform::setEnvironment(nullptr, "x"));
    EXPECT_FALSE(platform::setEnvironment("QUORVEL_TEST_VARIABLE", nullptr));
    EXPECT_EQ(value("QUORVEL_TEST_VARIABLE"), "centred");
    unsetenv("QUORVEL_TEST_VARIABLE");
}

}  // namespace
