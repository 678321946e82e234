// A launcher written without our platform layer: plain sockets and files in
// the message folder, speaking the fixed 32-byte format. What it sees and
// what it sends pin the wire format from the outside.

#include "tests/support/peer_process.h"

#include "platform/thread.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::WindowHandle;
using Bytes = std::vector<unsigned char>;

// Handles of process id 1 are never this test's own.
constexpr WindowHandle kLauncher = (1u << 8) | 7;

// The address starts zeroed and at most one byte less than sun_path is copied, so the name stays
// terminated; a longer path would be cut and name another file.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// The socket file of a handle as the format names it: the handle in decimal.
std::string socketFile(WindowHandle window) {
    return testMessageFolder() + "/" + std::to_string(window);
}

// Shifts by 0, 8, 16 and 24 put the low byte first whatever the host's own order: 11027 is 0x2B13
// and goes out as 13 2B 00 00.
void put32(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Same order over eight bytes. A negative lParam arrives here as its two's complement, so -5
// becomes FB followed by seven FF.
void put64(Bytes& bytes, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Undoes put32 by taking the highest byte first, at offset at + 3. The index is unchecked, so
// callers assert the datagram's size beforehand.
uint32_t get32(const Bytes& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// A datagram built byte by byte, as another program would.
Bytes datagram(uint32_t kind, uint32_t sender, uint32_t message, uint64_t wParam, int64_t lParam) {
    Bytes bytes;
    // The fields fall at fixed offsets that the tests slice by: magic 0, kind 4, sender 8, message
    // 12, wParam 16, lParam 24, which makes 32 bytes.
    put32(bytes, 0x314D5751);
    put32(bytes, kind);
    put32(bytes, sender);
    put32(bytes, message);
    put64(bytes, wParam);
    put64(bytes, static_cast<uint64_t>(lParam));
    return bytes;
}

// Takes the half-open range from..to, so 0, 31 drops the last byte of a datagram. The range must
// lie inside the bytes.
Bytes slice(const Bytes& bytes, size_t from, size_t to) {
    return Bytes(bytes.begin() + from, bytes.begin() + to);
}

// Owns one datagram socket and the file it is bound to. The constructor cannot report a failure,
// so a user asks bound() before relying on it.
class RawLauncher {
public:
    explicit RawLauncher(WindowHandle handle) : path_(socketFile(handle)) {
        // bind refuses a path that already exists, so a file left by an earlier run has to go
        // first.
        unlink(path_.c_str());
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = addressOf(path_);
        bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawLauncher() {
        // Closing first works even after a test has called closeSocket itself; the file is removed
        // in either case.
        closeSocket();
        unlink(path_.c_str());
    }
    bool bound() const { return bound_; }
    // Stops reading as a killed process would: the socket file stays.
    void closeSocket() {
        if (fd_ >= 0)
            close(fd_);
        // Marks the socket as closed, so the destructor's second call does not close a descriptor
        // number that may since belong to something else.
        fd_ = -1;
    }
    // The next datagram, whatever its size; empty when none came within a
    // generous bound (which only stops a broken transport from hanging).
    Bytes receive() {
        pollfd wait{fd_, POLLIN, 0};
        // A timeout gives 0 and an error -1; both end as an empty result, which then fails the
        // caller's size or content check.
        if (poll(&wait, 1, 10000) != 1)
            return {};
        // Larger than the 32-byte format on purpose: a datagram that is too long shows up with its
        // wrong size instead of being cut to a right one.
        unsigned char buffer[64];
        ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
        return size > 0 ? Bytes(buffer, buffer + size) : Bytes();
    }
    bool sendTo(WindowHandle target, const Bytes& bytes) {
        sockaddr_un address = addressOf(socketFile(target));
        // A datagram goes out whole or not at all, so anything but the full size counts as
        // failure, such as a target whose socket file is missing.
        return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                      sizeof address) == static_cast<ssize_t>(bytes.size());
    }
    // Sends with the credentials given (the kernel lets only a privileged
    // process claim another user); the errno of a refusal otherwise.
    int sendAs(WindowHandle target, const Bytes& bytes, uid_t uid, gid_t gid) {
        sockaddr_un address = addressOf(socketFile(target));
        iovec part{const_cast<unsigned char*>(bytes.data()), bytes.size()};
        // The control bytes are accessed as a cmsghdr, hence the alignment; CMSG_SPACE includes
        // the padding that the payload needs.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
        msghdr header = {};
        header.msg_name = &address;
        header.msg_namelen = sizeof address;
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        // Has to be set before CMSG_FIRSTHDR, which returns null when the length leaves no room
        // for a header.
        header.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_CREDENTIALS;
        c->cmsg_len = CMSG_LEN(sizeof(ucred));
        // The process id stays the real one; only the user and group are the caller's choice.
        ucred credentials{getpid(), uid, gid};
        std::memcpy(CMSG_DATA(c), &credentials, sizeof credentials);
        return sendmsg(fd_, &header, 0) == static_cast<ssize_t>(bytes.size()) ? 0 : errno;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

// Shared by the window procedure and the test bodies. It outlives a single test, so SetUp empties
// it.
std::vector<platform::Message> seen;

platform::LResult seeingProc(WindowHandle window, uint32_t message, platform::WParam wParam,
                             platform::LParam lParam) {
    seen.push_back(platform::Message{window, message, wParam, lParam});
    // Tripling makes the result differ from the parameter, so an echoed lParam cannot pass for an
    // answer: -7 must come back as -21.
    return lParam * 3;
}

// The count is a minimum; a test that needs an exact number checks the size of seen afterwards.
bool pumpUntilSeen(size_t count) {
    return pumpUntil([count] { return seen.size() >= count; });
}

// Each test gets a freshly bound launcher, built as a member before SetUp runs, and one window of
// this process whose messages land in seen.
class ForeignLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        // Pumping comes before clearing, so whatever an earlier test left queued is delivered and
        // then forgotten.
        platform::pumpMessages();
        seen.clear();
        ASSERT_TRUE(launcher.bound());
        game = platform::createWindow(seeingProc);
        ASSERT_NE(game, 0u);
    }
    void TearDown() override {
        platform::destroyWindow(game);
        // Puts the timeout back after the test that raises it to a minute.
        platform::setSendTimeout(5000);
    }
    RawLauncher launcher{kLauncher};
    WindowHandle game = 0;
};

TEST_F(ForeignLauncher, FindsTheSocketAndTheTitleFileByTheirNames) {
    struct stat info;
    ASSERT_EQ(lstat(socketFile(game).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    ASSERT_TRUE(platform::setWindowTitle(game, "QuorvelWireTitle"));
    // The file name is "title." plus the title, and the content is the handle in decimal with
    // nothing after it, since the whole text is compared.
    FILE* file = std::fopen((testMessageFolder() + "/title.QuorvelWireTitle").c_str(), "r");
    ASSERT_NE(file, nullptr);
    char text[32] = {};
    size_t size = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, size), std::to_string(game));
}

TEST_F(ForeignLauncher, ReadsAPostExactly) {
    // Every byte of wParam differs, so a swapped order would show, and the negative lParam checks
    // the sign bytes. Bytes 8 to 11 are the sender, which is 0 for a post.
    ASSERT_TRUE(platform::postMessage(kLauncher, 11027, 0x0102030405060708ull, -5));
    const Bytes expected = {0x51, 0x57, 0x4D, 0x31, 1,    0,    0,    0,    0,    0,   0,
                            0,    0x13, 0x2B, 0,    0,    8,    7,    6,    5,    4,   3,
                            2,    1,    0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(launcher.receive(), expected);
}

TEST_F(ForeignLauncher, AnswersASendAndOnlyTheRightReplyCounts) {
    platform::setSendTimeout(60000);  // only the right reply may end the wait
    // Starts at a value that none of the replies below carries, so the final check shows which
    // reply ended the wait.
    std::atomic<platform::LResult> result{-1};
    platform::Thread sender;
    // sendMessage blocks until it is answered, so it runs on its own thread while this one plays
    // the launcher.
    ASSERT_TRUE(
        sender.start([&result] { result = platform::sendMessage(kLauncher, 11036, 0, 0); }));
    Bytes request = launcher.receive();
    ASSERT_EQ(request.size(), 32u);
    // The sender's handle cannot be known beforehand, so it is copied from the request and checked
    // on its own below.
    EXPECT_EQ(request, datagram(2, get32(request, 8), 11036, 0, 0))
        << "kind 2, the message, no parameters";
    WindowHandle replyTo = get32(request, 8);
    // A handle carries its process id above the low 8 bits, just as kLauncher, 263, gives 1 when
    // shifted by 8.
    EXPECT_EQ(replyTo >> 8, static_cast<uint32_t>(getpid()))
        << "the reply goes to a window of the sender";
    struct stat info;
    EXPECT_EQ(lstat(socketFile(replyTo).c_str(), &info), 0);

    struct Reply {
        const char* name;
        Bytes bytes;
    };
    // Each entry is wrong in one respect and carries its own value, 11 to 14, so a reply taken by
    // mistake is recognisable in the result.
    const Reply ignored[] = {
        {"from another window", datagram(3, kLauncher + 1, 11036, 0, 11)},
        {"to another message", datagram(3, kLauncher, 11035, 0, 12)},
        {"a post, not a reply", datagram(1, kLauncher, 11036, 0, 13)},
        {"one byte short", slice(datagram(3, kLauncher, 11036, 0, 14), 0, 31)},
    };
    for (const Reply& r : ignored)
        ASSERT_TRUE(launcher.sendTo(replyTo, r.bytes)) << r.name;
    // Sent last, so the ignored replies are ahead of it in the queue. The value needs more than 32
    // bits and would change if the result were narrowed.
    ASSERT_TRUE(launcher.sendTo(replyTo, datagram(3, kLauncher, 11036, 0, 0x123456789ll)));
    // The thread writes to a local by reference, so it must have ended before the result is read.
    sender.join();
    EXPECT_EQ(result.load(), 0x123456789ll);
}

TEST_F(ForeignLauncher, GetsTheAnswerToItsSend) {
    ASSERT_TRUE(launcher.sendTo(game, datagram(2, kLauncher, 11024, 0xAB, -7)));
    ASSERT_TRUE(pumpUntilSeen(1));
    EXPECT_EQ(seen[0].window, game);
    EXPECT_EQ(seen[0].message, 11024u);
    EXPECT_EQ(seen[0].wParam, 0xABu);
    EXPECT_EQ(seen[0].lParam, -7);
    Bytes reply = launcher.receive();
    ASSERT_EQ(reply.size(), 32u);
    // Bytes 16 to 24, the wParam of a reply, are left out of both comparisons and so are not
    // pinned.
    EXPECT_EQ(slice(reply, 0, 16), slice(datagram(3, game, 11024, 0, 0), 0, 16))
        << "magic, kind 3, the answering window, the message";
    EXPECT_EQ(slice(reply, 24, 32), slice(datagram(3, 0, 0, 0, -21), 24, 32)) << "the result";
}

TEST_F(ForeignLauncher, DatagramsOfAnotherUserAreDropped) {
    // Picks an id that is surely not this user's own, even when the test itself runs as 65534.
    uid_t stranger = getuid() == 65534 ? 65533 : 65534;
    int refused = launcher.sendAs(game, datagram(1, 0, 11037, 1, 0), stranger, stranger);
    if (refused == EPERM)
        GTEST_SKIP() << "only a privileged process can send as another user";
    ASSERT_EQ(refused, 0);
    // The socket keeps order, so once this second post is seen, the stranger's earlier one has
    // already been dealt with.
    ASSERT_EQ(launcher.sendAs(game, datagram(1, 0, 11037, 2, 0), getuid(), getgid()), 0);
    ASSERT_TRUE(pumpUntilSeen(1));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 2u) << "only the post of this user arrived";
}

int strayTimerCalls = 0;
// Only its address matters: it is sent as lParam, and the counter would reveal a call made through
// it.
void strayTimer(WindowHandle, uint32_t, uintptr_t, uint32_t) {
    ++strayTimerCalls;
}

// Another process reaches a window here only with the close message and the
// launcher shell's messages. A timer message whose lParam names code (or
// garbage), and every other system or private number, is dropped on arrival.
TEST_F(ForeignLauncher, OnlyTheCloseAndTheShellsMessagesComeThrough) {
    strayTimerCalls = 0;
    const int64_t code = static_cast<int64_t>(reinterpret_cast<intptr_t>(&strayTimer));
    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t message;
        int64_t lParam;
        bool arrives;
    };
    // The rows on either side of the range fix its edges: 11024 and 11045 arrive, 11023 and 11046
    // do not.
    const Case cases[] = {
        {"a timer post naming code", 1, 0x0113, code, false},
        {"a timer post naming 0xdeadbeef", 1, 0x0113, 0xdeadbeef, false},
        {"a timer send naming code", 2, 0x0113, code, false},
        {"a paint", 1, 0x000F, 0, false},
        {"a destroy", 1, 0x0002, 0, false},
        {"a quit", 1, 0x0012, 0, false},
        {"a private number", 1, 0x0500, 0, false},
        {"just below the shell's range", 1, 11023, 0, false},
        {"just above the shell's range", 1, 11046, 0, false},
        {"the upload key", 1, 11024, 0, true},
        {"the shell is gone", 1, 11037, 0, true},
        {"show the game, sent", 2, 11033, 1, true},
        {"the close", 1, 0x0010, 0, true},
        {"the movie's end", 1, 11045, 0, true},
    };
    std::vector<uint32_t> expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(launcher.sendTo(game, datagram(c.kind, kLauncher, c.message, 0, c.lParam)))
            << c.name;
        if (c.arrives)
            expected.push_back(c.message);
    }
    // One socket keeps the order: once the last one is here, every earlier
    // datagram has been taken or dropped.
    ASSERT_TRUE(launcher.sendTo(game, datagram(1, kLauncher, 11044, 0, 0)));
    expected.push_back(11044);
    // Waiting for the marker rather than for a count also gives messages that should have been
    // dropped the time to show up.
    ASSERT_TRUE(pumpUntil([] { return !seen.empty() && seen.back().message == 11044u; }));
    std::vector<uint32_t> arrived;
    for (const platform::Message& m : seen)
        arrived.push_back(m.message);
    // Sorting takes the order of arrival out of the comparison; a missing, extra or doubled
    // message still makes the lists differ.
    std::sort(arrived.begin(), arrived.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(arrived, expected);
    EXPECT_EQ(strayTimerCalls, 0);
}

TEST_F(ForeignLauncher, ATitleFindsTheLauncherOnlyWhileItsSocketIsRead) {
    const std::string title = testMessageFolder() + "/title.QuorvelForeignShell";
    struct Case {
        const char* name;
        const char* text;
        WindowHandle found;
    };
    // 263 is kLauncher in decimal, 1 * 256 + 7. One newline after the number is accepted; other
    // text before or after it makes the title find nothing.
    const Case cases[] = {
        {"decimal", "263", kLauncher},
        {"with a newline", "263\n", kLauncher},
        {"not a number", "x263", 0},
        {"trailing text", "263 x", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        FILE* file = std::fopen(title.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(c.text, file);
        std::fclose(file);
        EXPECT_EQ(platform::findWindow("QuorvelForeignShell"), c.found) << c.name;
    }
    // The last case left the file empty, so a valid handle is written again; the 0 below can then
    // come only from the closed socket.
    FILE* file = std::fopen(title.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("263", file);
    std::fclose(file);
    launcher.closeSocket();  // killed: its socket file is left behind
    struct stat info;
    ASSERT_EQ(lstat(socketFile(kLauncher).c_str(), &info), 0);
    EXPECT_EQ(platform::findWindow("QuorvelForeignShell"), 0u);
    EXPECT_EQ(platform::sendMessage(kLauncher, 11034, 1, 0), 0) << "answered at once: nobody reads";
    // The fixture does not know this file, so the test removes it itself.
    std::remove(title.c_str());
}

}  // namespace
