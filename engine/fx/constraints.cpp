#include "engine/fx/constraints.h"

#include "engine/fx/particle_system.h"

namespace {

// True when the mode is already satisfied and the constraint must not act.
bool distanceSatisfied(DistanceMode mode, float d2, float target) {
    switch (mode) {
        case AtLeast:
            return d2 > target;
        case AtMost:
            return d2 < target;
        case Exactly:
            return d2 == target;
        default:
            return false;  // an unknown mode always acts
    }
}

// Keeps two particles at least their radii apart; true when they touched.
bool separate(Particle& a, Particle& b) {
    const float reach = a.radius + b.radius;
    ParticleDistanceConstraint pair(&a, &b, reach * reach, AtLeast);
    return pair.apply();
}

}  // namespace

WorldBoundsConstraint::WorldBoundsConstraint(ParticleSystem* system_, float halfWidth_,
                                             float halfHeight_)
    : system(system_), halfWidth(halfWidth_), halfHeight(halfHeight_) {}

bool WorldBoundsConstraint::apply() {
    if (!enabled)
        return false;
    const float hw = halfWidth;
    const float hh = halfHeight;
    bool clamped = false;
    for (uint32_t i = 0; i < system->count; ++i) {
        Particle& p = system->particles[i];
        if (p.isFree())
            continue;
        const float r = p.radius;
        int k = 0;
        if (p.position.x < r - hw) {
            p.position.x = r - hw;
            k = 1;
        } else if (p.position.x > hw - r) {
            p.position.x = hw - r;
            k = 1;
        }
        if (p.position.y < r - hh) {
            p.position.y = r - hh;
            ++k;
        } else if (p.position.y > hh - r) {
            p.position.y = hh - r;
            ++k;
        }
        if (k > 0) {
            p.contactFlags |= ContactWall | ContactOther;
            p.stepFactor -= k * system->wallFriction;
            clamped = true;
        }
        // Keeps a particle that was pushed outside from carrying a huge
        // velocity back in.
        const float minX = r - hw - 0.05f, maxX = hw - r + 0.05f;
        const float minY = r - hh - 0.05f, maxY = hh - r + 0.05f;
        if (p.previous.x < minX)
            p.previous.x = minX;
        if (p.previous.x > maxX)
            p.previous.x = maxX;
        if (p.previous.y < minY)
            p.previous.y = minY;
        if (p.previous.y > maxY)
            p.previous.y = maxY;
    }
    return clamped;
}

bool WorldBoundsConstraint::contains(const Vec2& point) const {
    return -halfWidth <= point.x && point.x <= halfWidth && -halfHeight <= point.y &&
           point.y <= halfHeight;
}

SystemPairCollisions::SystemPairCollisions(ParticleSystem* a, ParticleSystem* b)
    : systemA(a), systemB(b) {}

bool SystemPairCollisions::apply() {
    if (!enabled || systemA->collisionPause > 0 || systemB->collisionPause > 0)
        return false;
    for (uint32_t i = 0; i < systemA->count; ++i) {
        Particle& a = systemA->particles[i];
        if (a.isFree())
            continue;
        for (uint32_t j = 0; j < systemB->count; ++j) {
            Particle& b = systemB->particles[j];
            if (b.isFree())
                continue;
            if (separate(a, b)) {
                a.contactFlags |= systemB->collisionMask | ContactOther;
                b.contactFlags |= systemA->collisionMask | ContactOther;
            }
        }
    }
    return true;
}

ParticleCollisions::ParticleCollisions(ParticleSystem* system_) : system(system_) {}

bool ParticleCollisions::apply() {
    if (!enabled)
        return false;
    bool touched = false;
    for (uint32_t i = 0; i < system->count; ++i) {
        Particle& a = system->particles[i];
        if (a.isFree())
            continue;
        for (uint32_t j = i + 1; j < system->count; ++j) {
            Particle& b = system->particles[j];
            if (b.isFree())
                continue;
            if (separate(a, b)) {
                a.contactFlags |= system->collisionMask | ContactOwnSystem;
                b.contactFlags |= system->collisionMask | ContactOwnSystem;
                touched = true;
            }
        }
    }
    return touched;
}

PointDistanceConstraint::PointDistanceConstraint(Particle* particle_, float x, float y,
                                                 float squaredDistance_, DistanceMode mode_)
    : particle(particle_), pointX(x), pointY(y), squaredDistance(squaredDistance_), mode(mode_) {}

bool PointDistanceConstraint::apply() {
    if (!enabled)
        return false;
    Vec2 d(pointX - particle->position.x, pointY - particle->position.y);
    const float d2 = d.dot(d);
    const float target = squaredDistance;
    if (distanceSatisfied(mode, d2, target))
        return false;
    // Relaxation by the ratio of squared distances: no square root.
    const float s = d2 + target;
    const float f = s != 0.0f ? target / s : 0.0f;
    const float g = 2.0f * (f - 0.5f);
    const float k = g * (particle->weight * particle->restitution);
    particle->position.x -= k * d.x;
    particle->position.y -= k * d.y;
    return true;
}

ParticleDistanceConstraint::ParticleDistanceConstraint(Particle* a, Particle* b,
                                                       float squaredDistance_, DistanceMode mode_)
    : particleA(a), particleB(b), squaredDistance(squaredDistance_), mode(mode_) {}

bool ParticleDistanceConstraint::apply() {
    if (!enabled)
        return false;
    Particle& a = *particleA;
    Particle& b = *particleB;
    Vec2 d(b.position.x - a.position.x, b.position.y - a.position.y);
    const float d2 = d.dot(d);
    const float target = squaredDistance;
    if (distanceSatisfied(mode, d2, target))
        return false;
    // Two particles on the same spot still need a direction to separate along.
    if (d2 == 0.0f)
        d.set(0.0001f, 0.0f);
    const float s = d2 + target;
    const float h = s != 0.0f ? target / s - 0.5f : -0.5f;
    const float ka = h * (a.weight * a.restitution);
    const float kb = h * (b.weight * b.restitution);
    a.position.x -= ka * d.x;
    a.position.y -= ka * d.y;
    b.position.x += kb * d.x;
    b.position.y += kb * d.y;
    return true;
}
