#pragma once
// Our own seedable generator of 0..32767, so that play is the same on every
// machine and the game's arithmetic sees the range it was written for.
#include <cstdint>

namespace platform {

constexpr int kRandomMax = 32767;

void seedRandom(uint32_t seed);
int nextRandom();  // 0..kRandomMax

}  // namespace platform
