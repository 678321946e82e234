/*
 * Holds a level's content and runs it: an active level updates its obstacles, then its entities,
 * and the atmosphere follows either way. Drawing is split into a background and a foreground pass.
 * An entity's parts join the obstacle list, so they are updated, drawn and deleted with the
 * obstacles. restart() sets the same content back, while clear() deletes it.
 */
#include "world/levels/level.h"

#include "engine/app.h"
#include "engine/fx/atmosphere.h"
#include "engine/playfield_base.h"
#include "world/entities/entity.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/paths/node_path.h"

namespace {

// An obstacle without a current state counts as background, so the two drawing passes together
// leave no obstacle out.
bool isForeground(const Obstacle& obstacle) {
    const ObstacleState* state = obstacle.currentState();
    return state && state->foreground;
}

}  // namespace

Level::Level() = default;

Level::~Level() {
    // During destruction a virtual call reaches only Level's own version, because the derived part
    // of the object is already gone; the qualified name says so openly.
    Level::clear();
}

void Level::update(float dt) {
    if (active) {
        // An obstacle's update may switch the level off. The loop then stops at once and the
        // entities are skipped for this frame too.
        for (int i = 0; i < obstacleCount() && active; ++i)
            obstacle(i)->update(dt);
        if (active)
            for (int i = 0; i < entityCount(); ++i)
                entity(i)->update(dt);
    }
    // Ambient effects run on while the level waits for the first move.
    if (atmosphere)
        atmosphere->update(dt);
}

void Level::drawBackground(Canvas& canvas) {
    if (atmosphere && atmosphere->definition->backLayer)
        atmosphere->draw(canvas);
    for (int i = 0; i < obstacleCount(); ++i)
        if (!isForeground(*obstacle(i)))
            obstacle(i)->draw(canvas);
}

void Level::drawForeground(Canvas& canvas) {
    for (int i = 0; i < obstacleCount(); ++i)
        if (isForeground(*obstacle(i)))
            obstacle(i)->draw(canvas);
    if (atmosphere && !atmosphere->definition->backLayer)
        atmosphere->draw(canvas);
    for (int i = 0; i < entityCount(); ++i)
        entity(i)->draw(canvas);
}

void Level::restart() {
    active = startActive;
    for (int i = 0; i < obstacleCount(); ++i)
        obstacle(i)->activate();
    for (int i = 0; i < entityCount(); ++i)
        entity(i)->reset();
    if (atmosphere)
        atmosphere->reset();
}

void Level::notifyEntities() {
    for (int i = 0; i < entityCount(); ++i)
        entity(i)->notify();
}

void Level::clear() {
    // The entities are notified while they and their parts still exist. The placeholder then
    // leaves introTexts with exactly one entry, whereas a newly built level has none.
    notifyEntities();
    introTexts.clear();
    introTexts.push_back(std::make_unique<String>("Unnamed Level"));
    deleteContent();
}

void Level::deleteContent() {
    outroTexts.clear();
    // Entities only point at their parts, which are among the obstacles;
    // obstacles point at the paths they orbit.
    entities.deleteAll();
    obstacles.deleteAll();
    paths.clear();
    atmosphere.reset();
}

void Level::addIntroText(const char* text) {
    introTexts.push_back(std::make_unique<String>(text));
}

void Level::addOutroText(const char* text) {
    outroTexts.push_back(std::make_unique<String>(text));
}

void Level::addPath(NodePath* path) {
    paths.emplace_back(path);
}

NodePath* Level::findPath(const String& name) const {
    for (const auto& path : paths)
        if (path->name.equalsString(name))
            return path.get();
    return nullptr;
}

void Level::addObstacle(Obstacle* obstacle) {
    obstacle->setLevel(this);
    obstacles.push(obstacle);
}

void Level::addEntity(Entity* entity) {
    // The parts go through addObstacle() so that each is told its level as well as being stored.
    for (int i = 0; i < entity->partCount(); ++i)
        addObstacle(entity->part(i));
    entities.push(entity);
}

int Level::blocksLeft() const {
    int count = 0;
    for (int i = 0; i < obstacleCount(); ++i)
        count += obstacle(i)->isBlockLeft() ? 1 : 0;
    return count;
}

void Level::setAtmosphere(AtmosphereInstance* instance) {
    atmosphere.reset(instance);
}

// ---- The demo

void LevelDemo::addCommand(const char* text) {
    commands.push_back(std::make_unique<String>(text));
}

void LevelDemo::runCommands() {
    // Without an application or a play field the commands are not run, but they stay stored for a
    // later call.
    PlayfieldBase* playfield = App::exists() ? App::instance()->playfield() : nullptr;
    if (!playfield)
        return;
    for (const auto& command : commands)
        playfield->applyPowerUp(*command, Vec2(0.0f, 0.0f));
}

// ---- The playable level

PlayLevel::PlayLevel() = default;

PlayLevel::~PlayLevel() = default;

void PlayLevel::clear() {
    Level::clear();
    ballStart = Vec2();
}

void PlayLevel::setDemo(LevelDemo* demo) {
    demo_.reset(demo);
}
