/*
 * Adds a signed change to the lives: 1 and -1 give 0 and game over.
 */
#include "world/play/lives.h"

LivesAfter livesAfter(int lives, int count) {
    const int left = lives + count;
    if (left > 0)
        return {left, false};
    return {0, true};
}
