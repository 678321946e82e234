#pragma once
// Shared doubles of the obstacle tests: an App that records what obstacles
// report to the game, a play field that records power-ups, a particle system
// that records the obstacles' calls, and types built in code.

#include <set>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/fx/particle_system.h"
#include "engine/playfield_base.h"
#include "world/obstacles/obstacle_def.h"

namespace obstacletest {

class RecordingPlayfield : public PlayfieldBase {
public:
    void applyPowerUp(const String& name, const Vec2& point) override {
        powerUps.push_back(name.c_str());
        points.push_back(point);
    }
    std::vector<std::string> powerUps;
    std::vector<Vec2> points;
};

// The game as obstacles see it; registered as the App while it lives.
class RecordingApp : public App {
public:
    RecordingApp() {
        setPlayfield(field = new RecordingPlayfield);
        App::setInstance(this);
    }
    void addScore(int points) override { total += points; }
    bool isTooltipSeen(int index) override { return seen.count(index) > 0; }
    void showTooltip(int index) override { shown.push_back(index); }

    RecordingPlayfield* field;
    int total = 0;
    std::set<int> seen;
    std::vector<int> shown;
};

// Registers a RecordingApp for one test.
class ScopedRecordingApp {
public:
    ScopedRecordingApp() : app(new RecordingApp) {}
    ~ScopedRecordingApp() { App::destroyInstance(); }
    RecordingApp* operator->() const { return app; }
    RecordingApp* app;
};

// n live particles of radius 1 at the origin; logs the obstacles' calls.
class RecordingSystem : public ParticleSystem {
public:
    explicit RecordingSystem(int n, float radius = 1.0f) {
        allocateParticles(static_cast<uint32_t>(n));
        for (int i = 0; i < n; ++i)
            particles[i].radius = radius;
        wallFriction = 0.05f;
    }
    void draw(Canvas&) override {}
    void collide() override {}
    void onObstacleHit(Obstacle*, int index) override { log.push_back("hit " + id(index)); }
    void killParticle(int index) override { log.push_back("kill " + id(index)); }
    void splitParticle(int index, int n) override {
        log.push_back("split " + id(index) + " " + std::to_string(n));
    }
    void onContact(Entity*, int index) override { log.push_back("entity " + id(index)); }

    // Puts particle i at p, at rest there.
    void place(int i, const Vec2& p) {
        particles[i].position = p;
        particles[i].previous = p;
        particles[i].integrated = p;
    }

    std::vector<std::string> log;

private:
    static std::string id(int index) { return std::to_string(index); }
};

// A state with the flags a test sets afterwards.
inline ObstacleState* addState(ObstacleDef& def) {
    ObstacleState* state = new ObstacleState;
    def.addState(state);
    return state;
}

}  // namespace obstacletest
