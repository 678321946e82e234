#pragma once
// The process's window and queue state, shared by the in-process message
// queues, the cross-process transport and the native window. Everything here
// lives under one lock; only platform/ sources use it.

#include "platform/window.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::detail {

constexpr int kMaxWindowNumber = 255;

struct SendState {
    ThreadId waiter = 0;
    bool done = false;
    LResult result = 0;
};

struct QueueItem {
    enum Kind { kPosted, kSentLocal, kSentRemote };
    Kind kind = kPosted;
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

Registry& registry();

// True when the handle names a window of this process (live or not).
bool isThisProcess(WindowHandle window);
// Looks up a live window of this process; with the lock.
WindowRecord* findRecord(Registry& reg, WindowHandle window);
// Answers a waiting in-process send; with the lock.
void completeLocal(Registry& reg, const std::shared_ptr<SendState>& state, LResult result);
// Queues item for thread and wakes it; with the lock.
void enqueue(Registry& reg, ThreadId thread, const QueueItem& item);

// The native window's part of the queue: when the calling thread has nothing
// posted, a paint of one of its child windows or one of its due timers;
// with the lock.
bool takeGeneratedMessage(Registry& reg, ThreadId thread, Message& out);
// The procedure of the live timer (window, id) that this process made; null
// when there is no such timer or it has none. Takes the lock itself.
TimerProc timerProcedure(WindowHandle window, uintptr_t id);
// Forgets a window's child-window state and timers (before it goes).
void forgetNativeWindow(WindowHandle window);
// The child windows whose parent is window.
std::vector<WindowHandle> childWindowsOf(WindowHandle window);

}  // namespace platform::detail
