#pragma once
// The content of one level as far as its obstacles see it: the placed
// obstacles and the creatures, which the obstacles' exit rule, bombs, chains
// and triggers walk.

#include "engine/core/ptr_vector.h"

class Entity;
class Obstacle;

class Level {
public:
    Level() = default;
    virtual ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Takes ownership and tells the obstacle its level.
    void addObstacle(Obstacle* obstacle);
    // Takes ownership.
    void addEntity(Entity* entity);

    int obstacleCount() const { return obstacles.size(); }
    Obstacle* obstacle(int index) const { return obstacles.get<Obstacle>(index); }
    int entityCount() const { return entities.size(); }
    Entity* entity(int index) const { return entities.get<Entity>(index); }

    PtrVector obstacles;  // Obstacle*, owned, in file order
    PtrVector entities;   // Entity*, owned, in file order
};
