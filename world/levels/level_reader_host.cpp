#include "world/levels/level_reader_host.h"

int regionIndexOf(const char* name) {
    static const char* const kRegions[] = {"forest", "snow", "desert", "jungle", "sky"};
    const int count = static_cast<int>(sizeof(kRegions) / sizeof(kRegions[0]));
    for (int i = 0; name && i < count; ++i)
        if (textEquals(name, kRegions[i]))
            return i;
    return count;
}
