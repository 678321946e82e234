#pragma once
// What play (the balls, the ink stroke, the lightning and the play field)
// needs of the object that owns the game: the physics lists, the current
// level, the level clock and the screen it is on. The game object fills it;
// a test fills it with a small world of its own.

class Constraint;
class Menu;
class ParticleSystem;
class PlayLevel;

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

    // The level being played, or null while there is none.
    virtual PlayLevel* currentLevel() = 0;
    // Index of the current level in its mode's list (0: a mode's first).
    virtual int currentLevelIndex() = 0;

    // Seconds spent in the level; it runs only while set running.
    virtual float levelClock() = 0;
    virtual void setLevelClock(float seconds) = 0;
    virtual void setLevelClockRunning(bool running) = 0;

    // Whether play takes input (no modal menu is up).
    virtual bool isPlayable() = 0;
    // Whether the level tally is on screen (the stroke is not drawn then).
    virtual bool tallyShown() = 0;
    // The help menu, slid in at the start of a mode's first level; null when
    // it is not built.
    virtual Menu* helpMenu() = 0;
};
