#pragma once
// Threads with small numeric ids (so that messages can be posted to a thread)
// and auto-reset events.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// A thread's number in this process; 0 never names a thread.
using ThreadId = uint32_t;

// The calling thread's id (given on first use to threads not made by Thread).
ThreadId currentThreadId();

// The cores this process may run on (a process bound to some cores counts
// only those); at least 1.
int usableCores();

class Thread {
public:
    Thread();
    // Waits for a started thread that was neither joined nor detached.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread; false when already started or the system
    // refuses. The id is known as soon as start returns.
    bool start(std::function<void()> body);
    ThreadId id() const;
    // True once body has returned.
    bool finished() const;
    void join();
    void detach();
    // Calls notify (on the ending thread) when body returns, or at once when
    // it has already returned. Replaces any earlier notify.
    void notifyOnFinish(std::function<void()> notify) const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Signalled by set(); a wait that sees it signalled takes the signal, so each
// set() releases at most one waiter. Not signalled at first.
class AutoResetEvent {
public:
    void set();
    void wait();
    // False when the time ran out before a signal came.
    bool waitFor(uint32_t ms);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

}  // namespace platform
