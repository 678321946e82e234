// A level's own operations: the update and draw passes, restart, clear, the
// entity hand-over and the demo's commands.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fx/atmosphere.h"
#include "engine/gfx/canvas.h"
#include "engine/playfield_base.h"
#include "tests/support/world_fixtures.h"
#include "world/entities/entity.h"
#include "world/levels/level.h"
#include "world/obstacles/shapes.h"
#include "world/paths/node_path.h"

namespace {

using Log = std::vector<std::string>;

// A box that notes its updates and draws; one may put its level to sleep.
class NotingBox : public BoxObstacle {
public:
    // Keeps the name and log pointers as given and copies neither, so both must outlive the box;
    // the tests pass string literals and the fixture's log.
    NotingBox(ObstacleDef* def, const char* name, Log* log, bool stopsLevel = false)
        : BoxObstacle(def, nullptr, Vec2()), name_(name), log_(log), stopsLevel_(stopsLevel) {}
    void update(float dt) override {
        log_->push_back(std::string(name_) + " update");
        // The flag drops in the middle of the level's update pass, after this box has written its
        // note, so the log shows exactly which pieces still ran.
        if (stopsLevel_)
            level->active = false;
        BoxObstacle::update(dt);
    }
    void draw(Canvas&) override { log_->push_back(std::string(name_) + " draw"); }

private:
    const char* name_;
    Log* log_;
    bool stopsLevel_;
};

// Its overrides write a note and do nothing else, so the log holds just the calls the level made,
// in the order it made them.
class NotingEntity : public Entity {
public:
    explicit NotingEntity(Log* log) : log_(log) {}
    void update(float) override { log_->push_back("entity update"); }
    void draw(Canvas&) override { log_->push_back("entity draw"); }
    void reset() override { log_->push_back("entity reset"); }
    void notify() override { log_->push_back("entity notify"); }

private:
    Log* log_;
};

class LevelTest : public testsupport::WorldFixture {
protected:
    ObstacleDef* type(const char* name) { return ObstacleXMLHandler::instance()->find(name); }
    // Which pass a box draws in comes from its definition, "front" or "block", not from a flag on
    // the box. The returned pointer is for looking only, since the box has been handed to the
    // level.
    NotingBox* box(const char* name, bool foreground = false, bool stopsLevel = false) {
        auto* b = new NotingBox(type(foreground ? "front" : "block"), name, &log, stopsLevel);
        level.addObstacle(b);
        return b;
    }

    // Declared before the level and so destroyed after it: the pieces in the level hold a pointer
    // to this log.
    Log log;
    PlayLevel level;
};

TEST_F(LevelTest, UpdateRunsObstaclesThenEntitiesAndStopsWhenTheLevelFallsAsleep) {
    box("a");
    box("b");
    level.addEntity(new NotingEntity(&log));
    level.update(0.033f);
    EXPECT_EQ((Log{"a update", "b update", "entity update"}), log);

    log.clear();
    PlayLevel other;
    // The box that puts the level to sleep goes in first, so silence from both "b" and the entity
    // shows that the rest of the pass was cut off.
    other.addObstacle(new NotingBox(type("block"), "a", &log, true));
    other.addObstacle(new NotingBox(type("block"), "b", &log));
    other.addEntity(new NotingEntity(&log));
    other.update(0.033f);
    EXPECT_EQ((Log{"a update"}), log);
}

TEST_F(LevelTest, ALevelThatStartsAsleepStandsStillButItsAtmosphereRuns) {
    AtmosphereDef sky("sky", kOrientCentred, true);
    box("a");
    level.addEntity(new NotingEntity(&log));
    level.setAtmosphere(sky.newInstance());
    level.startActive = false;
    // Restart takes the active flag from startActive. It does not start the atmosphere's sound;
    // the first update does, even while the level sleeps.
    level.restart();
    EXPECT_FALSE(level.active);
    EXPECT_FALSE(level.atmosphere->soundStarted);
    // Restart has made the entity note a reset, which must go before the log can be expected to
    // stay empty.
    log.clear();
    level.update(0.033f);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(0.0f, level.obstacle(0)->age);
    EXPECT_TRUE(level.atmosphere->soundStarted);
    level.active = true;
    level.update(0.033f);
    EXPECT_EQ((Log{"a update", "entity update"}), log);
}

TEST_F(LevelTest, RestartWakesObstaclesThenResetsEntities) {
    NotingBox* a = box("a");
    a->active = false;
    // Moved off state 0 by hand, so that the 0 after the restart can only come from the restart
    // itself.
    a->stateIndex = 1;
    level.addEntity(new NotingEntity(&log));
    level.active = false;
    level.restart();
    EXPECT_TRUE(level.active);
    EXPECT_TRUE(a->active);
    EXPECT_EQ(0, a->stateIndex);
    EXPECT_EQ((Log{"entity reset"}), log);
}

TEST_F(LevelTest, ForegroundObstaclesAndEntitiesDrawInTheSecondPass) {
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(nullptr, surface);
    Canvas canvas(surface);
    // The foreground box sits between the two others, so each pass has to pick its own boxes and
    // still keep the order in which they were added.
    box("back1");
    box("front", true);
    box("back2");
    level.addEntity(new NotingEntity(&log));
    level.drawBackground(canvas);
    EXPECT_EQ((Log{"back1 draw", "back2 draw"}), log);
    log.clear();
    level.drawForeground(canvas);
    EXPECT_EQ((Log{"front draw", "entity draw"}), log);
    SDL_FreeSurface(surface);
}

TEST_F(LevelTest, ClearNotifiesEntitiesAndLeavesAnUnnamedLevel) {
    level.addIntroText("Title");
    level.addOutroText("Done");
    level.addPath(new NodePath("loop"));
    box("a");
    level.addEntity(new NotingEntity(&log));
    level.ballStart = Vec2(3, 4);
    // Clearing leaves one intro line rather than none, and the entity hears notify, not reset,
    // before it goes.
    level.clear();
    EXPECT_EQ((Log{"entity notify"}), log);
    ASSERT_EQ(1u, level.introTexts.size());
    EXPECT_STREQ("Unnamed Level", level.introTexts[0]->c_str());
    EXPECT_TRUE(level.outroTexts.empty());
    EXPECT_EQ(0, level.obstacleCount());
    EXPECT_EQ(0, level.entityCount());
    EXPECT_TRUE(level.paths.empty());
    EXPECT_TRUE(level.ballStart.equals(Vec2()));
}

// Records the power-ups handed to the play field.
class NotingPlayfield : public PlayfieldBase {
public:
    void applyPowerUp(const String& name, const Vec2& point) override {
        // std::to_string writes a float with six decimals, so a coordinate of 0 reads "0.000000"
        // in the expected text.
        taken.push_back(std::string(name.c_str()) + " at " + std::to_string(point.x) + "," +
                        std::to_string(point.y));
    }
    Log taken;
};

TEST_F(LevelTest, DemoCommandsGoToThePlayFieldAtTheOrigin) {
    LevelDemo demo;
    demo.runCommands();  // no play field yet: nothing to reach
    auto* playfield = new NotingPlayfield();
    // The pointer is kept because the test reads what was taken after the hand-over; the test
    // itself never deletes the play field.
    app->setPlayfield(playfield);
    demo.addCommand("satellite");
    demo.addCommand("bombSuper");
    demo.runCommands();
    EXPECT_EQ((Log{"satellite at 0.000000,0.000000", "bombSuper at 0.000000,0.000000"}),
              playfield->taken);
}

}  // namespace
