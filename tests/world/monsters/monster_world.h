#pragma once
// A play world for the monster tests: small part types, the spouts the
// monsters start (they draw nothing), one monster read from entity XML and
// placed in the world's level, and a step that counts App steps as the game
// loop does (the once-per-step hit rule reads the count).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fx/effect_layer.h"
#include "tests/support/play/scripted_play.h"
#include "tests/support/scratch_folder.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace monstertest {

// "scale": normal (0), dying or rolling (1), hurt for 0.3 s and back (2).
// "flame": the dragon's fire column. "bee": calm (0), just formed (1),
// stunned (2). "head": breaks at the first bomb. "core": four states moved
// only by its monster. "door": an exit that opens when nothing holds it.
inline const char* partTypes() {
    return "<obstacles>"
           "<obstacle name=\"scale\" type=\"sphere\" radius=\"1\" loopState=\"true\">"
           "<state nextStateOnContact=\"false\"/><state nextStateOnContact=\"false\"/>"
           "<state nextStateOnContact=\"false\" duration=\"0.3\"/></obstacle>"
           "<obstacle name=\"flame\" type=\"box\" extents=\"2,2\">"
           "<state nextStateOnContact=\"false\"/></obstacle>"
           "<obstacle name=\"bee\" type=\"sphere\" radius=\"0.5\">"
           "<state nextStateOnContact=\"false\"/><state nextStateOnContact=\"false\"/>"
           "<state nextStateOnContact=\"false\"/></obstacle>"
           "<obstacle name=\"head\" type=\"sphere\" radius=\"1\" breakable=\"true\"><state/>"
           "</obstacle>"
           "<obstacle name=\"core\" type=\"sphere\" radius=\"1\">"
           "<state nextStateOnContact=\"false\"/><state nextStateOnContact=\"false\"/>"
           "<state nextStateOnContact=\"false\"/><state nextStateOnContact=\"false\"/>"
           "</obstacle>"
           "<obstacle name=\"door\" type=\"box\">"
           "<state nextStateOnContact=\"false\"/>"
           "<state exit=\"true\" nextStateOnContact=\"false\"/></obstacle>"
           "</obstacles>";
}

class MonsterWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedPlay::defineObstacles(partTypes());
        ScriptedPlay::defineSpouts({"dragonFire", "dragonBounceSmoke", "stoneChunks",
                                    "boulderChunks", "boulderChunksSmall", "smokeFadeSingle",
                                    "dustFadeSingle", "dustGrains", "bombFlash"});
        world = std::make_unique<ScriptedPlay>();
    }
    void TearDown() override {
        world.reset();
        EntityXMLHandler::destroyInstance();
    }

    // Reads the entity file text and places the named definition's monster
    // at the origin in the level; the level is not restarted yet.
    template <typename T>
    T* place(const std::string& entities, const char* name, const Vec2& origin) {
        testsupport::ScratchFolder folder("monsters");
        const std::string path = folder.write("entities.xml", entities);
        EntityXMLHandler::instance()->parseFile(String(path.c_str()));
        EntityDef* def = EntityXMLHandler::instance()->find(String(name));
        EXPECT_NE(nullptr, def);
        if (!def)
            return nullptr;
        Entity* entity = def->createEntity(origin);
        world->level().addEntity(entity);
        T* monster = dynamic_cast<T*>(entity);
        EXPECT_NE(nullptr, monster) << "the factory's class for " << name;
        return monster;
    }

    // Restarts the level: every part active, every monster reset.
    void restart() { world->level().restart(); }
    // One game step: the App counts it, then the level runs.
    void step() {
        ++world->stepCount;
        world->step();
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i)
            step();
    }
    // Steps until the condition holds; false when it never did.
    template <typename F>
    bool runUntil(F done, int maxSteps) {
        for (int i = 0; i < maxSteps && !done(); ++i)
            step();
        return done();
    }
    int effectCount() const { return world->effectLayer()->emitterCount(); }

    std::unique_ptr<ScriptedPlay> world;
};

}  // namespace monstertest
