#pragma once
// What play (the balls, the ink stroke, the lightning and the play field)
// needs of the object that owns the game: the physics lists, the current
// level, the level clock and the screen it is on. The game object fills it;
// a test fills it with a small world of its own.

#include "engine/core/vec2.h"

class Constraint;
class Menu;
class ParticleSystem;
class PtrVector;

// The parts of a level's demonstration that play reads.
struct PlayDemo {
    Vec2 ballVelocity;
    Vec2 ballStart;
    bool hasBallStart = false;
};

class PlayHost {
public:
    virtual ~PlayHost() {}

    // The one host while a game (or a test world) runs; null otherwise.
    static PlayHost* instance();
    static void setInstance(PlayHost* host);

    // Physics lists. A registered system is stepped, drawn and finally
    // deleted by the host; constraints are applied after the collisions.
    virtual void addParticleSystem(ParticleSystem* system) = 0;
    virtual void addConstraint(Constraint* constraint) = 0;
    virtual void removeConstraint(Constraint* constraint) = 0;

    // The current level. Its obstacles (Obstacle*, in the level's order),
    // or null while there is no level.
    virtual PtrVector* levelObstacles() = 0;
    virtual Vec2 levelBallStart() = 0;
    // The level's music name; empty for the game's default.
    virtual const char* levelMusic() = 0;
    virtual void setLevelActive(bool active) = 0;
    virtual void restartLevel() = 0;
    virtual void notifyLevelEntities() = 0;
    // Fills demo and returns true when the level has a demonstration.
    virtual bool levelDemo(PlayDemo& demo) = 0;
    // Hands each of the demonstration's commands to the play field.
    virtual void runLevelDemoCommands() = 0;
    // Index of the current level in its mode's list (0: a mode's first).
    virtual int currentLevelIndex() = 0;

    // Seconds spent in the level; it runs only while set running.
    virtual float levelClock() = 0;
    virtual void setLevelClock(float seconds) = 0;
    virtual void setLevelClockRunning(bool running) = 0;

    // Whether play takes input (no modal menu is up).
    virtual bool isPlayable() = 0;
    // The number of the current screen state.
    virtual int currentStateId() = 0;
    // Menu by number, null when it is not built.
    virtual Menu* menu(int index) = 0;
};
