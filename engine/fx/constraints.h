#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec2.h"

class ParticleSystem;
struct Particle;

// A rule applied to particle positions after integration (relaxation).
class Constraint {
public:
    Constraint() : enabled(true) {}
    virtual ~Constraint() {}
    // Applies the constraint once; true when it acted.
    virtual bool apply() = 0;

    bool enabled;
};

// Which side of a target distance a distance constraint enforces.
enum DistanceMode : int32_t {
    AtMost = 0,   // acts when the squared distance is at least the target
    AtLeast = 1,  // acts when the squared distance is at most the target
    Exactly = 2,  // acts whenever it differs
};

// Keeps a system's particles inside a box centred on the origin.
class WorldBoundsConstraint : public Constraint {
public:
    WorldBoundsConstraint(ParticleSystem* system, float halfWidth, float halfHeight);
    bool apply() override;
    bool contains(const Vec2& point) const;

    ParticleSystem* system;
    float halfWidth;
    float halfHeight;
};

// Pushes apart the particles of two different systems.
class SystemPairCollisions : public Constraint {
public:
    SystemPairCollisions(ParticleSystem* a, ParticleSystem* b);
    bool apply() override;

    ParticleSystem* systemA;
    ParticleSystem* systemB;

private:
    // Index of the first gathered record from `from` on that is not apart
    // from `a`, or n.
    uint32_t firstTouching(const Particle& a, uint32_t from, uint32_t n) const;

    // Live records of system B copied into flat arrays once per pass, so the
    // inner loop reads only what the distance test needs; kept between passes
    // to avoid allocating every step.
    std::vector<float> bx_, by_, br_;
    std::vector<uint32_t> bIndex_;
};

// Pushes apart the particles of one system.
class ParticleCollisions : public Constraint {
public:
    explicit ParticleCollisions(ParticleSystem* system);
    bool apply() override;

    ParticleSystem* system;
};

// Relaxes one particle toward a squared distance from a fixed point.
class PointDistanceConstraint : public Constraint {
public:
    PointDistanceConstraint(Particle* particle, float x, float y, float squaredDistance,
                            DistanceMode mode);
    bool apply() override;

    Particle* particle;
    float pointX;
    float pointY;
    float squaredDistance;
    DistanceMode mode;
};

// Relaxes two particles toward a squared distance between them, each taking
// half the correction.
class ParticleDistanceConstraint : public Constraint {
public:
    ParticleDistanceConstraint(Particle* a, Particle* b, float squaredDistance, DistanceMode mode);
    bool apply() override;

    Particle* particleA;
    Particle* particleB;
    float squaredDistance;
    DistanceMode mode;
};
