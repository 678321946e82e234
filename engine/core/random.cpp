/*
 * Maps the platform's draw onto a caller's range, and adds a rounding rule and maths guarded at
 * zero. Reversed or equal bounds return before drawing, so they use up no random number.
 */
#include "engine/core/random.h"

#include <cmath>

#include "platform/random.h"

void seedRandom(unsigned seed) {
    platform::seedRandom(seed);
}

float randomFloat(float min, float max) {
    if (max < min)
        return 0;
    if (max == min)
        return min;
    int r = platform::nextRandom();
    return min + static_cast<float>(r) / 32767.0f * (max - min);
}

int randomInt(int min, int max) {
    if (max < min)
        return 0;
    if (max == min)
        return min;
    int r = platform::nextRandom();
    // The 64-bit span cannot overflow, and the + 1 makes max reachable: 3 to 5 gives span 3.
    long long span = static_cast<long long>(max) - min + 1;
    return static_cast<int>(min + r % span);
}

int roundHalfDown(float x) {
    float f = std::floor(x);
    // A tie goes to the floor: 2.5 gives 2 and -2.5 gives -3.
    if (x - f <= 0.5f)
        return static_cast<int>(f);
    return static_cast<int>(std::ceil(x));
}

float safeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}

float safeSqrt(float x) {
    return x == 0 ? 0 : std::sqrt(x);
}
