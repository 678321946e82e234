// The score upload with the shell, frame by frame: the game window's
// procedure fills the real inbox, the exchange takes one step per frame and
// talks to the game through a recording host.

#include "portal/shell_transaction.h"
#include "engine/app.h"
#include "platform/clock.h"
#include "portal/ads_library.h"
#include "portal/portal_link.h"
#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"
#include "tests/portal/portal_windows.h"
#include "tests/support/frame_test_support.h"
#include "tests/support/peer_process.h"
#include "tests/support/scoped_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps menu events, upload results and the close button in one list, so the tests can check their
// order against each other as well as their number.
class RecordingHost : public ShellTransactionHost {
public:
    void handleEvent(const char* name) override {
        log.push_back(name);
        // The kind is read while the event is being handled, since by the end of the step it is
        // already 0. The pointer is null until the fixture sets it.
        if (transaction && std::string(name) == "exit wait")
            kindAtExitWait = transaction->kind();
    }
    void showUploadResult(bool succeeded) override {
        log.push_back(succeeded ? "upload ok menu" : "upload failed menu");
    }
    int score() const override { return currentScore; }
    void showAdCloseButton() override { log.push_back("close button"); }

    std::vector<std::string> log;
    int currentScore = 0;
    const ShellTransaction* transaction = nullptr;
    // Stays -1 as long as no "exit wait" has arrived, which no expected kind equals.
    int kindAtExitWait = -1;
};

// Writes each focus call as "id,shown,mode", so hiding ad 65 reads "65,0,0". The other functions
// only answer 0 and leave no trace.
class FocusRecorder : public AdsLibrary {
public:
    int init(int, int, int, int, int, int, int) override { return 0; }
    int queryAdEx(int, int*, char*, int) override { return 0; }
    int setFocus(int id, int shown, int mode) override {
        calls.push_back(std::to_string(id) + "," + std::to_string(shown) + "," +
                        std::to_string(mode));
        return 1;
    }
    int unzip(const char*, const char*) override { return 0; }
    std::vector<std::string> calls;
};

using Log = std::vector<std::string>;

// Joins the real window procedure and inbox to a transaction with a hand-moved clock. Nothing
// advances by itself: a test delivers messages, moves the clock and calls step() once for each
// frame.
class ShellUpload : public PortalWindows {
protected:
    void SetUp() override {
        // Comes first because it makes the windows, empties the inbox and sets the globals that
        // every upload reads.
        PortalWindows::SetUp();
        host.transaction = &transaction;
    }

    // A message reaching the game window, as the shell or the movie sends it.
    void deliver(uint32_t message, platform::WParam wParam = 0, platform::LParam lParam = 0) {
        // Calls the procedure directly, so the message is in the inbox, if there is room, before
        // the next step and needs no pump.
        gameWindowProc(game, message, wParam, lParam);
    }
    // The messages the shell has received since the last call.
    std::vector<RecordedMessage> shellReceived() {
        platform::pumpMessages();
        std::vector<RecordedMessage> out = recordedFor(shell);
        // Clears the records of both windows, so messages passed on to the game's previous
        // procedure are forgotten here too.
        recordedMessages().clear();
        return out;
    }
    // Frames from the request to the wait for the result (state 5).
    void runToResultWait(int score = 0) {
        // The acceptance has to come after the second step, because that step empties the inbox as
        // it posts the request. The log and the shell's records are cleared at the end, so a test
        // sees only what follows.
        host.currentScore = score;
        ASSERT_TRUE(transaction.requestUpload());
        transaction.step();  // 1: the wait menu
        transaction.step();  // 2: the request
        deliver(kMsgUploadAccepted);
        transaction.step();  // 3: accepted
        transaction.step();  // 4: the score
        ASSERT_EQ(transaction.state(), 5);
        host.log.clear();
        shellReceived();
    }

    platform::FakeClock clock{1000};
    // Members are destroyed in reverse order, so each slot goes before the object it points to;
    // keep the clock and the ads recorder declared above their slots.
    ScopedSlot<platform::Clock> clockSlot{platform::setClock, &clock};
    FocusRecorder ads;
    ScopedSlot<AdsLibrary> adsSlot{setAdsLibrary, &ads};
    RecordingHost host;
    // Holds on to host, which must therefore be declared before it.
    ShellTransaction transaction{host};
};

// Walks the states 1, 2, 3, 4, 5, 6 and back to 0, with the early and the missing message tried at
// each wait. A state moves on by at most one per step.
TEST_F(ShellUpload, OneStepPerFrameFromRequestToResult) {
    host.currentScore = 0x1234;
    scoreKey = 0x77;
    EXPECT_TRUE(transaction.requestUpload());
    EXPECT_EQ(transaction.kind(), 1);
    EXPECT_EQ(transaction.state(), 1);
    EXPECT_FALSE(transaction.requestUpload()) << "an upload runs: nothing changes";
    EXPECT_EQ(transaction.state(), 1);

    transaction.step();
    EXPECT_EQ(host.log, (Log{"exit upload", "enter wait"}));
    EXPECT_EQ(transaction.state(), 2);
    EXPECT_TRUE(shellReceived().empty());

    // Whatever came before the request is dropped with it, an early
    // acceptance too.
    deliver(kMsgUploadAccepted);
    // The same key that scoreKey already holds, so its delivery leaves the score expected below
    // unchanged.
    deliver(kMsgShellKey, 0x77);
    transaction.step();
    EXPECT_EQ(shellInbox.count(), 0);
    std::vector<RecordedMessage> sent = shellReceived();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, 11027u);
    EXPECT_EQ(sent[0].wParam, 0u);
    EXPECT_EQ(sent[0].lParam, 0);
    EXPECT_EQ(transaction.state(), 3);
    // A frame with an empty inbox: the upload can only stay in 3 if the acceptance was really
    // dropped and not just delayed.
    transaction.step();
    EXPECT_EQ(transaction.state(), 3) << "the early acceptance did not count";

    deliver(kMsgUploadAccepted);
    transaction.step();
    EXPECT_EQ(transaction.state(), 4);
    EXPECT_TRUE(shellReceived().empty()) << "the score goes in the next frame";

    deliver(kMsgUploadResult, 1, 0);  // arrives early: emptied with the score
    transaction.step();
    sent = shellReceived();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, 11029u);
    EXPECT_EQ(sent[0].wParam, 0u);
    // Only the low byte differs from the score: 0x34 ^ 0x77 = 0x43, so 0x1243 is sent.
    EXPECT_EQ(sent[0].lParam, 0x1234 ^ 0x77);
    EXPECT_EQ(transaction.state(), 5);
    EXPECT_EQ(shellInbox.count(), 0);

    // The early result went with the emptied inbox, so this step finds none and the wait goes on
    // until a new one is delivered.
    transaction.step();
    EXPECT_EQ(transaction.state(), 5);
    deliver(kMsgUploadResult, 1, 0);
    transaction.step();
    EXPECT_EQ(transaction.state(), 6);
    EXPECT_EQ(host.log, (Log{"exit upload", "enter wait"})) << "the menu comes a frame later";

    transaction.step();
    EXPECT_EQ(host.log, (Log{"exit upload", "enter wait", "exit wait", "upload ok menu"}));
    EXPECT_EQ(host.kindAtExitWait, 1) << "the wait ends before the upload is forgotten";
    EXPECT_EQ(transaction.state(), 0);
    EXPECT_EQ(transaction.kind(), 0);
    transaction.step();
    EXPECT_EQ(host.log.size(), 4u);
    EXPECT_TRUE(transaction.requestUpload()) << "a new upload may start";
}

// For 11030 and 11032, wParam 1 is success whatever lParam holds in the rows, and wParam 0 is
// failure only with lParam 0 or 1. For 11033 a nonzero wParam is failure and 0 decides nothing. A
// pair that decides nothing leaves the upload waiting in state 5.
TEST_F(ShellUpload, ResultPairs) {
    struct Case {
        uint32_t message;
        platform::WParam wParam;
        platform::LParam lParam;
        int state;  // after the frame that takes it
    } cases[] = {
        {11030, 1, 0, 6}, {11030, 1, 77, 6}, {11030, 0, 0, 7}, {11030, 0, 1, 7}, {11030, 0, 2, 5},
        {11030, 2, 0, 5}, {11030, 0, -1, 5}, {11032, 1, 0, 6}, {11032, 0, 0, 7}, {11032, 0, 1, 7},
        {11032, 0, 2, 5}, {11033, 1, 0, 7},  {11033, 3, 0, 7}, {11033, 9, 0, 7}, {11033, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam) + " " +
                     std::to_string(c.lParam));
        runToResultWait();
        deliver(c.message, c.wParam, c.lParam);
        transaction.step();
        EXPECT_EQ(transaction.state(), c.state);
        EXPECT_EQ(shellInbox.count(), 0) << "the message is used up either way";
        // For a decided pair this is the frame that shows the menu and returns to 0; for an
        // undecided one it finds an empty inbox and must do nothing.
        transaction.step();
        if (c.state == 5) {
            EXPECT_TRUE(host.log.empty());
            // Leave it by a clean failure for the next case.
            deliver(11030, 0, 0);
            // Two frames are needed: the first takes the failure (5 to 7), the second shows it and
            // ends the upload (7 to 0).
            transaction.step();
            transaction.step();
        } else {
            EXPECT_EQ(host.log,
                      (Log{"exit wait", c.state == 6 ? "upload ok menu" : "upload failed menu"}));
        }
        EXPECT_EQ(transaction.state(), 0);
    }
}

// The choice goes by message number and not by arrival: 11030 came last and reports success, yet
// it wins over the two failures before it. Those stay in the inbox, in their order.
TEST_F(ShellUpload, TheFirstResultFormIsTakenFirst) {
    runToResultWait();
    deliver(11032, 0, 0);
    deliver(11033, 1, 0);
    deliver(11030, 1, 0);
    transaction.step();
    EXPECT_EQ(transaction.state(), 6);
    ASSERT_EQ(shellInbox.count(), 2);
    EXPECT_EQ(shellInbox.at(0).message, 11032u);
}

// Each limit may be reached but not passed: 5000 still waits and 5001 fails, and likewise 30000
// and 30001. The elapsed time must come from unsigned subtraction, since the later reading can be
// the smaller number.
TEST_F(ShellUpload, WaitLimitsHoldAcrossTheWrapOfTheTickCount) {
    struct Case {
        const char* what;
        bool forResult;  // waiting for the result (else for the acceptance)
        uint32_t waited;
        bool accepted;  // an acceptance arrives in the last frame
        int state;
    } cases[] = {
        {"acceptance, before the wrap", false, 1000, false, 3},
        {"acceptance, at the limit", false, 5000, false, 3},
        {"acceptance, past the limit", false, 5001, false, 7},
        {"acceptance wins over the limit", false, 9000, true, 4},
        {"result, before the wrap", true, 1000, false, 5},
        {"result, at the limit", true, 30000, false, 5},
        {"result, past the limit", true, 30001, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The request goes out 2 s before the 32-bit counter wraps.
        clock = platform::FakeClock(0xFFFFFFFFu - 2000);
        // The clock was assigned in place, so the installed pointer stays good. From 4294965295,
        // 5000 more wraps to 2999, and 2999 minus the start is again 5000 in 32 bits.
        transaction.requestUpload();
        transaction.step();
        transaction.step();
        if (c.forResult) {
            deliver(kMsgUploadAccepted);
            transaction.step();
            // Puts the start of the result wait at the same tick, so 30000 later the counter reads
            // 27999.
            clock = platform::FakeClock(0xFFFFFFFFu - 2000);
            transaction.step();
        }
        clock.advance(c.waited);
        // After 9000 the limit is long past, yet the acceptance must count, so a step has to look
        // in the inbox before it looks at the time.
        if (c.accepted)
            deliver(kMsgUploadAccepted);
        transaction.step();
        EXPECT_EQ(transaction.state(), c.state);
        // Let the upload run out for the next case.
        for (int i = 0; i < 6 && transaction.state() != 0; ++i) {
            // More than either limit, so any wait ends in the next step. From state 4 it takes
            // three steps (5, 7, 0); the bound of six keeps a stuck upload from hanging the test.
            clock.advance(40000);
            transaction.step();
        }
        ASSERT_EQ(transaction.state(), 0);
        host.log.clear();
    }
}

// The third step is an idle one in state 3. The failure path must tell the host in the same order
// as success: the wait ends while the kind is still 1, then the result shows.
TEST_F(ShellUpload, NoAcceptanceEndsInFailure) {
    transaction.requestUpload();
    for (int i = 0; i < 3; ++i)
        transaction.step();
    clock.advance(5001);
    transaction.step();
    EXPECT_EQ(transaction.state(), 7);
    transaction.step();
    EXPECT_EQ(host.log, (Log{"exit upload", "enter wait", "exit wait", "upload failed menu"}));
    EXPECT_EQ(host.kindAtExitWait, 1);
}

// The steps of a waiting upload take no key messages, so these stay and use up all fifteen places.
// The acceptance then has nowhere to go, and the upload ends by its time limit as if the shell had
// not answered.
TEST_F(ShellUpload, UntakenShellMessagesFillTheInboxAndCrowdOutTheAnswer) {
    transaction.requestUpload();
    transaction.step();
    transaction.step();
    for (int key = 1; key <= 16; ++key)
        deliver(kMsgShellKey, static_cast<platform::WParam>(key));
    EXPECT_EQ(scoreKey, 16) << "the key takes effect even when the inbox is full";
    deliver(kMsgUploadAccepted);
    EXPECT_EQ(shellInbox.count(), 15);
    transaction.step();
    EXPECT_EQ(transaction.state(), 3) << "the acceptance was dropped";
    clock.advance(5001);
    transaction.step();
    EXPECT_EQ(transaction.state(), 7);
}

// The key is cut to its low byte before the XOR. So 0x100 changes nothing, 0x12FF works like 0xFF,
// and -1 also gives 0xFF: 0x78 becomes 0x87. With 0xAB the same byte becomes 0xD3.
TEST_F(ShellUpload, OnlyTheLowByteOfTheKeyChangesOnlyTheLowByteOfTheScore) {
    struct Case {
        int score;
        int key;
        platform::LParam sent;
    } cases[] = {
        {1000, 0, 1000},
        {1000, 0x100, 1000},
        {1000, 0x7FFFFF00, 1000},
        {1000, 0xFF, 1000 ^ 0xFF},
        {1000, 0x12FF, 1000 ^ 0xFF},
        {0x12345678, 0xAB, 0x123456D3},
        {0x12345678, -1, 0x12345687},
        {0, 0x5A, 0x5A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " with key " + std::to_string(c.key));
        scoreKey = c.key;
        host.currentScore = c.score;
        transaction.requestUpload();
        transaction.step();
        transaction.step();
        deliver(kMsgUploadAccepted);
        transaction.step();
        // Removes the request, so the next reading holds the score message alone.
        shellReceived();
        transaction.step();
        std::vector<RecordedMessage> sent = shellReceived();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].message, 11029u);
        EXPECT_EQ(sent[0].lParam, c.sent);
        deliver(11030, 1, 0);
        // One frame to take the success and one to finish, so the next row starts from state 0.
        transaction.step();
        transaction.step();
        ASSERT_EQ(transaction.state(), 0);
    }
}

// The close button belongs to ads 60 to 79: both ends are tried, as are 59 and 80 just outside.
// With ad -1 there is no ad to hide, so setFocus is not called. Whether the shell is there makes
// no difference to any row.
TEST_F(ShellUpload, MovieMessagesAreTakenOncePerFrameWithOrWithoutTheShell) {
    struct Case {
        int standalone;
        int adId;
        Log log;
        std::vector<std::string> focus;
    } cases[] = {
        {0, 65, {"close button", "AdCommonClose"}, {"65,0,0"}},
        {1, 60, {"close button", "AdCommonClose"}, {"60,0,0"}},
        {1, 79, {"close button", "AdCommonClose"}, {"79,0,0"}},
        {0, 80, {"AdCommonClose"}, {"80,0,0"}},
        {1, 0, {"AdCommonClose"}, {"0,0,0"}},
        {0, 59, {"AdCommonClose"}, {"59,0,0"}},
        {0, -1, {"AdCommonClose"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.standalone) + " " + std::to_string(c.adId));
        shellInbox.clear();
        host.log.clear();
        ads.calls.clear();
        standaloneMode = c.standalone;
        currentAdId = c.adId;
        deliver(kMsgMovieEnded);
        deliver(kMsgMovieClicked);
        deliver(kMsgMovieEnded);
        // One step takes one end message and the click; the second end must still be in the inbox
        // afterwards.
        transaction.step();
        EXPECT_EQ(host.log, c.log);
        EXPECT_EQ(ads.calls, c.focus);
        // The second end waits for the next frame, and then no more.
        transaction.step();
        transaction.step();
        Log expected = c.log;
        // The second end adds only the close event. The third step finds nothing and adds nothing.
        expected.push_back("AdCommonClose");
        EXPECT_EQ(host.log, expected);
        EXPECT_EQ(shellInbox.count(), 0);
    }
}

// The request is accepted and then rests in state 1: with no shell, a step neither opens the wait
// menu nor fails the upload. This differs from a shell that goes away later, once the wait has
// begun.
TEST_F(ShellUpload, WithoutTheShellNoUploadTakesAStep) {
    standaloneMode = 1;
    EXPECT_TRUE(transaction.requestUpload());
    for (int i = 0; i < 5; ++i)
        transaction.step();
    EXPECT_EQ(transaction.state(), 1);
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(shellReceived().empty());
}

// The wait dialog's only button does not close it: a shell that goes away
// while the game waits for it must end the wait in failure, at once.
TEST_F(ShellUpload, TheShellGoingAwayDuringTheWaitEndsInFailure) {
    struct Case {
        const char* name;
        int state;                      // where the shell goes
        std::vector<uint32_t> toShell;  // what it got before
    } cases[] = {
        {"before the request is posted", 2, {}},
        {"after the request (11027)", 3, {11027}},
        {"after the score (11029)", 5, {11027, 11029}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended with the shell gone, which set this to 1; left so, the new upload
        // would not leave state 1.
        standaloneMode = 0;
        shellInbox.clear();
        host.log.clear();
        shellReceived();
        ASSERT_TRUE(transaction.requestUpload());
        transaction.step();
        // The first step alone reaches state 2, the second posts the request and reaches 3, and
        // the acceptance with two more steps reaches 5.
        if (c.state >= 3)
            transaction.step();
        if (c.state >= 5) {
            deliver(kMsgUploadAccepted);
            transaction.step();
            transaction.step();
        }
        ASSERT_EQ(transaction.state(), c.state);
        // Reading the shell's messages here also clears them, so the later check sees only what is
        // sent after the shell has gone.
        std::vector<uint32_t> sent;
        for (const RecordedMessage& m : shellReceived())
            sent.push_back(m.message);
        EXPECT_EQ(sent, c.toShell);
        host.log.clear();

        // Goes through the window procedure, which sets standaloneMode at once; the following step
        // has to notice that while the clock stands still.
        deliver(kMsgShellGone);
        EXPECT_EQ(standaloneMode, 1);
        transaction.step();
        EXPECT_EQ(transaction.state(), 7) << "no time needs to pass";
        EXPECT_TRUE(host.log.empty()) << "the failure shows in the next frame";
        transaction.step();
        EXPECT_EQ(transaction.state(), 0);
        EXPECT_EQ(transaction.kind(), 0);
        EXPECT_EQ(host.log, (Log{"exit wait", "upload failed menu"}));
        EXPECT_EQ(host.kindAtExitWait, 1) << "the wait menu goes with the upload's kind";
        EXPECT_TRUE(shellReceived().empty()) << "nothing more goes to a shell that is gone";
        // Longer than both wait limits, so a timer left running would show up as a second failure.
        clock.advance(60000);
        transaction.step();
        EXPECT_EQ(host.log.size(), 2u) << "and nothing more happens";
    }
}

TEST_F(ShellUpload, WithALauncherShellInAnotherProcess) {
    // The peer can reach the game only through its window, so the real procedure has to be
    // installed and not just called.
    platform::setWindowProc(game, gameWindowProc);
    PeerProcess peer({"upload-shell", std::to_string(game)});
    ASSERT_TRUE(peer.started());
    const std::string ready = peer.readLine();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    // From here on the shell is the peer's window; the fixture's own shell window gets nothing
    // from this upload.
    shellWindow = static_cast<platform::WindowHandle>(std::stoul(ready.substr(6)));
    scoreKey = 0x3C;
    host.currentScore = 4321;
    ASSERT_TRUE(transaction.requestUpload());
    // The frame loop: the window's messages, then the step.
    EXPECT_TRUE(pumpUntil([&] {
        // The step runs inside the condition, so it is taken each time pumpUntil checks; it also
        // carries the upload on to its end in state 0.
        transaction.step();
        return transaction.state() == 0;
    }));
    EXPECT_EQ(peer.readLine(), "begin");
    // 4321 is 0x10E1, and 0xE1 ^ 0x3C = 0xDD, so the peer must read 0x10DD, which is 4317.
    EXPECT_EQ(peer.readLine(), "score " + std::to_string(4321 ^ 0x3C));
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(host.log, (Log{"exit upload", "enter wait", "exit wait", "upload ok menu"}));
}

}  // namespace
