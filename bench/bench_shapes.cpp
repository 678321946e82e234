// The collision shapes' no-overlap property at benchmark size: for each of
// the four shapes, 100,000 random balls (radius 0.2 to 1.5) near random,
// randomly turned and mirrored placements each get one solid collide; the
// run prints how many the collide moved, how many still overlap the shape
// afterwards (should be none) and the time per collide.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/shape_overlap.h"

int main(int argc, char** argv) {
    const int balls = argc > 1 ? std::atoi(argv[1]) : 100000;
    const char* names[] = {"box", "sphere", "corner", "capsule"};
    int failures = 0;
    for (int shape = kShapeBox; shape <= kShapeCapsule; ++shape) {
        const auto start = std::chrono::steady_clock::now();
        const shapecheck::Result r =
            shapecheck::run(static_cast<ObstacleShape>(shape), balls, 20261216u + shape);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-8s balls %7d  moved %7d  overlapping %d  worst %.6f  %.3f us per ball\n",
                    names[shape], r.balls, r.touched, r.overlapping, r.worst,
                    seconds * 1e6 / r.balls);
        failures += r.overlapping;
    }
    std::printf("%s\n", failures == 0 ? "no ball left overlapping" : "OVERLAPS LEFT");
    return failures == 0 ? 0 : 1;
}
