#include "engine/fx/constraints.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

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
            p.contactFlags |= kContactWall | kContactOther;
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

namespace {

// Bounds of the live records of one system, kept while the pair pass moves
// them; used to skip particles of the other system that are far from all of
// them. Only trusted while every coordinate and radius is finite and no
// radius is negative: then a skipped pair would have found itself apart.
struct SystemBounds {
    bool usable = true;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    float maxRadius = 0.0f;
    bool any = false;

    void include(float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            usable = false;
            return;
        }
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    void includeRadius(float r) {
        if (!(r >= 0.0f) || !std::isfinite(r))
            usable = false;
        else
            maxRadius = std::max(maxRadius, r);
    }

    // True when a particle at (x, y) with radius r is apart from every record
    // inside these bounds. The margin 2R + 1 (R the largest reach) leaves room
    // for rounding: any coordinate difference beyond it squares to more than
    // the largest squared reach, so the exact test would say "apart" too.
    // A NaN position fails every comparison and is never skipped.
    bool farFrom(float x, float y, float r) const {
        if (!usable || !(r >= 0.0f))
            return false;
        const float reach = r + maxRadius;
        if (!(reach < 1.0e6f))
            return false;
        const float margin = 2.0f * reach + 1.0f;
        return minX - x > margin || x - maxX > margin || minY - y > margin || y - maxY > margin;
    }
};

}  // namespace

uint32_t SystemPairCollisions::firstTouching(const Particle& a, uint32_t from, uint32_t n) const {
#if defined(__SSE2__)
    // The same single-precision operations as the pair constraint, four
    // records at a time. The caller hands the record found to the constraint
    // itself and asks again from the next one with the moved positions, so
    // pairs act in the same order as one by one.
    const __m128 ra = _mm_set1_ps(a.radius);
    const __m128 ax = _mm_set1_ps(a.position.x);
    const __m128 ay = _mm_set1_ps(a.position.y);
    for (uint32_t j = from; j < n; j += 4) {
        const __m128 reach = _mm_add_ps(ra, _mm_loadu_ps(&br_[j]));
        const __m128 target = _mm_mul_ps(reach, reach);
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(&bx_[j]), ax);
        const __m128 dy = _mm_sub_ps(_mm_loadu_ps(&by_[j]), ay);
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        int touching = _mm_movemask_ps(_mm_cmpngt_ps(d2, target));
        if (n - j < 4)
            touching &= (1 << (n - j)) - 1;
        if (touching != 0)
            return j + static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(touching)));
    }
    return n;
#else
    // Where the compiler may fuse the multiply and add differently here than
    // in the constraint, every record goes to the constraint, which decides.
    (void)a;
    (void)n;
    return from;
#endif
}

bool SystemPairCollisions::apply() {
    if (!enabled || systemA->collisionPause > 0 || systemB->collisionPause > 0)
        return false;
    const auto meet = [this](Particle& a, Particle& b) {
        if (separate(a, b)) {
            a.contactFlags |= systemB->collisionMask | kContactOther;
            b.contactFlags |= systemA->collisionMask | kContactOther;
        }
    };
    if (systemA == systemB) {
        // A record may meet itself here; keep the plain pairwise order.
        for (uint32_t i = 0; i < systemA->count; ++i) {
            Particle& a = systemA->particles[i];
            if (a.isFree())
                continue;
            for (uint32_t j = 0; j < systemB->count; ++j) {
                Particle& b = systemB->particles[j];
                if (b.isFree())
                    continue;
                meet(a, b);
            }
        }
        return true;
    }

    // Gather B's live records; pad to a whole number of four-wide groups.
    bx_.clear();
    by_.clear();
    br_.clear();
    bIndex_.clear();
    SystemBounds bounds;
    for (uint32_t j = 0; j < systemB->count; ++j) {
        const Particle& b = systemB->particles[j];
        if (b.isFree())
            continue;
        bx_.push_back(b.position.x);
        by_.push_back(b.position.y);
        br_.push_back(b.radius);
        bIndex_.push_back(j);
        bounds.include(b.position.x, b.position.y);
        bounds.includeRadius(b.radius);
    }
    const uint32_t n = static_cast<uint32_t>(bIndex_.size());
    if (n == 0)
        return true;
    for (int pad = 0; pad < 4; ++pad) {
        bx_.push_back(0.0f);
        by_.push_back(0.0f);
        br_.push_back(0.0f);
    }

    for (uint32_t i = 0; i < systemA->count; ++i) {
        Particle& a = systemA->particles[i];
        if (a.isFree() || bounds.farFrom(a.position.x, a.position.y, a.radius))
            continue;
        for (uint32_t j = firstTouching(a, 0, n); j < n; j = firstTouching(a, j + 1, n)) {
            Particle& b = systemB->particles[bIndex_[j]];
            meet(a, b);
            bx_[j] = b.position.x;
            by_[j] = b.position.y;
            bounds.include(b.position.x, b.position.y);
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
                a.contactFlags |= system->collisionMask | kContactOwnSystem;
                b.contactFlags |= system->collisionMask | kContactOwnSystem;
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
