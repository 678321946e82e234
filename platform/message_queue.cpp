/*
 * Carries window messages between threads and processes. Posted messages wait in the queue of the
 * window's owning thread, while sent ones run the window's procedure and bring back its result. A
 * send within the owning thread is a direct call; to another thread it travels through that
 * thread's queue with a shared SendState, and to another process as a datagram answered to a reply
 * endpoint. Queues, windows and pending replies live in one registry under one mutex, which is
 * released before a procedure runs so that the procedure can call these functions itself. An owner
 * runs queued sends while peeking or awaiting a reply.
 */
#include "platform/clock.h"
#include "platform/message_transport.h"
#include "platform/window_registry.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace platform {

namespace detail {

// Made on first use and never destroyed, so threads still running at exit keep a valid mutex and
// queues.
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

bool isThisProcess(WindowHandle window) {
    return (window >> 8) == static_cast<uint32_t>(getpid());
}

// The pointer holds only while the lock is kept: once it is released, another thread may erase the
// window.
WindowRecord* findRecord(Registry& reg, WindowHandle window) {
    auto found = reg.windows.find(window);
    return found == reg.windows.end() ? nullptr : &found->second;
}

// Called with the lock, so the change cannot slip between a waiter's test of done and its going to
// sleep. If the waiter has already given up, the result stays unread in the shared state.
void completeLocal(Registry& reg, const std::shared_ptr<SendState>& state, LResult result) {
    state->done = true;
    state->result = result;
    auto queue = reg.queues.find(state->waiter);
    if (queue != reg.queues.end())
        queue->second.changed.notify_all();
}

// Queues item for thread and wakes it; called with the lock.
void enqueue(Registry& reg, ThreadId thread, const QueueItem& item) {
    // Indexing makes the queue when it is missing, so a thread can be sent messages before it
    // first looks for them.
    Queue& queue = reg.queues[thread];
    (item.kind == QueueItem::kPosted ? queue.posted : queue.sent).push_back(item);
    queue.changed.notify_all();
}

}  // namespace detail

using namespace detail;

namespace {

// The process ID sits above the low eight bits, which hold the window number: process 1000 and
// number 3 give 256003, and 256003 >> 8 is 1000 again. A number above 255 would spill into the
// process part.
WindowHandle makeHandle(int number) {
    return (static_cast<uint32_t>(getpid()) << 8) | static_cast<uint32_t>(number);
}

// Runs one sent message on the calling thread (the window's owner).
void runSent(QueueItem item) {
    Registry& reg = registry();
    WindowProc proc = nullptr;
    {
        // The procedure is looked up when the message runs, not when it was queued, so a
        // replacement made meanwhile gets it. A window that is gone leaves proc null and the
        // result 0.
        std::lock_guard<std::mutex> lock(reg.mutex);
        WindowRecord* record = findRecord(reg, item.message.window);
        if (record != nullptr)
            proc = record->proc;
    }
    const Message& m = item.message;
    LResult result = proc ? proc(m.window, m.message, m.wParam, m.lParam) : 0;
    if (item.kind == QueueItem::kSentLocal) {
        std::lock_guard<std::mutex> lock(reg.mutex);
        completeLocal(reg, item.reply, result);
    } else if (item.replyTo != 0) {
        // The answer names the window and message of the send, the same pair that the sender noted
        // in its PendingReply.
        wire::Datagram reply;
        reply.kind = wire::kReply;
        reply.sender = m.window;
        reply.message = m.message;
        reply.wParam = m.wParam;
        reply.lParam = result;
        sendDatagram(item.replyTo, reply);
    }
}

// Takes the oldest waiting send of queue and runs it without the lock.
void runOneSent(Queue& queue, std::unique_lock<std::mutex>& lock) {
    // Copied and removed before unlocking, so that a nested peek or wait inside the procedure
    // cannot run the same item twice. Callers go on using queue afterwards, so entries of
    // reg.queues must stay in place while the lock is open.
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
    // Fixed once for the whole wait, so wake-ups do not extend it: with 200 ms, a wake after 150
    // leaves 50. Time spent running other sends counts too.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(reg.sendTimeoutMs);
    while (!state->done) {
        if (!queue.sent.empty()) {
            runOneSent(queue, lock);
            continue;
        }
        // A time-out ends the wait only if neither a result nor a new send came with it; otherwise
        // the loop goes round to take care of them.
        if (queue.changed.wait_until(lock, deadline) == std::cv_status::timeout && !state->done &&
            queue.sent.empty())
            break;
    }
    // A time-out gives 0, which the sender cannot tell from a procedure that returned 0.
    return state->done ? state->result : 0;
}

// The calling thread's endpoint for replies from other processes.
WindowHandle replyEndpoint(Registry& reg, std::unique_lock<std::mutex>& lock) {
    ThreadId self = currentThreadId();
    auto found = reg.replyEndpoints.find(self);
    // The remembered endpoint is checked again, since its window may have been destroyed since the
    // last send.
    if (found != reg.replyEndpoints.end() && reg.windows.count(found->second))
        return found->second;
    // createWindow locks the same mutex, which is not recursive, so calling it with the lock held
    // would hang.
    lock.unlock();
    WindowHandle endpoint = createWindow(nullptr);
    lock.lock();
    if (endpoint != 0)
        reg.replyEndpoints[self] = endpoint;
    return endpoint;
}

// Null stands for the default procedure, which lets sendMessage call a stored procedure without
// testing it.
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
        // Takes the lowest free number, so numbers are reused: with 1 and 3 in use, the next
        // window gets 2. When none is free the result is 0, which is no window.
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
    // Children go first, as they came after.
    for (WindowHandle child : childWindowsOf(window))
        destroyWindow(child);
    // Sent while the window is still registered, so the child's procedure can still be found and
    // can use its handle.
    if (isChildWindow(window))
        sendMessage(window, kMessageDestroy, 0, 0);
    forgetNativeWindow(window);
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // Looked up only now, because the destroy message may have run code that already destroyed
    // this window.
    WindowRecord* record = findRecord(reg, window);
    if (record == nullptr)
        return;
    closeSocket(*record);
    removeTitleFile(record->titlePath, window);
    // The owner, socket and title path are read from the record before the erase below ends its
    // life.
    Queue& queue = reg.queues[record->owner];
    reg.windows.erase(window);
    auto forThisWindow = [window](const QueueItem& item) { return item.message.window == window; };
    // Messages posted to the thread itself carry window 0 and so stay queued.
    for (auto it = queue.posted.begin(); it != queue.posted.end();)
        it = forThisWindow(*it) ? queue.posted.erase(it) : it + 1;
    // Senders waiting on this window get 0 now rather than at their time-out.
    for (auto it = queue.sent.begin(); it != queue.sent.end();) {
        if (!forThisWindow(*it)) {
            ++it;
            continue;
        }
        if (it->kind == QueueItem::kSentLocal)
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

WindowProc setWindowProc(WindowHandle window, WindowProc proc) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record == nullptr)
        return nullptr;
    // The caller gets the replaced procedure back and can pass messages on to it through
    // callWindowProc. A null result means that the window is unknown here.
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
        // Finding the owner and queueing happen under one lock, so destroyWindow cannot come
        // between them and leave a message for a window that is gone.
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
    datagram.kind = wire::kPost;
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
            // Copied out before unlocking, as the record may vanish afterwards. The call runs at
            // once, ahead of whatever is queued for this thread.
            WindowProc proc = record->proc;
            lock.unlock();
            return proc(window, message, wParam, lParam);
        }
        QueueItem item;
        item.kind = QueueItem::kSentLocal;
        item.message = Message{window, message, wParam, lParam};
        // The item shares ownership of the state, so a procedure that finishes after the sender
        // timed out still has somewhere to put its result.
        item.reply = state;
        enqueue(reg, record->owner, item);
        return awaitReply(reg, lock, state);
    }
    WindowHandle endpoint = replyEndpoint(reg, lock);
    // replyEndpoint may have released the lock, so the record is looked up afresh. A failed
    // endpoint is 0 and finds none.
    WindowRecord* endpointRecord = findRecord(reg, endpoint);
    if (endpointRecord == nullptr || endpointRecord->fd < 0)
        return 0;
    // A procedure run while this send waits may send again from this thread:
    // its wait takes the endpoint for a while and gives it back afterwards.
    auto outer = reg.pendingReplies.find(endpoint);
    PendingReply saved = outer != reg.pendingReplies.end() ? outer->second : PendingReply{};
    // Noted before the datagram leaves, so that even an immediate reply finds its waiter. The lock
    // is still held during sendDatagram, which therefore must not take this mutex.
    reg.pendingReplies[endpoint] = PendingReply{window, message, state};
    wire::Datagram datagram;
    datagram.kind = wire::kSend;
    datagram.sender = endpoint;
    datagram.message = message;
    datagram.wParam = wParam;
    datagram.lParam = lParam;
    LResult result = 0;
    if (sendDatagram(window, datagram))
        result = awaitReply(reg, lock, state);
    // An empty saved.state means that no outer send was waiting, so the entry goes away instead of
    // being put back.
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
    // Succeeds for any nonzero ID, even one whose thread never reads its queue. dispatchMessage
    // ignores window 0, so the receiving loop must handle such a message itself.
    enqueue(reg, thread, item);
    return true;
}

bool peekMessage(Message& out) {
    Registry& reg = registry();
    std::unique_lock<std::mutex> lock(reg.mutex);
    Queue& queue = reg.queues[currentThreadId()];
    // Sends go first because their senders are blocked. Emptiness is tested again after each one,
    // as its procedure ran unlocked and more may have arrived.
    while (!queue.sent.empty())
        runOneSent(queue, lock);
    // Generated messages get their turn only when nothing is posted.
    if (queue.posted.empty())
        return takeGeneratedMessage(reg, currentThreadId(), out);
    out = queue.posted.front().message;
    queue.posted.pop_front();
    return true;
}

LResult dispatchMessage(const Message& message) {
    if (message.window == 0)
        return 0;
    // The procedure comes from the timer this process registered: the
    // message's lParam may have been posted by anyone.
    if (message.message == kMessageTimer) {
        TimerProc timerProc =
            timerProcedure(message.window, static_cast<uintptr_t>(message.wParam));
        // A timer without a procedure falls through, and its message reaches the window's own
        // procedure.
        if (timerProc != nullptr) {
            timerProc(message.window, message.message, static_cast<uintptr_t>(message.wParam),
                      ticks());
            return 0;
        }
    }
    WindowProc proc = windowProc(message.window);
    LResult result =
        proc ? proc(message.window, message.message, message.wParam, message.lParam) : 0;
    // A procedure that leaves its window invalid would get the paint again
    // at once, for ever.
    if (message.message == kMessagePaint) {
        PaintInfo info;
        if (beginPaint(message.window, info) != nullptr)
            endPaint(message.window, info);
    }
    return result;
}

int pumpMessages() {
    int taken = 0;
    Message message;
    // Sends run inside peekMessage and are not counted: three posted messages and two sends give
    // 3. Messages posted by the procedures meanwhile are handled in the same call.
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
    // The condition is tested before sleeping, so a message already queued returns at once, and a
    // wake-up for something else does not end the wait. Nothing is taken from the queue.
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
    // Registered without the lock, because the callback takes the mutex itself and would hang if
    // it were run at once on this thread.
    thread.notifyOnFinish([&reg, queue] {
        // Taking the mutex keeps the notice from falling between the waiter's test and its sleep.
        // The callback may run after this wait has ended with a message, so it must use nothing
        // but the lasting registry and queue.
        std::lock_guard<std::mutex> lock(reg.mutex);
        queue->changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(reg.mutex);
    queue->changed.wait(
        lock, [&] { return thread.finished() || !queue->posted.empty() || !queue->sent.empty(); });
    // When the thread has ended and messages wait too, the end is reported; the messages stay
    // queued.
    return thread.finished() ? WaitResult::kThreadEnded : WaitResult::kMessageWaiting;
}

}  // namespace platform
