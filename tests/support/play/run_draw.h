#pragma once
// A test that plays a different random sample on each run draws it all
// from one number, printed with the environment variable that, set to it,
// replays the run.

#include <cstdio>
#include <cstdlib>
#include <random>

inline unsigned runDraw(const char* variable) {
    const char* given = std::getenv(variable);
    const unsigned draw =
        given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("draw %u (replay with %s=%u)\n", draw, variable, draw);
    return draw;
}
