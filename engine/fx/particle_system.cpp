/*
 * Simulates point masses whose velocity isn't stored but is the gap between previous and position,
 * so moving either one changes the speed. stepParticleWorld drives the step: clear contact flags,
 * set accelerations, integrate, collide, apply constraints, then turn contacts into bounces.
 * integrate leaves its result in integrated, and resolveBounces compares that with the final
 * position to learn how far the later passes pushed the particle. Records live in one fixed array;
 * killing marks a slot free and cloning fills the first free one.
 */
#include "engine/fx/particle_system.h"

#include <cmath>

#include "engine/core/ptr_list.h"
#include "engine/fx/constraints.h"
#include "engine/fx/spout.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"

Particle::Particle()
    : radius(1.5f),
      weight(1.0f),
      restitution(1.0f),
      damping(1.0f),
      stepFactor(1.0f),
      pinned(false),
      passThrough(false),
      indestructible(false),
      noBounce(false),
      miniball(false),
      burning(false),
      bombLevel(0),
      contactFlags(0),
      stuckSteps(0),
      state(kStateLive),
      contactObject(nullptr) {}

Particle::~Particle() = default;

void Particle::reset() {
    emitter.reset();
    position.zero();
    previous.zero();
    contactObject = nullptr;
    passThrough = false;
    indestructible = false;
    noBounce = false;
    miniball = false;
    burning = false;
    bombLevel = 0;
    contactFlags = 0;
    stuckSteps = 0;
    state = kStateFree;
}

ParticleSystem::ParticleSystem()
    : count(0),
      particles(nullptr),
      enabled(true),
      visible(true),
      dead(false),
      gravity(0.0f, -90.0f),
      wallFriction(0.05f),
      bounceMask(0),
      collisionMask(0),
      collisionPause(0),
      gravityOn(true),
      fixedSpeed(false),
      limitSpeed(false),
      speed(0.0f) {}

ParticleSystem::~ParticleSystem() {
    delete[] particles;
}

// Replaces the whole array, so pointers taken from particle() before the call are dead. With n of
// 0 the array is null and count is 0, which the loops over count pass over.
void ParticleSystem::allocateParticles(uint32_t n) {
    delete[] particles;
    particles = n > 0 ? new Particle[n] : nullptr;
    count = n;
}

void ParticleSystem::beginStep() {
    if (!enabled)
        return;
    if (collisionPause > 0)
        --collisionPause;
    // Free records too: their flags must not leak into the step that revives them.
    for (uint32_t i = 0; i < count; ++i)
        particles[i].contactFlags = 0;
}

// Acceleration is stored as a displacement for this step, already multiplied by dt twice, so
// integrate adds it without using dt. Gravity of -90 at dt 0.033 gives about -0.098 per step.
void ParticleSystem::applyForces(float dt) {
    if (!enabled || !gravityOn)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.pinned)
            p.acceleration.zero();
        else
            p.acceleration.set(gravity.x * dt * dt, gravity.y * dt * dt);
    }
}

void ParticleSystem::integrate(float /*dt*/) {
    if (!enabled)
        return;
    const float speedSquared = speed * speed;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.isFree())
            continue;
        if (p.pinned) {
            // The stroke moves its pinned points by hand; they carry no velocity.
            p.previous = p.position;
            continue;
        }
        // stepFactor scales the carried velocity for one step and goes back to 1 below; a negative
        // value counts as 0 and can't reverse the motion. With position 10, previous 8, stepFactor
        // 0.5 and damping 1, the carried move is 1.
        float f = p.stepFactor > 0.0f ? p.stepFactor : 0.0f;
        f *= p.damping;
        Vec2 v((p.position.x - p.previous.x) * f + p.acceleration.x,
               (p.position.y - p.previous.y) * f + p.acceleration.y);
        if (fixedSpeed || limitSpeed) {
            const float lengthSquared = v.dot(v);
            // A zero vector has no direction to normalize, so a particle at rest stays at rest
            // even with fixedSpeed.
            if (lengthSquared != 0.0f) {
                if (fixedSpeed && lengthSquared != speedSquared) {
                    v.normalize();
                    v.scale(speed);
                } else if (limitSpeed && lengthSquared > speedSquared) {
                    v.normalize();
                    v.scale(speed);
                }
            }
        }
        p.previous = p.position;
        p.position.add(v);
        // Kept apart from position because collisions and constraints move position afterwards;
        // resolveBounces needs the spot where free motion ended.
        p.integrated = p.position;
        p.stepFactor = 1.0f;
    }
}

// n is the number of particles wanted in place of the one: 3 adds two clones, 1 changes nothing, 0
// kills it. Clones that find no free slot are dropped, so fewer may result.
void ParticleSystem::splitParticle(int index, int n) {
    if (n == 0) {
        killParticle(index);
        return;
    }
    for (int i = 1; i < n; ++i)
        cloneParticle(index);
}

// Marks the slot free without releasing its sprite or trail; cloneParticle replaces those when it
// reuses the slot. An indestructible particle ignores the call.
void ParticleSystem::killParticle(int index) {
    Particle& p = particles[index];
    if (!p.indestructible)
        p.state = Particle::kStateFree;
}

// Unlike killParticle, this frees indestructible particles too.
void ParticleSystem::killAll() {
    for (uint32_t i = 0; i < count; ++i)
        particles[i].state = Particle::kStateFree;
}

void ParticleSystem::cloneParticle(int index) {
    uint32_t slot = 0;
    while (slot < count && !particles[slot].isFree())
        ++slot;
    // A full array is no error: the clone is simply not made.
    if (slot == count)
        return;
    const Particle& source = particles[index];
    Particle& copy = particles[slot];
    // Happens when index names a free record that is also the first free slot. Without this branch
    // the resets below would replace the record's own sprite and trail.
    if (&copy == &source) {
        // A free record cloned onto itself keeps its own sprite and trail and
        // is only brought to rest.
        copy.previous = copy.position;
        return;
    }

    // The free slot may still hold the sprite and trail of its last occupant.
    copy.sprite.reset(source.sprite ? source.sprite->clone() : nullptr);
    copy.emitter.reset(source.emitter ? source.emitter->clone() : nullptr);
    copy.position = source.position;
    copy.previous = source.previous;
    copy.integrated = source.integrated;
    copy.acceleration = source.acceleration;
    copy.radius = source.radius;
    copy.weight = source.weight;
    copy.restitution = source.restitution;
    copy.damping = source.damping;
    copy.stepFactor = source.stepFactor;
    copy.pinned = source.pinned;
    copy.passThrough = source.passThrough;
    copy.indestructible = source.indestructible;
    copy.noBounce = source.noBounce;
    copy.miniball = source.miniball;
    copy.burning = source.burning;
    copy.bombLevel = source.bombLevel;
    copy.contactFlags = source.contactFlags;
    copy.stuckSteps = source.stuckSteps;
    copy.state = source.state;
    copy.contactObject = source.contactObject;
    // The copy starts at rest where the source is.
    copy.previous = copy.position;
}

void ParticleSystem::onObstacleHit(Obstacle*, int) {}

void ParticleSystem::onContact(Entity*, int) {}

void ParticleSystem::setContactSound(const char* name) {
    if (name)
        contactSound.assign(name);
    else
        contactSound.setLength(0);
}

namespace {

// |v| times the unit of v's direction mirrored at the line perpendicular to c.
Vec2 reflectAcross(const Vec2& v, const Vec2& c) {
    // Computes v - 2(v.c)c on unit vectors and then restores v's length. For v (3, -4) and c (0,
    // 1), d is -0.8, the mirrored unit is (0.6, 0.8) and the result is (3, 4).
    Vec2 cn = c;
    cn.normalize();
    Vec2 vn = v;
    vn.normalize();
    const float d = vn.dot(cn);
    Vec2 w(vn.x - 2.0f * d * cn.x, vn.y - 2.0f * d * cn.y);
    w.normalize();
    w.scale(v.length());
    return w;
}

}  // namespace

void ParticleSystem::resolveBounces() {
    if (!enabled || bounceMask == 0 || count == 0)
        return;
    bool audible = false;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.isFree() || p.noBounce)
            continue;
        // No push since integrate means there is nothing to bounce off, and no movement means
        // there is no direction to mirror; either would hand reflectAcross a zero vector.
        if (p.position.equals(p.integrated) || p.integrated.equals(p.previous))
            continue;
        if ((p.contactFlags & bounceMask) == 0)
            continue;
        Vec2 c(p.position.x - p.integrated.x, p.position.y - p.integrated.y);
        Vec2 v(p.integrated.x - p.previous.x, p.integrated.y - p.previous.y);
        // c is the push from the contacts and v the motion of this step. A bounce needs them
        // opposed; a particle pushed along its motion is already leaving and would be turned back
        // into the obstacle.
        if (c.dot(v) >= 0.0f)
            continue;
        Vec2 w = reflectAcross(v, c);
        w.scale(p.restitution);
        // Placing previous behind position by w makes w the velocity that the next integrate
        // derives.
        p.previous.set(p.position.x - w.x, p.position.y - w.y);
        // One unstuck bouncing particle is enough for the sound, which plays at most once per
        // system and pass however many bounce.
        if (p.stuckSteps == 0)
            audible = true;
    }
    if (audible && contactSound.length() > 0)
        SoundManager::instance()->playSound(contactSound.text(), 0);
}

void stepParticleWorld(PtrList<ParticleSystem>& systems, PtrList<Constraint>& constraints, float dt,
                       const std::function<void()>& stuckBallPass) {
    // A long frame is shortened, not split: 0.1 s advances the world by 0.033 s, so the simulation
    // slows down and particles don't take huge steps.
    if (dt > 0.033f)
        dt = 0.033f;
    for (int i = 0; i < systems.size();) {
        ParticleSystem* system = systems.at(i);
        if (system->dead) {
            delete system;
            systems.removeSwap(i);  // the moved entry is looked at next
            continue;
        }
        if (system->enabled) {
            system->beginStep();
            system->applyForces(dt);
            system->integrate(dt);
        }
        ++i;
    }
    // A separate loop, so that collide in any system sees the other enabled systems already moved
    // for this step.
    for (int i = 0; i < systems.size(); ++i) {
        ParticleSystem* system = systems.at(i);
        if (!system->enabled)
            continue;
        for (uint32_t k = 0; k < system->count; ++k)
            system->particles[k].contactObject = nullptr;
        system->collide();
    }
    for (int i = 0; i < constraints.size(); ++i)
        constraints.at(i)->apply();
    if (stuckBallPass)
        stuckBallPass();
    // Must come last: the push it measures includes what the constraints and stuckBallPass did to
    // the positions.
    for (int i = 0; i < systems.size(); ++i) {
        ParticleSystem* system = systems.at(i);
        if (system->enabled)
            system->resolveBounces();
    }
}
