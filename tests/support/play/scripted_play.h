#pragma once
// A small, real game world for tests of play: an App and play host that own
// the levels (built by the test or read from level XML), the play field with its balls, stroke and
// lightning, the physics lists, score, lives and the level clock. Input is
// fed as the player would give it (press, drag, release) and handed to the
// play field at the fixed step, after the step's update, as the game does.
// The random generator is seeded, so the same script gives the same world,
// bit for bit.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/core/ptr_list.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/lives.h"
#include "world/play/play_host.h"

class BallSet;
class LightningSet;
class Obstacle;
class Paddle;
class Playfield;

// One input of a recorded play: at which step (counted from 0 after
// begin()) the player did what, and where in the world.
struct ScriptedInput {
    enum Action { kPress, kDrag, kRelease };
    int step;
    Action action;
    Vec2 point;
};

class ScriptedPlay : public App, public PlayHost {
public:
    // Screen states the world moves through.
    static constexpr int kPlayState = 9;
    static constexpr int kTallyState = 11;
    static constexpr int kGameOverState = 12;

    // Registers itself as the App and the play host, seeds the random
    // generator, gives every picture play draws a small image, and makes
    // the play field (in the game's view of the world).
    explicit ScriptedPlay(unsigned seed = 1);
    ~ScriptedPlay() override;

    // --- The levels, built by the test before begin(). The world starts
    // with one empty level, the first of its mode. Types, spouts and
    // animations go into the game's libraries, which a world empties when it
    // ends; they may be defined before the world is made.
    // Reads obstacle types from XML text (as in the obstacle file).
    static void defineObstacles(const std::string& xml);
    // Defines spouts that draw nothing, so their starts can be counted.
    static void defineSpouts(std::initializer_list<const char*> names);
    // Defines an animation of one frame lasting the given seconds.
    static void defineAnimation(const char* name, float seconds, bool loop);
    // Replaces the levels by those of XML text (as in a level file).
    void loadLevels(const std::string& xml);
    // The level at that index of the mode's list becomes the one played,
    // empty levels being added up to it when the list is shorter.
    void selectLevel(int index);
    PlayLevel& level() const { return *levels[levelIndex]; }
    // A new obstacle type kept by this world (not in the type library).
    ObstacleDef* defineType(const char* name, ObstacleShape shape);
    // Places an obstacle of a type in the current level, which owns it; null
    // for an unknown type name.
    Obstacle* place(ObstacleDef* def, const Vec2& origin);
    Obstacle* place(const char* typeName, const Vec2& origin);
    LevelList levels;
    int levelIndex = 0;

    // --- Running.
    // Starts the level as the level-start state does: reset, then start play.
    void begin();
    // One fixed step of the play state, then the input queued for it.
    void step();
    void run(int steps);
    // Steps until the condition holds or the steps run out; whether it held.
    bool runUntil(const std::function<bool()>& done, int maxSteps);
    // Runs until the main ball waits at rest after its spawn.
    void runUntilBallWaits();
    // Replays inputs (in step order) over the given number of steps.
    void replay(const std::vector<ScriptedInput>& inputs, int steps);

    // --- Input, in world points; handed over at the next step.
    void press(const Vec2& point);
    void drag(const Vec2& point);
    void release(const Vec2& point);
    // A press on the point and a drag to each later point: a whole stroke.
    void stroke(const std::vector<Vec2>& points);

    // --- Reading the world.
    Playfield& field() const { return *playfield_; }
    BallSet& balls() const;
    Paddle& paddle() const;
    LightningSet& lightning() const;
    Obstacle* obstacle(int index) const { return level().obstacle(index); }
    int constraintCount() const { return constraints_.size(); }
    // The world's state as bytes: every particle, obstacle, score, lives and
    // the clock; equal bytes mean equal worlds.
    std::string snapshot() const;

    // --- What the game would have been told.
    std::vector<std::string> namedEvents;
    std::vector<int> tooltipsShown;  // in order, none dropped
    int scoreValue = 0;
    int livesValue = kStartingLives;
    int stateId = kPlayState;
    bool playable = true;
    float clockSeconds = 0.0f;
    bool clockRunning = false;
    unsigned tooltipSeenMask = 0;

    // App
    void addScore(int points) override;
    int score() override { return scoreValue; }
    void addLives(int count) override;
    int lives() override { return livesValue; }
    bool isTooltipSeen(int index) override;
    void showTooltip(int index) override;
    bool handleEvent(const String& name) override;

    // PlayHost
    void addParticleSystem(ParticleSystem* system) override;
    void addConstraint(Constraint* constraint) override;
    void removeConstraint(Constraint* constraint) override;
    PlayLevel* currentLevel() override;
    int currentLevelIndex() override { return levelIndex; }
    float levelClock() override { return clockSeconds; }
    void setLevelClock(float seconds) override { clockSeconds = seconds; }
    void setLevelClockRunning(bool running) override { clockRunning = running; }
    bool isPlayable() override { return playable; }
    bool tallyShown() override { return stateId == kTallyState; }
    Menu* helpMenu() override { return help; }

    // The help menu a test gives the world (not owned).
    Menu* help = nullptr;

private:
    void queueInput(int kind, const Vec2& point, int button, int held);

    Playfield* playfield_;  // owned by the App part
    OwnedPtrList<ParticleSystem> systems_;
    PtrList<Constraint> constraints_;  // not owned
    std::vector<std::unique_ptr<ObstacleDef>> types_;
    int heldButtons_ = 0;
};
