#pragma once
// Shared test doubles for the effects tests: a sprite that records every
// draw, a particle system that logs its calls, attribute maps, and an App
// registered for the duration of a test.

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/core/corner_rect.h"
#include "engine/core/string_map.h"
#include "engine/fx/particle_system.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "tests/support/attribute_map.h"

// What a RecordingSprite was set to when it was drawn.
struct DrawRecord {
    int x;
    int y;
    int alpha;
    float time;
    int angle;
    CornerRect source;
};

class RecordingSprite : public Sprite {
public:
    RecordingSprite(int w, int h, std::vector<DrawRecord>* log, int* liveCount = nullptr)
        : w_(w), h_(h), log_(log), liveCount_(liveCount) {
        if (liveCount_)
            ++*liveCount_;
    }
    ~RecordingSprite() override {
        if (liveCount_)
            --*liveCount_;
    }
    const char* typeName() const override { return "recording"; }
    void draw(Canvas&) override {
        if (log_)
            log_->push_back(DrawRecord{x, y, alpha_, time_, angle, sourceRect()});
    }
    void update(float seconds) override { time_ += seconds; }
    void setTime(float seconds) override { time_ = seconds; }
    void setAlpha(int value) override { alpha_ = value; }
    int alpha() const override { return alpha_; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    Sprite* clone() const override {
        RecordingSprite* copy = new RecordingSprite(w_, h_, log_, liveCount_);
        copyBaseTo(*copy);
        return copy;
    }
    float time() const { return time_; }

private:
    int w_;
    int h_;
    std::vector<DrawRecord>* log_;
    int* liveCount_;
    int alpha_ = 255;
    float time_ = 0.0f;
};

// A particle system of n records that logs the base operations it is put
// through (into a shared log, so that the order across objects shows).
class LoggingSystem : public ParticleSystem {
public:
    LoggingSystem(int n, std::vector<std::string>* log = nullptr, const char* tag = "system",
                  bool* destroyed = nullptr)
        : log_(log), tag_(tag), destroyed_(destroyed) {
        allocateParticles(static_cast<uint32_t>(n));
    }
    ~LoggingSystem() override {
        if (destroyed_)
            *destroyed_ = true;
    }
    void draw(Canvas&) override {}
    void beginStep() override {
        note("begin");
        ParticleSystem::beginStep();
    }
    void collide() override { note("collide"); }

private:
    void note(const char* what) {
        if (log_)
            log_->push_back(std::string(tag_) + ":" + what);
    }
    std::vector<std::string>* log_;
    const char* tag_;
    bool* destroyed_;
};

// Registers a fresh App (no window) for one test and removes it afterwards.
class ScopedApp {
public:
    ScopedApp() : app(new App()) { App::setInstance(app); }
    ~ScopedApp() { App::destroyInstance(); }
    App* app;
};

// Records every sound the sound manager is asked to play while it lives.
class ScopedPlayLog {
public:
    ScopedPlayLog() {
        SoundManager::instance()->setPlayObserver([this](const char* name, int loop) {
            plays.push_back(std::string(name ? name : "") + (loop == -1 ? " looped" : ""));
        });
    }
    ~ScopedPlayLog() { SoundManager::instance()->setPlayObserver(nullptr); }
    std::vector<std::string> plays;
};
