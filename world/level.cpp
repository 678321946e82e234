/*
 * Keeps a level's obstacles and entities until its destructor deletes both; an obstacle is told
 * its level before it joins the list.
 */
#include "world/level.h"

#include "world/entity.h"
#include "world/obstacles/obstacle.h"

Level::~Level() {
    for (int i = 0; i < obstacles.size(); ++i)
        delete obstacles.get<Obstacle>(i);
    for (int i = 0; i < entities.size(); ++i)
        delete entities.get<Entity>(i);
}

void Level::addObstacle(Obstacle* obstacle) {
    obstacle->setLevel(this);
    obstacles.push(obstacle);
}

void Level::addEntity(Entity* entity) {
    entities.push(entity);
}
