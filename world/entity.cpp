/*
 * Passes a part's contact to the particle system, naming the entity as receiver.
 */
#include "world/entity.h"

#include "engine/fx/particle_system.h"

Entity::~Entity() = default;

void Entity::onPartContact(Obstacle* part, ParticleSystem* system, int index) {
    (void)part;
    if (system)
        system->onContact(this, index);
}
