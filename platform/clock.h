#pragma once
// The millisecond clock (a monotonic counter that wraps like a 32-bit tick
// count) and the delay, both replaceable so that tests can run on fake time.

#include <cstdint>
#include <vector>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t ticks() = 0;
    virtual void delay(uint32_t ms) = 0;
};

// Milliseconds since an arbitrary start, from the system's monotonic clock.
uint32_t ticks();
// Sleeps the calling thread for about ms milliseconds.
void delay(uint32_t ms);

// Makes ticks() and delay() use clock (not owned); null restores the system
// clock. Returns the clock set before (null: the system's). Meant for tests;
// set it before the threads that read the clock start.
Clock* setClock(Clock* clock);

// A clock that moves only when told: delay() advances it by the delay and
// records the delay; advance() moves it without recording anything.
class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t start = 0) : now_(start) {}
    uint32_t ticks() override { return now_; }
    void delay(uint32_t ms) override;
    void advance(uint32_t ms) { now_ += ms; }
    const std::vector<uint32_t>& delays() const { return delays_; }
    void clearDelays() { delays_.clear(); }

private:
    uint32_t now_;
    std::vector<uint32_t> delays_;
};

}  // namespace platform
