#pragma once
// The "no ball left inside" property of the obstacle shapes, shared by the
// shapes' tests (a few thousand balls) and the shapes benchmark (many more):
// random placements of a random shape, a random ball near it coming from a
// random direction, one solid collide, then the ball's distance to the shape
// measured by plain geometry written here apart from the shapes' own code.

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace shapecheck {

inline float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Turned clockwise (Y up) by quarter turns, then mirrored by the flip bits.
inline Vec2 place(Vec2 v, int angle, int flip) {
    for (int k = 0; k < angle / 90; ++k)
        v = Vec2(v.y, -v.x);
    if (flip & 1)
        v.x = -v.x;
    if (flip & 2)
        v.y = -v.y;
    return v;
}

inline float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float span = dx * dx + dy * dy;
    float t = span > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / span : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance from p to the obstacle's solid region; negative inside.
inline float distanceToShape(const Obstacle& o, const Vec2& point) {
    const ObstacleDef& def = *o.def;
    const Vec2 p(point.x - o.position.x, point.y - o.position.y);
    switch (def.shape) {
        case kShapeSphere:
            return length(p.x, p.y) - def.radius;
        case kShapeCapsule:
            return segmentDistance(p, place(def.start, o.angle, o.flip),
                                   place(def.end, o.angle, o.flip)) -
                   def.radius;
        case kShapeBox: {
            const bool turned = o.angle == 90 || o.angle == 270;
            const float ex = turned ? def.extents.y : def.extents.x;
            const float ey = turned ? def.extents.x : def.extents.y;
            const float qx = std::fabs(p.x) - ex, qy = std::fabs(p.y) - ey;
            return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                   std::min(std::max(qx, qy), 0.0f);
        }
        default: {
            // The right angle sits in the corner of the (never turned) box
            // that the turned and mirrored bottom-left corner points to.
            const Vec2 s = place(Vec2(-1, -1), o.angle, o.flip);
            const float ex = def.extents.x, ey = def.extents.y;
            const Vec2 right(s.x * ex, s.y * ey), a(-s.x * ex, s.y * ey), b(s.x * ex, -s.y * ey);
            const float edge = std::min({segmentDistance(p, right, a), segmentDistance(p, right, b),
                                         segmentDistance(p, a, b)});
            // Inside: within the box on the right angle's side of the hypotenuse.
            const bool inBox = std::fabs(p.x) <= ex && std::fabs(p.y) <= ey;
            const float side = (p.x * s.x) / ex + (p.y * s.y) / ey;
            return inBox && side >= 0.0f ? -edge : edge;
        }
    }
}

// One particle, reused for every ball.
class OneBall : public ParticleSystem {
public:
    OneBall() { allocateParticles(1); }
    void draw(Canvas&) override {}
    void collide() override {}
};

struct Result {
    int balls = 0;
    int touched = 0;      // balls the collide moved
    int overlapping = 0;  // balls still overlapping afterwards
    float worst = 0.0f;   // deepest overlap left
};

// Balls of radius 0.2 to 1.5 within reach of shapes of half size 0.5 to 4,
// each placement turned and mirrored at random; overlaps up to tolerance
// count as touching.
inline Result run(ObstacleShape shape, int balls, unsigned seed, float tolerance = 1e-4f) {
    seedRandom(seed);
    Result result;
    OneBall system;
    system.wallFriction = 0.05f;
    for (int n = 0; n < balls; ++n) {
        ObstacleDef def("shape", shape);
        def.addState(new ObstacleState);
        def.extents.set(randomFloat(0.5f, 4.0f), randomFloat(0.5f, 4.0f));
        def.radius = randomFloat(0.3f, 3.0f);
        def.start.set(randomFloat(-3, 3), randomFloat(-3, 3));
        def.end.set(randomFloat(-3, 3), randomFloat(-3, 3));
        if (randomInt(0, 19) == 0)
            def.end = def.start;
        def.finalize();
        std::unique_ptr<Obstacle> o(
            def.createInstance(nullptr, Vec2(randomFloat(-5, 5), randomFloat(-5, 5))));
        o->setAngle(90 * randomInt(0, 3));
        o->flip = static_cast<uint8_t>(randomInt(0, 3));

        Particle& p = system.particles[0];
        p.radius = randomFloat(0.2f, 1.5f);
        const float reach = 4.0f + 3.0f + p.radius;
        p.position.set(o->position.x + randomFloat(-reach, reach),
                       o->position.y + randomFloat(-reach, reach));
        p.integrated = p.position;
        p.previous.set(p.position.x + randomFloat(-1, 1), p.position.y + randomFloat(-1, 1));
        p.contactObject = nullptr;
        p.contactFlags = 0;
        const Vec2 before = p.position;
        o->collide(&system, false);
        ++result.balls;
        if (!p.position.equals(before))
            ++result.touched;
        const float overlap = p.radius - distanceToShape(*o, p.position);
        if (overlap > tolerance) {
            ++result.overlapping;
            result.worst = std::max(result.worst, overlap);
        }
    }
    return result;
}

}  // namespace shapecheck
