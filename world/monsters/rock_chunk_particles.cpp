/*
 * Prepares particles as stones and steps a system in fixed order: forces, movement, then
 * collisions, with bounces resolved last by stepOwnedSystem.
 */
#include "world/monsters/rock_chunk_particles.h"

#include "engine/app.h"
#include "engine/gfx/sprite.h"
#include "world/effects/play_effects.h"

void setUpStoneParticles(ParticleSystem& system, int n) {
    for (int i = 0; i < n; ++i) {
        Particle* p = system.particle(i);
        p->sprite.reset();
        p->radius = 1.0f;
        p->state = Particle::kStateLive;
        p->indestructible = true;
        p->restitution = 0.3f;
    }
    system.bounceMask = 2;
    system.wallFriction = 0.1f;
}

void advanceOwnedSystem(ParticleSystem& system) {
    system.beginStep();
    system.applyForces(App::kStep);
    system.integrate(App::kStep);
    system.collide();
}

void stepOwnedSystem(ParticleSystem& system) {
    advanceOwnedSystem(system);
    system.resolveBounces();
}

RockChunkParticles::RockChunkParticles(int n)
    : bounds_(this, kBallSquare, kBallSquare), collisions_(this) {
    // Allocation comes before the set-up that writes the particles; a zero or negative n leaves
    // the system empty and the set-up loop idle.
    allocateParticles(n > 0 ? static_cast<uint32_t>(n) : 0);
    setUpStoneParticles(*this, n);
}

void RockChunkParticles::draw(Canvas&) {}

void RockChunkParticles::applyForces(float dt) {
    // Set anew rather than added to, and already times dt squared: a gravity of -100 at dt 0.01
    // stores -0.01.
    for (uint32_t i = 0; i < count; ++i)
        particles[i].acceleration.set(gravity.x * dt * dt, gravity.y * dt * dt);
}

void RockChunkParticles::collide() {
    bounds_.apply();
    collisions_.apply();
}
