#pragma once
// A level's content (texts, placed obstacles, entities, node paths,
// atmosphere, music) and the playable level with its ball start, ace time,
// region and attract-mode demo.

#include <memory>
#include <vector>

#include "engine/core/ptr_list.h"
#include "engine/core/string.h"
#include "engine/core/vec2.h"

class AtmosphereInstance;
class Canvas;
class Entity;
class NodePath;
class Obstacle;

class Level {
public:
    Level();
    virtual ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Virtual operations, in this order.
    virtual void update(float dt);
    virtual void drawBackground(Canvas& canvas);
    virtual void drawForeground(Canvas& canvas);
    virtual void restart();
    virtual void notifyEntities();
    virtual void clear();

    void addIntroText(const char* text);
    void addOutroText(const char* text);
    // Takes ownership.
    void addPath(NodePath* path);
    // The first path of exactly that name, or null.
    NodePath* findPath(const String& name) const;
    // Takes ownership; the obstacle belongs to this level from now on.
    void addObstacle(Obstacle* obstacle);
    // Takes ownership of the entity and its parts: the parts join the
    // obstacles here, in their order, before anything read after the entity.
    void addEntity(Entity* entity);
    // Takes ownership; replaces (and deletes) an earlier atmosphere.
    void setAtmosphere(AtmosphereInstance* instance);

    int obstacleCount() const { return obstacles.size(); }
    Obstacle* obstacle(int index) const { return obstacles.at(index); }
    int entityCount() const { return entities.size(); }
    Entity* entity(int index) const { return entities.at(index); }
    // The blocks still to break (Obstacle::isBlockLeft): a breakout level is
    // won when none is left. The game and any planner ask this count.
    int blocksLeft() const;

    std::vector<std::unique_ptr<String>> introTexts;
    std::vector<std::unique_ptr<String>> outroTexts;
    OwnedPtrList<Obstacle> obstacles;  // in file order
    OwnedPtrList<Entity> entities;     // in file order
    std::vector<std::unique_ptr<NodePath>> paths;
    std::unique_ptr<AtmosphereInstance> atmosphere;
    String music;
    // While false the obstacles and entities stand still.
    bool active = true;
    // `active` after a restart: a level that starts inactive waits for the
    // play field to wake it when the main ball first moves.
    bool startActive = true;

private:
    void deleteContent();
};

// The attract-mode demonstration of a level: a ball thrown from a point and
// the power-ups handed to the play field when it starts.
class LevelDemo {
public:
    void addCommand(const char* text);
    // Every command, in order, to the play field's power-up handler at the
    // world origin.
    void runCommands();

    Vec2 ballVelocity;
    Vec2 ballStart;
    bool hasBallStart = false;
    int previewIndex = 0;
    std::vector<std::unique_ptr<String>> commands;
};

class PlayLevel : public Level {
public:
    PlayLevel();
    ~PlayLevel() override;

    void clear() override;

    bool hasDemo() const { return demo_ != nullptr; }
    LevelDemo* demo() const { return demo_.get(); }
    // Takes ownership; deletes an earlier demo.
    void setDemo(LevelDemo* demo);
    void setRegion(int index) { region = index; }

    Vec2 ballStart;
    // Seconds: finishing sooner earns the ace-time reward.
    int aceTime = 60;
    // The region's index (terrain theme of the scroll).
    int region = 0;

private:
    std::unique_ptr<LevelDemo> demo_;
};

// The levels of one mode, in play order.
using LevelList = std::vector<std::unique_ptr<PlayLevel>>;
