/*
 * Carries window messages between processes of one user over Unix datagram sockets and lets a
 * window be found by its title. A message is encoded and sent from a short-lived socket; at the
 * other end a detached receiver thread polls the bound sockets, checks the sender's user and the
 * encoding, then queues the message or completes a waiting send. Windows, descriptors and pending
 * replies sit in the shared Registry, whose mutex the receiver takes for all but the polling
 * itself. bindSocket must create the wake descriptor before it starts that thread. Title files map
 * a title to a handle, which findWindow checks before returning it.
 */
#include "platform/message_transport.h"

#include "platform/message_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace platform {

namespace detail {

namespace {

// Writes the lowest byte first whatever the host's byte order, so 0x1234 becomes 34 12 00 00. The
// caller provides room for four bytes.
void putU32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putU64(unsigned char* at, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Starts from the highest byte and shifts upwards, so 34 12 00 00 gives 0x1234 again. Reading byte
// by byte also means that at needs no alignment.
uint32_t getU32(const unsigned char* at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

uint64_t getU64(const unsigned char* at) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminating zero needs a place too: with Linux's 108-byte sun_path a path of 107
    // characters fits, and one of 108 is refused rather than cut short.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The title becomes part of a file name, so a slash, which would lead into another directory, is
// refused.
bool validTitle(const char* title) {
    if (title == nullptr || title[0] == '\0' || std::strchr(title, '/') != nullptr)
        return false;
    return std::strcmp(title, ".") != 0 && std::strcmp(title, "..") != 0;
}

// The prefix keeps titles apart from sockets in the same folder: a window titled 7 gets title.7,
// while the socket of window 7 is plain 7.
std::string titlePath(const std::string& folder, const char* title) {
    return folder + "/title." + title;
}

// Reads a title file: the handle in decimal (a trailing newline allowed).
WindowHandle readTitleFile(const std::string& path) {
    // With O_NOFOLLOW a symbolic link in the file's place makes open fail, which callers see as no
    // window, handle 0.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    char text[16];
    ssize_t size = read(fd, text, sizeof text);
    close(fd);
    // A full buffer could be the start of a longer file, so it is refused. At most 15 digits are
    // left, too few to overflow the 64-bit value before its range check.
    if (size <= 0 || size >= static_cast<ssize_t>(sizeof text))
        return 0;
    uint64_t value = 0;
    ssize_t i = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (i == 0 || value > 0xFFFFFFFFu)
        return 0;
    for (; i < size; ++i)
        if (text[i] != '\n')
            return 0;
    return static_cast<WindowHandle>(value);
}

// Handles one datagram that arrived on window's socket; called with the lock.
void deliver(Registry& reg, WindowHandle window, const WindowRecord& record,
             const wire::Datagram& datagram) {
    // A reply never enters the queue. It completes the pending send of this window only if it
    // comes from the window that was asked, answers the same message and is the first to do so; a
    // late or unrelated reply is dropped.
    if (datagram.kind == wire::kReply) {
        auto pending = reg.pendingReplies.find(window);
        if (pending != reg.pendingReplies.end() && pending->second.target == datagram.sender &&
            pending->second.message == datagram.message && !pending->second.state->done)
            completeLocal(reg, pending->second.state, datagram.lParam);
        return;
    }
    if (!wire::acceptMessage(datagram.message))
        return;
    QueueItem item;
    // decode admits three kinds and replies have returned above, so what is not a send here is a
    // post.
    item.kind = datagram.kind == wire::kSend ? QueueItem::kSentRemote : QueueItem::kPosted;
    item.message = Message{window, datagram.message, datagram.wParam, datagram.lParam};
    item.replyTo = datagram.sender;
    enqueue(reg, record.owner, item);
}

// Reads every waiting datagram of one socket; called with the lock.
void drainSocket(Registry& reg, WindowHandle window, const WindowRecord& record) {
    for (;;) {
        // The spare byte exposes an overlong datagram: it arrives with the wrong size instead of
        // being cut to a length that decode would accept.
        unsigned char bytes[wire::kDatagramSize + 1];
        iovec part{bytes, sizeof bytes};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr header = {};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        ssize_t size = recvmsg(record.fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        // Apart from an interrupted call, an error ends the loop; the usual one is that no
        // datagram is waiting, since MSG_DONTWAIT keeps recvmsg from blocking while the lock is
        // held.
        if (size < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        const ucred* credentials = nullptr;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
                c->cmsg_len == CMSG_LEN(sizeof(ucred)))
                credentials = reinterpret_cast<const ucred*>(CMSG_DATA(c));
        wire::Datagram datagram;
        // A rejected datagram has already been taken off the socket, so the loop goes on to the
        // next one and a bad sender cannot hold up later messages.
        if (credentials == nullptr || !wire::acceptPeer(credentials->uid) ||
            (header.msg_flags & MSG_TRUNC) ||
            !wire::decode(bytes, static_cast<size_t>(size), datagram))
            continue;
        deliver(reg, window, record, datagram);
    }
}

void receiverLoop() {
    Registry& reg = registry();
    std::vector<pollfd> fds;
    std::vector<WindowHandle> owners;
    for (;;) {
        // Both lists are rebuilt each round and stay parallel: owners[i] is the window behind
        // fds[i]. Slot 0 is the wake descriptor, with handle 0 as a filler.
        fds.clear();
        owners.clear();
        {
            std::lock_guard<std::mutex> lock(reg.mutex);
            fds.push_back(pollfd{reg.wakeFd, POLLIN, 0});
            owners.push_back(0);
            for (const auto& entry : reg.windows)
                if (entry.second.fd >= 0) {
                    fds.push_back(pollfd{entry.second.fd, POLLIN, 0});
                    owners.push_back(entry.first);
                }
        }
        // The lock is released during the wait, which has no time limit; otherwise no other thread
        // could bind a window or send a title change meanwhile.
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            // Reading resets the eventfd counter, without which poll would return at once every
            // time. Several wakes before this point add up and are cleared by one read.
            uint64_t count;
            ssize_t ignored = read(reg.wakeFd, &count, sizeof count);
            (void)ignored;
        }
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            // The window may have gone (and its descriptor number been
            // reused) since the poll list was made.
            auto record = reg.windows.find(owners[i]);
            if (record != reg.windows.end() && record->second.fd == fds[i].fd)
                drainSocket(reg, record->first, record->second);
        }
    }
}

// Runs at a normal exit. A killed process leaves its files behind, which is why bindSocket unlinks
// first and findWindow tests the socket.
void removeFilesAtExit() {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (const auto& entry : reg.windows) {
        if (!entry.second.socketPath.empty())
            unlink(entry.second.socketPath.c_str());
        removeTitleFile(entry.second.titlePath, entry.first);
    }
}

}  // namespace

bool sendDatagram(WindowHandle target, const wire::Datagram& datagram) {
    sockaddr_un address;
    if (!fillAddress(wire::socketPath(target), address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    unsigned char bytes[wire::kDatagramSize];
    wire::encode(datagram, bytes);
    // MSG_DONTWAIT makes a full receive queue a failed send instead of a blocked caller. The
    // sending socket needs no name, because replies go to the handle in datagram.sender.
    ssize_t sent = sendto(fd, bytes, sizeof bytes, MSG_DONTWAIT | MSG_NOSIGNAL,
                          reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == static_cast<ssize_t>(sizeof bytes);
}

// True when a socket is bound at path: connecting to the file of a socket
// whose process has ended is refused.
bool socketIsServed(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting a datagram socket transmits nothing, so the probe leaves no message with the
    // window's owner.
    bool served = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return served;
}

// Removes a title file only while it still names this window: another
// window may have taken the title since.
void removeTitleFile(const std::string& path, WindowHandle window) {
    if (!path.empty() && readTitleFile(path) == window)
        unlink(path.c_str());
}

void wakeReceiver(Registry& reg) {
    if (reg.wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t ignored = write(reg.wakeFd, &one, sizeof one);
        (void)ignored;
    }
}

// Binds the window's socket and makes sure the receiver runs; with the lock.
void bindSocket(Registry& reg, WindowHandle window, WindowRecord& record) {
    std::string path = wire::socketPath(window);
    sockaddr_un address;
    if (!fillAddress(path, address))
        return;
    // Comes before the receiver starts, because receiverLoop puts this descriptor into its poll
    // list without testing it.
    if (reg.wakeFd < 0) {
        reg.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (reg.wakeFd < 0)
            return;
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    int on = 1;
    // A stale socket of an ended process with the same id may lie there.
    unlink(path.c_str());
    // Credentials are switched on before bind makes the socket reachable, so no datagram can
    // arrive without the sender's user id, which drainSocket requires.
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    // The record is filled in after every step has succeeded; on an earlier return it keeps its
    // old fd.
    record.fd = fd;
    record.socketPath = path;
    if (!reg.exitHandlerSet) {
        reg.exitHandlerSet = true;
        std::atexit(removeFilesAtExit);
    }
    if (!reg.receiverStarted) {
        // The new thread first waits for the registry lock held by the caller, so it sees this
        // socket in its first poll list. A running receiver has to be woken to rebuild its list.
        reg.receiverStarted = true;
        std::thread(receiverLoop).detach();
    } else {
        wakeReceiver(reg);
    }
}

// fd and socketPath keep their old values, so the record must be dropped or bound again
// afterwards; a second call would close a number that may belong to something else by then.
void closeSocket(WindowRecord& record) {
    if (record.fd >= 0) {
        close(record.fd);
        unlink(record.socketPath.c_str());
    }
}

}  // namespace detail

using namespace detail;

// Works for windows in this process's registry. A title already in use is taken over, since rename
// replaces the existing file.
bool setWindowTitle(WindowHandle window, const char* title) {
    if (!validTitle(title))
        return false;
    std::string folder = messageFolder();
    if (folder.empty())
        return false;
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record == nullptr)
        return false;
    std::string path = titlePath(folder, title);
    // Written beside and renamed, so that a reader never sees half a number.
    std::string temporary = folder + "/.title-" + std::to_string(window);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    std::string text = std::to_string(window);
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The old title goes after the new one is in place, so the window can be found throughout.
    // Setting the same title again must skip this, or the file just written would be removed.
    if (record->titlePath != path)
        removeTitleFile(record->titlePath, window);
    record->titlePath = path;
    return true;
}

WindowHandle findWindow(const char* title) {
    if (!validTitle(title))
        return 0;
    std::string folder = messageFolder();
    if (folder.empty())
        return 0;
    WindowHandle window = readTitleFile(titlePath(folder, title));
    if (window == 0)
        return 0;
    // Local windows are looked up in the process itself, so they are found even when they have no
    // socket.
    if (isThisProcess(window))
        return isLocalWindow(window) ? window : 0;
    // A title left behind by a process that ended names a socket that is
    // gone, or that nobody reads any more when the process was killed.
    return socketIsServed(wire::socketPath(window)) ? window : 0;
}

namespace wire {

// Fixed layout: four 32-bit fields at offsets 0, 4, 8 and 12, then two 64-bit fields at 16 and 24.
// decode reads the same offsets, so both must change together.
void encode(const Datagram& datagram, unsigned char (&out)[kDatagramSize]) {
    putU32(out, kMagic);
    putU32(out + 4, datagram.kind);
    putU32(out + 8, datagram.sender);
    putU32(out + 12, datagram.message);
    putU64(out + 16, datagram.wParam);
    putU64(out + 24, static_cast<uint64_t>(datagram.lParam));
}

bool decode(const void* bytes, size_t size, Datagram& out) {
    if (bytes == nullptr || size != kDatagramSize)
        return false;
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    uint32_t kind = getU32(at + 4);
    // Everything is checked before out is written, so a refused datagram leaves it untouched.
    if (getU32(at) != kMagic || kind < kPost || kind > kReply)
        return false;
    out.kind = kind;
    out.sender = getU32(at + 8);
    out.message = getU32(at + 12);
    out.wParam = getU64(at + 16);
    out.lParam = static_cast<LParam>(getU64(at + 24));
    return true;
}

// Compares with the effective user id, so processes of other users are ignored.
bool acceptPeer(uint32_t peerUid) {
    return peerUid == static_cast<uint32_t>(geteuid());
}

// Limits what other processes can put into a queue: the close message and the user messages from
// offset 10000 to 10021, both ends included. deliver handles replies before this test.
bool acceptMessage(uint32_t message) {
    return message == kMessageClose ||
           (message >= kMessageUser + 10000 && message <= kMessageUser + 10021);
}

std::string socketPath(WindowHandle window) {
    if (window == 0)
        return "";
    std::string folder = messageFolder();
    // Without a message folder the result is empty, which fillAddress refuses, so binding and
    // sending both fail cleanly.
    return folder.empty() ? folder : folder + "/" + std::to_string(window);
}

}  // namespace wire

}  // namespace platform
