/*
 * Tests windows that exchange messages through sockets, between threads and between processes. A
 * post is queued until the owning thread pumps; a send runs the procedure at once on the owning
 * thread, and from elsewhere waits for the owner's answer up to a time limit. The procedures here
 * return sums made from their arguments, so an answer shows which procedure ran and with what.
 * Some tests talk to a helper process, others write raw datagrams to a window's socket. The send
 * timeout holds for the whole process, so tests that change it must set it back.
 */
#include "tests/support/peer_process.h"

#include "platform/thread.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::LParam;
using platform::LResult;
using platform::Message;
using platform::WindowHandle;
using platform::WParam;

// Window procedures are plain functions and cannot carry state of their own, so they record here.
// There is no lock: recordingProc is used only for windows made and served by the test's own
// thread.
std::vector<Message> received;
std::vector<std::string> callOrder;

LResult recordingProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    received.push_back(Message{window, message, wParam, lParam});
    callOrder.push_back("base");
    // The sum gives a send an answer that can be foretold: 40 and 2 give 42. Zero is what a failed
    // send returns, so tests of success use arguments with another sum.
    return static_cast<LResult>(wParam) + lParam;
}

// Must be set before subclassProc gets its first message, because it passes every call on to this
// procedure.
platform::WindowProc previousProc = nullptr;

LResult subclassProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    callOrder.push_back("subclass");
    // Multiplying the inner answer shows that both procedures ran and that the result came back
    // through the chain: (1 + 2) * 10 = 30.
    return platform::callWindowProc(previousProc, window, message, wParam, lParam) * 10;
}

bool sameMessage(const Message& a, const Message& b) {
    return a.window == b.window && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam;
}

// The count covers everything since received was last cleared, so a second wait in the same test
// has to ask for the total and not for the number of new messages.
bool pumpUntilReceived(size_t count) {
    return pumpUntil([count] { return received.size() >= count; });
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        // The pump has to come before the clearing, since running a leftover message may itself
        // add to the two lists.
        platform::pumpMessages();  // nothing left over from earlier tests
        received.clear();
        callOrder.clear();
        window = platform::createWindow(recordingProc);
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        platform::destroyWindow(window);
        // Done here so that a test with a short timeout does not pass it on, even when a failed
        // ASSERT ends it early.
        platform::setSendTimeout(5000);
    }
    WindowHandle window = 0;
};

TEST_F(Windows, HandlesNameTheProcessAndAWindowNumber) {
    WindowHandle other = platform::createWindow(nullptr);
    ASSERT_NE(other, 0u);
    EXPECT_NE(other, window);
    for (WindowHandle h : {window, other}) {
        // A handle is the process id shifted left by eight bits plus a window number from 1 to
        // 255. Window 1 of process 0x1234 would be 0x123401.
        EXPECT_EQ(h >> 8, static_cast<uint32_t>(getpid()));
        EXPECT_GE(h & 0xFF, 1u);
        struct stat info;
        ASSERT_EQ(lstat(platform::wire::socketPath(h).c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
    }
    platform::destroyWindow(other);
    EXPECT_FALSE(platform::isLocalWindow(other));
    struct stat info;
    // Destroying the window takes its socket file away too. After that a post is refused, and a
    // send gives 0 instead of the 10 that recordingProc would have returned.
    EXPECT_NE(lstat(platform::wire::socketPath(other).c_str(), &info), 0);
    EXPECT_FALSE(platform::postMessage(other, 1, 0, 0));
    EXPECT_EQ(platform::sendMessage(other, 1, 5, 5), 0);
}

TEST_F(Windows, NoWindowTakesNothing) {
    EXPECT_FALSE(platform::postMessage(0, platform::kMessageUser, 1, 2));
    EXPECT_EQ(platform::sendMessage(0, platform::kMessageUser, 1, 2), 0);
    EXPECT_EQ(platform::setWindowProc(0, recordingProc), nullptr);
    EXPECT_FALSE(platform::setWindowTitle(0, "nothing"));
    // Zero messages pumped shows that the refused post did not end up in the queue.
    EXPECT_EQ(platform::pumpMessages(), 0);
    EXPECT_TRUE(received.empty());
}

TEST_F(Windows, PostedMessagesArriveInOrderWhenPumped) {
    ASSERT_TRUE(platform::postMessage(window, 11024, 7, -1));
    // The value needs 40 bits and the -1 before it a sign, so cutting wParam to 32 bits or losing
    // the sign of lParam would be noticed.
    ASSERT_TRUE(platform::postMessage(window, 11026, 0xFFFFFFFFFFull, 3));
    EXPECT_TRUE(received.empty()) << "a post never runs the procedure at once";
    EXPECT_EQ(platform::pumpMessages(), 2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(sameMessage(received[0], Message{window, 11024, 7, -1}));
    EXPECT_TRUE(sameMessage(received[1], Message{window, 11026, 0xFFFFFFFFFFull, 3}));
}

TEST_F(Windows, SendOnTheOwningThreadRunsTheProcedureAtOnce) {
    // Nothing pumps in this test, so the answer can only come from a direct call of the procedure.
    EXPECT_EQ(platform::sendMessage(window, 11036, 40, 2), 42);
    ASSERT_EQ(received.size(), 1u);
}

TEST_F(Windows, SubclassingChainsToThePreviousProcedure) {
    previousProc = platform::setWindowProc(window, subclassProc);
    EXPECT_EQ(previousProc, &recordingProc);
    EXPECT_EQ(platform::windowProc(window), &subclassProc);
    EXPECT_EQ(platform::sendMessage(window, platform::kMessageClose, 1, 2), 30);
    EXPECT_EQ(callOrder, (std::vector<std::string>{"subclass", "base"}));
    EXPECT_EQ(platform::setWindowProc(window, previousProc), &subclassProc);
}

TEST_F(Windows, ThreadMessagesComeOutOfPeekWithoutAWindow) {
    platform::ThreadId self = platform::currentThreadId();
    // A thread message has window 0 and so no procedure to run: dispatching it gives 0. Peeking
    // takes a message off the queue, which is why the third peek finds nothing.
    ASSERT_TRUE(platform::postThreadMessage(self, 0x0100, 5, 6));
    ASSERT_TRUE(platform::postMessage(window, 0x0400, 1, 1));
    Message message;
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_TRUE(sameMessage(message, Message{0, 0x0100, 5, 6}));
    EXPECT_EQ(platform::dispatchMessage(message), 0);
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.window, window);
    EXPECT_FALSE(platform::peekMessage(message));
    EXPECT_FALSE(platform::postThreadMessage(0, 1, 0, 0));
}

TEST_F(Windows, SendFromAnotherThreadWaitsForTheOwnerToPump) {
    // Starting at -1 tells a send that never returned a result from one that returned 0.
    std::atomic<LResult> result{-1};
    platform::Thread sender;
    WindowHandle target = window;
    ASSERT_TRUE(
        sender.start([&result, target] { result = platform::sendMessage(target, 11033, 1, 20); }));
    // Pumping has to come before the join. The sender is blocked until this thread answers, so
    // joining first would leave each waiting for the other until the send timed out.
    ASSERT_TRUE(pumpUntilReceived(1));
    sender.join();
    EXPECT_EQ(result.load(), 21);
    EXPECT_TRUE(sameMessage(received[0], Message{window, 11033, 1, 20}));
}

TEST_F(Windows, SendThatNobodyAnswersGivesZeroAfterItsBound) {
    // Milliseconds: long enough for the send to be made, short enough that the join below does not
    // hold up the tests.
    platform::setSendTimeout(50);
    std::atomic<LResult> result{-1};
    platform::Thread sender;
    WindowHandle target = window;
    ASSERT_TRUE(
        sender.start([&result, target] { result = platform::sendMessage(target, 11033, 1, 20); }));
    sender.join();  // this thread never pumps meanwhile
    EXPECT_EQ(result.load(), 0);
}

TEST_F(Windows, DestroyingAWindowDropsItsQueuedMessages) {
    WindowHandle doomed = platform::createWindow(recordingProc);
    ASSERT_TRUE(platform::postMessage(doomed, 11024, 1, 1));
    ASSERT_TRUE(platform::postMessage(window, 11024, 2, 2));
    platform::destroyWindow(doomed);
    // Two messages were posted, but only the one for the window that is still there may be counted
    // and run.
    EXPECT_EQ(platform::pumpMessages(), 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, window);
}

TEST_F(Windows, WaitEndsOnAMessageOrOnTheThreadsEnd) {
    platform::ThreadId self = platform::currentThreadId();
    platform::AutoResetEvent mayEnd;
    platform::Thread worker;
    ASSERT_TRUE(worker.start([&] {
        platform::postThreadMessage(self, 0x0100, 1, 0);
        // Keeps the worker alive after its post, so the first wait can only end on the message and
        // not on the thread's end.
        mayEnd.wait();
    }));
    EXPECT_EQ(platform::waitForThreadOrMessage(worker), platform::WaitResult::kMessageWaiting);
    Message message;
    // The message has to be taken out before the second wait, which would otherwise have a message
    // waiting as well as an ended thread.
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, 0x0100u);
    mayEnd.set();
    EXPECT_EQ(platform::waitForThreadOrMessage(worker), platform::WaitResult::kThreadEnded);
    worker.join();
}

TEST_F(Windows, FindByTitle) {
    ASSERT_TRUE(platform::setWindowTitle(window, "QuorvelTestTitle"));
    EXPECT_EQ(platform::findWindow("QuorvelTestTitle"), window);
    ASSERT_TRUE(platform::setWindowTitle(window, "QuorvelTestRenamed"));
    EXPECT_EQ(platform::findWindow("QuorvelTestTitle"), 0u);
    EXPECT_EQ(platform::findWindow("QuorvelTestRenamed"), window);
    platform::destroyWindow(window);
    EXPECT_EQ(platform::findWindow("QuorvelTestRenamed"), 0u);
    // TearDown destroys whatever handle is in the member, so it gets a live window again in place
    // of the one destroyed above.
    window = platform::createWindow(recordingProc);
}

TEST_F(Windows, TitlesThatAreNotPlainFileNamesAreRefused) {
    // A title becomes the end of a file name in the message folder, so a slash or a dot name could
    // lead out of that folder. findWindow must refuse such titles as well as setWindowTitle.
    for (const char* title : {"", ".", "..", "a/b", "../x"}) {
        EXPECT_FALSE(platform::setWindowTitle(window, title)) << title;
        EXPECT_EQ(platform::findWindow(title), 0u) << title;
    }
    EXPECT_FALSE(platform::setWindowTitle(window, nullptr));
    EXPECT_EQ(platform::findWindow(nullptr), 0u);
}

TEST_F(Windows, ATitleLeftByAnEndedProcessFindsNothing) {
    // Handle of process id 1 (never ours), window 1: there is no socket.
    std::string path = testMessageFolder() + "/title.QuorvelStale";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The file holds the handle as decimal text: 1 * 256 + 1 = 257. The title is found but its
    // window is not, so findWindow must check more than the file.
    std::fputs("257", file);
    std::fclose(file);
    EXPECT_EQ(platform::findWindow("QuorvelStale"), 0u);
    std::remove(path.c_str());
}

// Sends raw bytes to a window's socket the way a foreign program might.
bool sendRaw(WindowHandle target, const void* bytes, size_t size) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string path = platform::wire::socketPath(target);
    // The address was zeroed and one byte is held back, so the path stays terminated even if it is
    // cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A datagram socket keeps each write as one unit, so the window sees exactly the size sent, an
    // empty one included.
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    ssize_t sent =
        sendto(fd, bytes, size, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == static_cast<ssize_t>(size);
}

TEST_F(Windows, MalformedDatagramsAreDroppedAndGoodOnesArrive) {
    platform::wire::Datagram post;
    post.kind = platform::wire::kPost;
    post.message = 11024;
    post.wParam = 9;
    unsigned char good[platform::wire::kDatagramSize];
    platform::wire::encode(post, good);

    // A complete good datagram with one zero byte after it, so nothing but its length is wrong.
    unsigned char longer[platform::wire::kDatagramSize + 1] = {};
    std::memcpy(longer, good, sizeof good);
    unsigned char badMagic[sizeof good];
    std::memcpy(badMagic, good, sizeof good);
    badMagic[0] ^= 1;
    unsigned char badKind[sizeof good];
    std::memcpy(badKind, good, sizeof good);
    // Byte 4 is the lowest byte of the kind, and 7 lies outside the valid 1 to 3.
    badKind[4] = 7;
    struct Bad {
        const char* name;
        const void* bytes;
        size_t size;
    };
    const Bad bad[] = {
        {"one byte short", good, sizeof good - 1},
        {"one byte long", longer, sizeof longer},
        {"empty", good, 0},
        {"wrong magic", badMagic, sizeof badMagic},
        {"unknown kind", badKind, sizeof badKind},
    };
    // All of these carry message 11024 or nothing. One that was wrongly accepted would stand
    // before the marker in the queue, so a single received message with number 11037 shows that
    // all were dropped.
    for (const Bad& b : bad)
        ASSERT_TRUE(sendRaw(window, b.bytes, b.size)) << b.name;
    post.message = 11037;  // the marker that ends the wait
    platform::wire::encode(post, good);
    ASSERT_TRUE(sendRaw(window, good, sizeof good));
    ASSERT_TRUE(pumpUntilReceived(1));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 11037u);
    EXPECT_EQ(received[0].wParam, 9u);
}

TEST(Wire, EncodesLittleEndianAndDecodesBack) {
    platform::wire::Datagram sent;
    sent.kind = platform::wire::kSend;
    sent.sender = 0x01020304;
    sent.message = 11029;
    sent.wParam = 0x1122334455667788ull;
    sent.lParam = -2;
    unsigned char bytes[platform::wire::kDatagramSize];
    platform::wire::encode(sent, bytes);
    // The fields stand one after another with the lowest byte first: kind at byte 4, sender at 8,
    // message at 12, wParam at 16 and lParam at 24. Message 11029 is 0x2B15 and so appears as
    // 0x15, 0x2B. Peers must agree on this order, so changing it breaks the exchange with programs
    // built earlier.
    const unsigned char head[] = {0x51, 0x57, 0x4D, 0x31, 2,    0,    0,    0,
                                  4,    3,    2,    1,    0x15, 0x2B, 0,    0,
                                  0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    EXPECT_EQ(bytes[24], 0xFE);  // -2, two's complement
    for (int i = 25; i < 32; ++i)
        EXPECT_EQ(bytes[i], 0xFF) << i;
    platform::wire::Datagram back;
    ASSERT_TRUE(platform::wire::decode(bytes, sizeof bytes, back));
    EXPECT_EQ(back.kind, sent.kind);
    EXPECT_EQ(back.sender, sent.sender);
    EXPECT_EQ(back.message, sent.message);
    EXPECT_EQ(back.wParam, sent.wParam);
    EXPECT_EQ(back.lParam, sent.lParam);
}

TEST(Wire, RejectsEveryKindButPostSendAndReply) {
    for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 0x100u}) {
        platform::wire::Datagram datagram;
        datagram.kind = kind;
        unsigned char bytes[platform::wire::kDatagramSize];
        // encode writes whatever kind it is given; turning down those outside 1 to 3 is left to
        // decode, on the receiving side.
        platform::wire::encode(datagram, bytes);
        platform::wire::Datagram back;
        EXPECT_EQ(platform::wire::decode(bytes, sizeof bytes, back), kind >= 1 && kind <= 3)
            << kind;
    }
}

TEST(Wire, AcceptsOnlyPeersOfThisUser) {
    uint32_t self = static_cast<uint32_t>(geteuid());
    EXPECT_TRUE(platform::wire::acceptPeer(self));
    EXPECT_FALSE(platform::wire::acceptPeer(self + 1));
    // Flipping the top bit leaves the lower 31 bits equal, so the whole id has to be compared.
    EXPECT_FALSE(platform::wire::acceptPeer(self ^ 0x80000000u));
}

// Cross-process: the peer posts and sends to a window of this process, and
// this process sends to a window the peer serves.
TEST_F(Windows, AnotherProcessPostsAndSends) {
    // The handle travels as decimal text on the command line. The wParam is wider than 32 bits and
    // the lParam is negative, so both must survive the parsing and the trip.
    PeerProcess poster({"post", std::to_string(window), "11026", "0x1234567890", "-77"});
    ASSERT_TRUE(poster.started());
    EXPECT_EQ(poster.finish(), 0);
    ASSERT_TRUE(pumpUntilReceived(1));
    EXPECT_TRUE(sameMessage(received[0], Message{window, 11026, 0x1234567890ull, -77}));

    PeerProcess sender({"send", std::to_string(window), "11036", "40", "2"});
    ASSERT_TRUE(sender.started());
    EXPECT_EQ(sender.finish(), 0);  // pumps, so the send is answered
    EXPECT_EQ(sender.restOfOutput(), "result 42\n");
    // Two in all: the post from the first peer is still in the list.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(sameMessage(received[1], Message{window, 11036, 40, 2}));
}

TEST(CrossProcess, SendToAnotherProcessReturnsItsAnswer) {
    PeerProcess server({"serve", "QuorvelTestServer"});
    ASSERT_TRUE(server.started());
    // Reading this line waits until the peer has its window; looking for the title earlier could
    // find nothing.
    std::string ready = server.readLine();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    // The handle follows the six characters of "ready ".
    WindowHandle served = static_cast<WindowHandle>(std::stoul(ready.substr(6)));
    ASSERT_NE(served, 0u);
    EXPECT_EQ(platform::findWindow("QuorvelTestServer"), served);
    // The answers fit twice wParam plus lParam: 2 * 20 - 3 = 37 and 2 * 1 + 1 = 3. recordingProc
    // would give 17 and 2, so they come from the peer's own procedure.
    EXPECT_EQ(platform::sendMessage(served, 11040, 20, -3), 37);
    EXPECT_EQ(platform::sendMessage(served, 11040, 1, 1), 3);
    // The server sends back to a window of this thread while this thread
    // waits for its answer: the wait runs that send instead of locking up.
    received.clear();
    WindowHandle mine = platform::createWindow(recordingProc);
    // The window's handle goes along as wParam so that the server knows where to send.
    // recordingProc answers that inner send with 0 + 5 = 5 before the server's own answer, 6,
    // comes back.
    EXPECT_EQ(platform::sendMessage(served, 11042, mine, 5), 6);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(sameMessage(received[0], Message{mine, 11040, 0, 5}));
    platform::destroyWindow(mine);
    EXPECT_TRUE(platform::postMessage(served, 11041, 0, 0));
    // The handle keeps its value after the peer has ended, so the calls below try one whose
    // process is gone.
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(platform::findWindow("QuorvelTestServer"), 0u) << "the title goes with its window";
    EXPECT_EQ(platform::sendMessage(served, 11040, 1, 1), 0) << "no socket: nothing, 0";
    EXPECT_FALSE(platform::postMessage(served, 11040, 1, 1));
}

TEST(CrossProcess, SendToAProcessThatDoesNotPumpGivesZero) {
    PeerProcess mute({"mute"});
    ASSERT_TRUE(mute.started());
    std::string ready = mute.readLine();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    WindowHandle silent = static_cast<WindowHandle>(std::stoul(ready.substr(6)));
    platform::setSendTimeout(100);
    EXPECT_EQ(platform::sendMessage(silent, 11040, 1, 1), 0);
    // This test has no fixture to restore the timeout, so it is set back here, before anything
    // else can send.
    platform::setSendTimeout(5000);
    mute.closeInput();
    EXPECT_EQ(mute.finish(), 0);
}

}  // namespace

namespace {

// Atomic because countingProc also serves windows owned by different threads.
std::atomic<int> postedSeen{0};

LResult countingProc(WindowHandle, uint32_t message, WParam wParam, LParam lParam) {
    if (message == 0x600)
        ++postedSeen;
    // Keeps the two arguments apart in the answer as long as lParam stays below 1000: thread 3 in
    // round 45 expects 3045. An answer given to the wrong sender is therefore noticed.
    return static_cast<LResult>(wParam) * 1000 + lParam;
}

// Several threads post and send to one window at once while its owner pumps:
// every post arrives once and every send gets its own answer.
TEST(Queues, ManyThreadsPostAndSendToOneWindow) {
    platform::setSendTimeout(60000);  // a lost answer shows as a wrong result
    postedSeen = 0;
    WindowHandle target = platform::createWindow(countingProc);
    ASSERT_NE(target, 0u);
    constexpr int kThreads = 6;
    // Must stay at or below 1000 for the answers to be distinct. Six threads with 200 rounds make
    // 1200 posts and as many sends.
    constexpr int kRounds = 200;
    std::atomic<int> wrongAnswers{0};
    std::atomic<int> finished{0};
    // Held by pointer, so that a growing vector does not move a Thread object that is already
    // running.
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(std::make_unique<platform::Thread>());
        // The thread number is copied because the loop changes it; the rest is shared by reference
        // and lives until after the joins.
        ASSERT_TRUE(threads.back()->start([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                platform::postMessage(target, 0x600, 0, 0);
                if (platform::sendMessage(target, 0x601, t, i) != t * 1000 + i)
                    ++wrongAnswers;
            }
            ++finished;
        }));
    }
    // This thread owns the window, so it has to pump while the others send. Both conditions are
    // needed: finished covers the answers, postedSeen the posts, for which no sender waits.
    const bool allServed = pumpUntil(
        [&] { return finished.load() == kThreads && postedSeen.load() == kThreads * kRounds; });
    // Nobody pumps from here on: senders still waiting must give up quickly
    // instead of holding the join for a minute per send.
    if (!allServed)
        platform::setSendTimeout(1);
    for (auto& thread : threads)
        thread->join();
    EXPECT_TRUE(allServed);
    EXPECT_EQ(wrongAnswers.load(), 0);
    EXPECT_EQ(postedSeen.load(), kThreads * kRounds);
    platform::destroyWindow(target);
    platform::setSendTimeout(5000);
}

// Two threads that send to each other's windows at the same moment both get
// their answers: each runs the other's send while it waits.
TEST(Queues, TwoThreadsSendingToEachOtherDoNotLockUp) {
    platform::setSendTimeout(60000);
    // Each thread reads the handle the other one wrote, so they are atomic. The answers need no
    // such care: each thread writes its own slot, and they are read only after the joins.
    std::atomic<WindowHandle> windows[2] = {{0}, {0}};
    std::atomic<int> ready{0};
    LResult answers[2] = {-1, -1};
    platform::Thread sides[2];
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(sides[s].start([&, s] {
            windows[s] = platform::createWindow(countingProc);
            ++ready;
            // At 2 both windows exist, so neither side sends to a handle that is still 0. The same
            // counter goes on to 4 once both have their answers.
            while (ready.load() < 2)
                std::this_thread::yield();
            answers[s] = platform::sendMessage(windows[1 - s], 0x601, s + 1, 7);
            ++ready;
            // Keeps serving until the other side has its answer too.
            while (ready.load() < 4) {
                // The bounded wait lets the loop look at ready again even when no message comes.
                platform::waitMessage(5);
                platform::pumpMessages();
            }
            platform::destroyWindow(windows[s]);
        }));
    }
    for (auto& side : sides)
        side.join();
    // Side 0 sends wParam 1 and side 1 sends 2, each with lParam 7: 1 * 1000 + 7 and 2 * 1000 + 7.
    // Each answer is worked out on the other side's thread.
    EXPECT_EQ(answers[0], 1007);
    EXPECT_EQ(answers[1], 2007);
    platform::setSendTimeout(5000);
}

}  // namespace
