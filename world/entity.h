#pragma once
// The base of a level's creatures, which are built from obstacles (their
// parts) and hear about what happens to them.

#include "world/obstacles/obstacle_owner.h"

class Entity : public ObstacleOwner {
public:
    Entity() = default;
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Hands the contact on to the particle system.
    void onPartContact(Obstacle* part, ParticleSystem* system, int index) override;
    // While any entity of a level answers true, no exit of it opens.
    virtual bool blocksExit() { return false; }
};
