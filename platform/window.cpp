#include "platform/window.h"

#include "platform/message_folder.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

constexpr int kMaxWindowNumber = 255;

struct SendState {
    ThreadId waiter = 0;
    bool done = false;
    LResult result = 0;
};

struct QueueItem {
    enum Kind { Posted, SentLocal, SentRemote };
    Kind kind = Posted;
    Message message;
    std::shared_ptr<SendState> reply;  // SentLocal: the waiting sender
    WindowHandle replyTo = 0;          // SentRemote: where the result goes
};

struct Queue {
    std::deque<QueueItem> posted;
    std::deque<QueueItem> sent;
    std::condition_variable changed;
};

struct WindowRecord {
    ThreadId owner = 0;
    WindowProc proc = nullptr;
    int fd = -1;
    std::string socketPath;
    std::string titlePath;
    bool sdlWindow = false;
};

// A cross-process send waiting for its reply on the endpoint it was sent from.
struct PendingReply {
    WindowHandle target = 0;
    uint32_t message = 0;
    std::shared_ptr<SendState> state;
};

// All window and queue state of the process, under one lock. Never destroyed:
// threads may still use it while exit handlers run.
struct Registry {
    std::mutex mutex;
    std::map<WindowHandle, WindowRecord> windows;
    std::map<ThreadId, Queue> queues;
    std::map<ThreadId, WindowHandle> replyEndpoints;
    std::map<WindowHandle, PendingReply> pendingReplies;
    uint32_t sendTimeoutMs = 5000;
    int wakeFd = -1;
    bool receiverStarted = false;
    bool exitHandlerSet = false;
};

Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

WindowHandle makeHandle(int number) {
    return (static_cast<uint32_t>(getpid()) << 8) | static_cast<uint32_t>(number);
}

bool isThisProcess(WindowHandle window) {
    return (window >> 8) == static_cast<uint32_t>(getpid());
}

void putU32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putU64(unsigned char* at, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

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
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool sendDatagram(WindowHandle target, const wire::Datagram& datagram) {
    sockaddr_un address;
    if (!fillAddress(wire::socketPath(target), address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    unsigned char bytes[wire::kDatagramSize];
    wire::encode(datagram, bytes);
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
    bool served = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return served;
}

bool validTitle(const char* title) {
    if (title == nullptr || title[0] == '\0' || std::strchr(title, '/') != nullptr)
        return false;
    return std::strcmp(title, ".") != 0 && std::strcmp(title, "..") != 0;
}

std::string titlePath(const std::string& folder, const char* title) {
    return folder + "/title." + title;
}

// Reads a title file: the handle in decimal (a trailing newline allowed).
WindowHandle readTitleFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    char text[16];
    ssize_t size = read(fd, text, sizeof text);
    close(fd);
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

void completeLocal(Registry& reg, const std::shared_ptr<SendState>& state, LResult result) {
    state->done = true;
    state->result = result;
    auto queue = reg.queues.find(state->waiter);
    if (queue != reg.queues.end())
        queue->second.changed.notify_all();
}

// Queues item for thread and wakes it; called with the lock.
void enqueue(Registry& reg, ThreadId thread, const QueueItem& item) {
    Queue& queue = reg.queues[thread];
    (item.kind == QueueItem::Posted ? queue.posted : queue.sent).push_back(item);
    queue.changed.notify_all();
}

// Handles one datagram that arrived on window's socket; called with the lock.
void deliver(Registry& reg, WindowHandle window, const WindowRecord& record,
             const wire::Datagram& datagram) {
    if (datagram.kind == wire::Reply) {
        auto pending = reg.pendingReplies.find(window);
        if (pending != reg.pendingReplies.end() && pending->second.target == datagram.sender &&
            pending->second.message == datagram.message && !pending->second.state->done)
            completeLocal(reg, pending->second.state, datagram.lParam);
        return;
    }
    QueueItem item;
    item.kind = datagram.kind == wire::Send ? QueueItem::SentRemote : QueueItem::Posted;
    item.message = Message{window, datagram.message, datagram.wParam, datagram.lParam};
    item.replyTo = datagram.sender;
    enqueue(reg, record.owner, item);
}

// Reads every waiting datagram of one socket; called with the lock.
void drainSocket(Registry& reg, WindowHandle window, const WindowRecord& record) {
    for (;;) {
        unsigned char bytes[wire::kDatagramSize + 1];
        iovec part{bytes, sizeof bytes};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr header = {};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        ssize_t size = recvmsg(record.fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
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
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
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

void removeFilesAtExit() {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (const auto& entry : reg.windows) {
        if (!entry.second.socketPath.empty())
            unlink(entry.second.socketPath.c_str());
        removeTitleFile(entry.second.titlePath, entry.first);
    }
}

// Binds the window's socket and makes sure the receiver runs; with the lock.
void bindSocket(Registry& reg, WindowHandle window, WindowRecord& record) {
    std::string path = wire::socketPath(window);
    sockaddr_un address;
    if (!fillAddress(path, address))
        return;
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
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    record.fd = fd;
    record.socketPath = path;
    if (!reg.exitHandlerSet) {
        reg.exitHandlerSet = true;
        std::atexit(removeFilesAtExit);
    }
    if (!reg.receiverStarted) {
        reg.receiverStarted = true;
        std::thread(receiverLoop).detach();
    } else {
        wakeReceiver(reg);
    }
}

// Looks up a live window of this process; with the lock.
WindowRecord* findRecord(Registry& reg, WindowHandle window) {
    auto found = reg.windows.find(window);
    return found == reg.windows.end() ? nullptr : &found->second;
}

// Runs one sent message on the calling thread (the window's owner).
void runSent(QueueItem item) {
    Registry& reg = registry();
    WindowProc proc = nullptr;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        WindowRecord* record = findRecord(reg, item.message.window);
        if (record != nullptr)
            proc = record->proc;
    }
    const Message& m = item.message;
    LResult result = proc ? proc(m.window, m.message, m.wParam, m.lParam) : 0;
    if (item.kind == QueueItem::SentLocal) {
        std::lock_guard<std::mutex> lock(reg.mutex);
        completeLocal(reg, item.reply, result);
    } else if (item.replyTo != 0) {
        wire::Datagram reply;
        reply.kind = wire::Reply;
        reply.sender = m.window;
        reply.message = m.message;
        reply.wParam = m.wParam;
        reply.lParam = result;
        sendDatagram(item.replyTo, reply);
    }
}

// Takes the oldest waiting send of queue and runs it without the lock.
void runOneSent(Queue& queue, std::unique_lock<std::mutex>& lock) {
    QueueItem item = queue.sent.front();
    queue.sent.pop_front();
    lock.unlock();
    runSent(item);
    lock.lock();
}

// Waits until state is done or the send time runs out, running the sends
// that reach the calling thread's own windows meanwhile (so that two threads
// or processes sending to each other do not lock up). Called with the lock
// held through lock.
LResult awaitReply(Registry& reg, std::unique_lock<std::mutex>& lock,
                   const std::shared_ptr<SendState>& state) {
    Queue& queue = reg.queues[currentThreadId()];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(reg.sendTimeoutMs);
    while (!state->done) {
        if (!queue.sent.empty()) {
            runOneSent(queue, lock);
            continue;
        }
        if (queue.changed.wait_until(lock, deadline) == std::cv_status::timeout && !state->done &&
            queue.sent.empty())
            break;
    }
    return state->done ? state->result : 0;
}

// The calling thread's endpoint for replies from other processes.
WindowHandle replyEndpoint(Registry& reg, std::unique_lock<std::mutex>& lock) {
    ThreadId self = currentThreadId();
    auto found = reg.replyEndpoints.find(self);
    if (found != reg.replyEndpoints.end() && reg.windows.count(found->second))
        return found->second;
    lock.unlock();
    WindowHandle endpoint = createWindow(nullptr);
    lock.lock();
    if (endpoint != 0)
        reg.replyEndpoints[self] = endpoint;
    return endpoint;
}

WindowProc currentProcOrDefault(WindowProc proc) {
    return proc ? proc : defaultWindowProc;
}

}  // namespace

LResult defaultWindowProc(WindowHandle, uint32_t, WParam, LParam) {
    return 0;
}

WindowHandle createWindow(WindowProc proc, const char* title) {
    Registry& reg = registry();
    WindowHandle window = 0;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (int number = 1; number <= kMaxWindowNumber && window == 0; ++number)
            if (reg.windows.count(makeHandle(number)) == 0)
                window = makeHandle(number);
        if (window == 0)
            return 0;
        WindowRecord& record = reg.windows[window];
        record.owner = currentThreadId();
        record.proc = currentProcOrDefault(proc);
        bindSocket(reg, window, record);
    }
    if (title != nullptr)
        setWindowTitle(window, title);
    return window;
}

void destroyWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record == nullptr)
        return;
    if (record->fd >= 0) {
        close(record->fd);
        unlink(record->socketPath.c_str());
    }
    removeTitleFile(record->titlePath, window);
    Queue& queue = reg.queues[record->owner];
    reg.windows.erase(window);
    auto forThisWindow = [window](const QueueItem& item) { return item.message.window == window; };
    for (auto it = queue.posted.begin(); it != queue.posted.end();)
        it = forThisWindow(*it) ? queue.posted.erase(it) : it + 1;
    // Senders waiting on this window get 0 now rather than at their time-out.
    for (auto it = queue.sent.begin(); it != queue.sent.end();) {
        if (!forThisWindow(*it)) {
            ++it;
            continue;
        }
        if (it->kind == QueueItem::SentLocal)
            completeLocal(reg, it->reply, 0);
        it = queue.sent.erase(it);
    }
    reg.pendingReplies.erase(window);
    wakeReceiver(reg);
}

bool isLocalWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return findRecord(reg, window) != nullptr;
}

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
    if (isThisProcess(window))
        return isLocalWindow(window) ? window : 0;
    // A title left behind by a process that ended names a socket that is
    // gone, or that nobody reads any more when the process was killed.
    return socketIsServed(wire::socketPath(window)) ? window : 0;
}

WindowProc setWindowProc(WindowHandle window, WindowProc proc) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record == nullptr)
        return nullptr;
    WindowProc previous = record->proc;
    record->proc = currentProcOrDefault(proc);
    return previous;
}

WindowProc windowProc(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    return record ? record->proc : nullptr;
}

LResult callWindowProc(WindowProc proc, WindowHandle window, uint32_t message, WParam wParam,
                       LParam lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    if (window == 0)
        return false;
    if (isThisProcess(window)) {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        WindowRecord* record = findRecord(reg, window);
        if (record == nullptr)
            return false;
        QueueItem item;
        item.message = Message{window, message, wParam, lParam};
        enqueue(reg, record->owner, item);
        return true;
    }
    wire::Datagram datagram;
    datagram.kind = wire::Post;
    datagram.message = message;
    datagram.wParam = wParam;
    datagram.lParam = lParam;
    return sendDatagram(window, datagram);
}

LResult sendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    if (window == 0)
        return 0;
    Registry& reg = registry();
    std::unique_lock<std::mutex> lock(reg.mutex);
    auto state = std::make_shared<SendState>();
    state->waiter = currentThreadId();
    if (isThisProcess(window)) {
        WindowRecord* record = findRecord(reg, window);
        if (record == nullptr)
            return 0;
        if (record->owner == state->waiter) {
            WindowProc proc = record->proc;
            lock.unlock();
            return proc(window, message, wParam, lParam);
        }
        QueueItem item;
        item.kind = QueueItem::SentLocal;
        item.message = Message{window, message, wParam, lParam};
        item.reply = state;
        enqueue(reg, record->owner, item);
        return awaitReply(reg, lock, state);
    }
    WindowHandle endpoint = replyEndpoint(reg, lock);
    WindowRecord* endpointRecord = findRecord(reg, endpoint);
    if (endpointRecord == nullptr || endpointRecord->fd < 0)
        return 0;
    // A procedure run while this send waits may send again from this thread:
    // its wait takes the endpoint for a while and gives it back afterwards.
    auto outer = reg.pendingReplies.find(endpoint);
    PendingReply saved = outer != reg.pendingReplies.end() ? outer->second : PendingReply{};
    reg.pendingReplies[endpoint] = PendingReply{window, message, state};
    wire::Datagram datagram;
    datagram.kind = wire::Send;
    datagram.sender = endpoint;
    datagram.message = message;
    datagram.wParam = wParam;
    datagram.lParam = lParam;
    LResult result = 0;
    if (sendDatagram(window, datagram))
        result = awaitReply(reg, lock, state);
    if (saved.state)
        reg.pendingReplies[endpoint] = saved;
    else
        reg.pendingReplies.erase(endpoint);
    return result;
}

uint32_t sendTimeout() {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.sendTimeoutMs;
}

void setSendTimeout(uint32_t ms) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.sendTimeoutMs = ms;
}

bool postThreadMessage(ThreadId thread, uint32_t message, WParam wParam, LParam lParam) {
    if (thread == 0)
        return false;
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    QueueItem item;
    item.message = Message{0, message, wParam, lParam};
    enqueue(reg, thread, item);
    return true;
}

bool peekMessage(Message& out) {
    Registry& reg = registry();
    std::unique_lock<std::mutex> lock(reg.mutex);
    Queue& queue = reg.queues[currentThreadId()];
    while (!queue.sent.empty())
        runOneSent(queue, lock);
    if (queue.posted.empty())
        return false;
    out = queue.posted.front().message;
    queue.posted.pop_front();
    return true;
}

LResult dispatchMessage(const Message& message) {
    if (message.window == 0)
        return 0;
    WindowProc proc = windowProc(message.window);
    return proc ? proc(message.window, message.message, message.wParam, message.lParam) : 0;
}

int pumpMessages() {
    int taken = 0;
    Message message;
    while (peekMessage(message)) {
        dispatchMessage(message);
        ++taken;
    }
    return taken;
}

bool waitMessage(uint32_t ms) {
    Registry& reg = registry();
    std::unique_lock<std::mutex> lock(reg.mutex);
    Queue& queue = reg.queues[currentThreadId()];
    return queue.changed.wait_for(lock, std::chrono::milliseconds(ms), [&queue] {
        return !queue.posted.empty() || !queue.sent.empty();
    });
}

WaitResult waitForThreadOrMessage(const Thread& thread) {
    Registry& reg = registry();
    ThreadId self = currentThreadId();
    Queue* queue;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        queue = &reg.queues[self];
    }
    thread.notifyOnFinish([&reg, queue] {
        std::lock_guard<std::mutex> lock(reg.mutex);
        queue->changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(reg.mutex);
    queue->changed.wait(
        lock, [&] { return thread.finished() || !queue->posted.empty() || !queue->sent.empty(); });
    return thread.finished() ? WaitResult::ThreadEnded : WaitResult::MessageWaiting;
}

void attachSdlWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record != nullptr)
        record->sdlWindow = true;
}

namespace {

bool isSdlWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    return record != nullptr && record->sdlWindow;
}

// Maps and raises SDL's X11 window; nothing on drivers without one.
void raiseSdlWindow() {
#if defined(SDL_VIDEO_DRIVER_X11) || __has_include(<X11/Xlib.h>)
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return;
    info.info.x11.lock_func();
    XMapRaised(info.info.x11.display, info.info.x11.wmwindow);
    XFlush(info.info.x11.display);
    info.info.x11.unlock_func();
#endif
}

}  // namespace

void showWindow(WindowHandle window, ShowCommand command) {
    if (!isSdlWindow(window) || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (command == ShowCommand::Minimize)
        SDL_WM_IconifyWindow();
    else
        raiseSdlWindow();
}

void bringWindowToTop(WindowHandle window) {
    if (isSdlWindow(window))
        raiseSdlWindow();
}

namespace wire {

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
    if (getU32(at) != kMagic || kind < Post || kind > Reply)
        return false;
    out.kind = kind;
    out.sender = getU32(at + 8);
    out.message = getU32(at + 12);
    out.wParam = getU64(at + 16);
    out.lParam = static_cast<LParam>(getU64(at + 24));
    return true;
}

bool acceptPeer(uint32_t peerUid) {
    return peerUid == static_cast<uint32_t>(geteuid());
}

std::string socketPath(WindowHandle window) {
    if (window == 0)
        return "";
    std::string folder = messageFolder();
    return folder.empty() ? folder : folder + "/" + std::to_string(window);
}

}  // namespace wire

}  // namespace platform
