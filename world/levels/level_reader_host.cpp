/*
 * Turns a region name into its table position; a null or unknown name gives kRegionCount.
 */
#include "world/levels/level_reader_host.h"

const char* const kRegionNames[kRegionCount] = {"forest", "snow", "desert", "jungle", "sky"};

int regionIndexOf(const char* name) {
    for (int i = 0; name && i < kRegionCount; ++i)
        if (textEquals(name, kRegionNames[i]))
            return i;
    return kRegionCount;
}
