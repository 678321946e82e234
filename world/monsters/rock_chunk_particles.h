#pragma once
// The rock monster's loose stones (the boulders that rain down and the rocks
// that fly apart when it breaks): plain falling particles inside the world
// box that push one another apart. Their monster steps them; they are never
// registered with the game and draw nothing (the parts are drawn as
// obstacles).

#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"

class RockChunkParticles : public ParticleSystem {
public:
    explicit RockChunkParticles(int n);

    void draw(Canvas& canvas) override;
    void applyForces(float dt) override;
    void collide() override;

private:
    WorldBoundsConstraint bounds_;
    ParticleCollisions collisions_;
};

// Every particle: no picture, radius 1, live, indestructible, restitution
// 0.3; the system bounces on contact bit 2 and has wall friction 0.1.
// Shared with the swarm's flock.
void setUpStoneParticles(ParticleSystem& system, int n);
// One fixed step of a system its owner steps itself, up to the bounces
// (the owner may look at the contacts before they are resolved).
void advanceOwnedSystem(ParticleSystem& system);
// The whole fixed step: advanceOwnedSystem, then the bounces.
void stepOwnedSystem(ParticleSystem& system);
