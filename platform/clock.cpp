/*
 * Routes the free ticks() and delay() through one atomic pointer, where null selects the steady
 * clock and anything else the installed one. The pointer is loaded on each call, so a replacement
 * takes effect at the next call.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

class SystemClock : public Clock {
public:
    uint32_t ticks() override {
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        return static_cast<uint32_t>(ms);  // wraps like a 32-bit tick counter
    }
    void delay(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

SystemClock systemClock;
std::atomic<Clock*> activeClock{nullptr};

Clock& current() {
    Clock* clock = activeClock.load();
    return clock ? *clock : systemClock;
}

}  // namespace

uint32_t ticks() {
    return current().ticks();
}

void delay(uint32_t ms) {
    current().delay(ms);
}

Clock* setClock(Clock* clock) {
    return activeClock.exchange(clock);
}

void FakeClock::delay(uint32_t ms) {
    delays_.push_back(ms);
    // Nothing sleeps. The sum wraps: from 0xFFFFFFF0 a delay of 32 leaves 16.
    now_ += ms;
}

}  // namespace platform
