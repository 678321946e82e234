// The physics lists: the particle systems and constraints the level world
// registers, and the step that moves them.

#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"
#include "game/game.h"
#include "world/play/playfield.h"

void Game::addParticleSystem(ParticleSystem* system) {
    particleSystems.push(system);
}

void Game::addConstraint(Constraint* constraint) {
    constraints.push(constraint);
}

void Game::removeConstraint(Constraint* constraint) {
    constraints.removeFirstSwap(constraint);
}

void Game::updateWorld(float dt) {
    Playfield* field = currentPlayfield;
    stepParticleWorld(particleSystems, constraints, dt, [field] {
        if (field)
            field->pushBackStuckBalls();
    });
}
