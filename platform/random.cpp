/*
 * Steps one shared linear congruential state by compare-and-swap, so threads calling at once each
 * take their own step.
 */
#include "platform/random.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint32_t> state{1};
}

void seedRandom(uint32_t seed) {
    state.store(seed);
}

int nextRandom() {
    uint32_t s = state.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = s * 1103515245u + 12345u;
    } while (!state.compare_exchange_weak(s, next, std::memory_order_relaxed));
    // Seed 1 steps to 1103527590, giving 16838.
    return static_cast<int>((next >> 16) & 0x7fff);
}

}  // namespace platform
