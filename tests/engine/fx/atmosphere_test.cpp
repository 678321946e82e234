// Atmospheres and their library, the mouse sparkle and the fireworks mortar.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/sound/sound_manager.h"
#include "tests/support/effects_fixtures.h"

namespace {

// Feeds hand-built elements to the spout, sound and atmosphere handlers, then checks the
// definitions they store and the instances made from them. Order matters: a child element goes to
// the atmosphere opened last, and a child whose name is unknown is dropped, so the tests define
// spouts and scripts first. The handlers are singletons shared by the whole test program, which is
// why the fixtures tear them down after each test. The fireworks tests add an application with a
// view and an effect layer, and step a mortar and a sparkle by hand at 0.033 s.
void defineSpout(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Attributes a(pairs);
    SpoutXMLHandler::instance()->startElement(String("spout"), a.map);
}

void defineScript(const char* name) {
    Attributes script({{"name", name}});
    SoundManager::instance()->startElement(String("soundScript"), script.map);
}

void atmosphereElement(const char* tag,
                       std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Attributes a(pairs);
    AtmosphereXMLHandler::instance()->startElement(String(tag), a.map);
}

AtmosphereDef* findAtmosphere(const char* name) {
    return AtmosphereXMLHandler::instance()->find(String(name));
}

// Defines the two spouts before opening the atmosphere document, so that children naming them can
// be resolved. Running sounds are stopped on the way out because the sound manager, unlike the two
// handlers, is not destroyed here and would carry them into the next test.
class AtmosphereTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(99);
        defineSpout({{"name", "mist"}});
        defineSpout({{"name", "drops"}});
        AtmosphereXMLHandler::instance()->startDocument();
    }
    void TearDown() override {
        SoundManager::instance()->stopAll();
        AtmosphereXMLHandler::destroyInstance();
        SpoutXMLHandler::destroyInstance();
    }
};

// The placed points lie on a centre of (410, 240) and half extents of 214.5 and 210: top is 240 -
// 210 = 30, and left is 410 - 214.5 = 195.5, expected as the whole number 196. The spawn range is
// zero across the chosen edge and full along it, so particles spread along that side.
TEST_F(AtmosphereTest, OrientationPlacesEveryEmitterAndChangesTheSharedSpawnRange) {
    struct OrientationCase {
        const char* text;
        int orientation;
        int x, y;
        float rangeX, rangeY;
    } cases[] = {
        {"left", kOrientLeft, 196, 240, 0.0f, 210.0f},
        {"right", kOrientRight, 625, 240, 0.0f, 210.0f},
        {"top", kOrientTop, 410, 30, 214.5f, 0.0f},
        {"bottom", kOrientBottom, 410, 450, 214.5f, 0.0f},
        {"centered", kOrientCentred, 410, 240, 214.5f, 210.0f},
        {"Left", kOrientCentred, 410, 240, 214.5f, 210.0f},
        {nullptr, kOrientCentred, 410, 240, 214.5f, 210.0f},
    };
    SpoutDef* mist = SpoutXMLHandler::instance()->find(String("mist"));
    SpoutDef* drops = SpoutXMLHandler::instance()->find(String("drops"));
    for (const OrientationCase& c : cases) {
        // The range lives in the shared definition and outlasts the round. Without this reset the
        // "right" case would pass on the values "left" had written.
        mist->setSpawnRange(1, 1);
        drops->setSpawnRange(1, 1);
        if (c.text)
            atmosphereElement("atmosphere", {{"name", "a"}, {"orientation", c.text}});
        else
            atmosphereElement("atmosphere", {{"name", "a"}});
        // Two children show that placing covers the whole emitter list and not just its first
        // entry. Since each round defines "a" afresh, the count stays at 2 and does not grow.
        atmosphereElement("spout", {{"name", "mist"}});
        atmosphereElement("spout", {{"name", "drops"}});
        AtmosphereDef* def = findAtmosphere("a");
        ASSERT_NE(def, nullptr);
        const char* label = c.text ? c.text : "(none)";
        EXPECT_EQ(def->orientation, c.orientation) << label;
        std::unique_ptr<AtmosphereInstance> inst(def->newInstance());
        ASSERT_EQ(inst->emitters.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SpoutEmitter* e = inst->emitters.at(i);
            EXPECT_EQ(e->origin.x, c.x) << label;
            EXPECT_EQ(e->origin.y, c.y) << label;
        }
        EXPECT_FLOAT_EQ(mist->spawnRange.x, c.rangeX) << label;
        EXPECT_FLOAT_EQ(mist->spawnRange.y, c.rangeY) << label;
        EXPECT_FLOAT_EQ(drops->spawnRange.y, c.rangeY) << label;
    }

    // Any other stored value leaves the origin at (0, 0) and the range alone.
    AtmosphereDef odd("odd", 9, false);
    // Unmatched text ends up as centred, as the "Left" row shows, so an orientation of 9 has to be
    // stored by building the definition directly. The spout is pushed by hand for the same reason.
    odd.spouts.push(mist);
    mist->setSpawnRange(3, 4);
    std::unique_ptr<AtmosphereInstance> inst(odd.newInstance());
    EXPECT_EQ(inst->emitters.at(0)->origin.x, 0);
    EXPECT_FLOAT_EQ(mist->spawnRange.x, 3.0f);
}

// The comparison is case-sensitive, and an empty or absent attribute counts as not back. Each
// round redefines "l", so a true from the first row cannot linger.
TEST_F(AtmosphereTest, OnlyTheExactTextBottomMakesABackLayer) {
    struct LayerCase {
        const char* layer;
        bool back;
    } cases[] = {
        {"bottom", true}, {"top", false}, {"Bottom", false}, {"", false}, {nullptr, false}};
    for (const LayerCase& c : cases) {
        if (c.layer)
            atmosphereElement("atmosphere", {{"name", "l"}, {"layer", c.layer}});
        else
            atmosphereElement("atmosphere", {{"name", "l"}});
        EXPECT_EQ(findAtmosphere("l")->backLayer, c.back) << (c.layer ? c.layer : "(none)");
    }
}

// Of the three spout children that follow "storm" only "drops" is known, and of the two script
// children only "windLoop", so each list must end with exactly one entry. The "mist" children sent
// earlier must not turn up there either.
TEST_F(AtmosphereTest, UnknownOrUnplacedChildrenAreSkipped) {
    defineScript("windLoop");
    atmosphereElement("spout", {{"name", "mist"}});              // before any atmosphere
    atmosphereElement("atmosphere", {{"orientation", "left"}});  // no name
    atmosphereElement("spout", {{"name", "mist"}});              // goes nowhere
    atmosphereElement("atmosphere", {{"name", "storm"}});
    atmosphereElement("spout", {{"name", "noSuchSpout"}});
    atmosphereElement("spout", {});
    atmosphereElement("spout", {{"name", "drops"}});
    atmosphereElement("soundScript", {{"name", "noSuchScript"}});
    atmosphereElement("soundScript", {{"name", "windLoop"}});
    atmosphereElement("weather", {{"name", "x"}});
    AtmosphereDef* storm = findAtmosphere("storm");
    ASSERT_NE(storm, nullptr);
    ASSERT_EQ(storm->spouts.size(), 1);
    EXPECT_EQ(storm->spouts.at(0), SpoutXMLHandler::instance()->find(String("drops")));
    ASSERT_EQ(storm->soundScripts.size(), 1);
    EXPECT_EQ(storm->soundScripts.at(0), SoundManager::instance()->findScript("windLoop"));
    // "x" was the name on the unknown "weather" element; finding nothing shows that such a tag
    // defines no atmosphere.
    EXPECT_EQ(findAtmosphere("x"), nullptr);
    EXPECT_EQ(findAtmosphere("missing"), nullptr);

    // A later definition of the same name replaces the earlier one.
    atmosphereElement("atmosphere", {{"name", "storm"}, {"orientation", "top"}});
    // Looked up again because the name now leads to a new definition; the pointer fetched earlier
    // is not used past the replacement.
    EXPECT_EQ(findAtmosphere("storm")->spouts.size(), 0);
}

// Making an instance starts nothing; the first update does, and soundStarted keeps later updates
// from doing it again. Reset clears that flag but leaves running scripts alone, so the next update
// adds two more to the two still going, which gives 4.
TEST_F(AtmosphereTest, ScriptsStartOncePerStartAndAgainAfterReset) {
    defineScript("rain");
    defineScript("thunder");
    atmosphereElement("atmosphere", {{"name", "wet"}, {"orientation", "top"}});
    atmosphereElement("spout", {{"name", "mist"}});
    atmosphereElement("soundScript", {{"name", "rain"}});
    atmosphereElement("soundScript", {{"name", "thunder"}});
    SoundManager* sounds = SoundManager::instance();
    sounds->stopAll();
    std::unique_ptr<AtmosphereInstance> inst(findAtmosphere("wet")->newInstance());
    EXPECT_FALSE(inst->soundStarted);
    inst->update(0.033f);
    EXPECT_TRUE(inst->soundStarted);
    EXPECT_EQ(sounds->runningScriptCount(), 2);
    inst->update(0.033f);
    EXPECT_EQ(sounds->runningScriptCount(), 2);
    inst->reset();
    EXPECT_FALSE(inst->soundStarted);
    inst->update(0.033f);
    EXPECT_EQ(sounds->runningScriptCount(), 4);
}

// The burst of 2 fills slots 0 and 1 while the emitter is still at (0, 0), before the atmosphere
// places it. Reset kills those and spawns again into slots 2 and 3, now at the placed origin.
// "right" has a horizontal range of 0, so x is exactly 625 and not a random value near it.
TEST_F(AtmosphereTest, InitialBurstSpawnsBeforePlacingAndAgainAtTheOriginAfterReset) {
    defineSpout({{"name", "burst"}, {"initialParticles", "2"}, {"spawnVelocityRange", "false"}});
    atmosphereElement("atmosphere", {{"name", "b"}, {"orientation", "right"}});
    atmosphereElement("spout", {{"name", "burst"}});
    std::unique_ptr<AtmosphereInstance> inst(findAtmosphere("b")->newInstance());
    SpoutEmitter* e = inst->emitters.at(0);
    EXPECT_FLOAT_EQ(e->particlePosition[0].x, 0.0f);
    inst->reset();
    EXPECT_FLOAT_EQ(e->particlePosition[2].x, 625.0f);
    EXPECT_TRUE(e->alive[2]);
    EXPECT_FALSE(e->alive[0]);
}

// Supplies the spouts that the fireworks look up by name. The sparks get two particles of 0.1 s,
// little more than three steps each, so that a mortar can fade out within the step limit of its
// test. TearDown runs before the members are destroyed, so the spouts go while the application
// still exists.
class FireworksTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(7);
        app.app->view.setWorldHalfWidth(30.0f);
        app.app->view.setWorldHalfHeight(30.0f);
        defineSpout({{"name", "mortarShell"}});
        defineSpout({{"name", "bombFlash"}, {"initialParticles", "1"}, {"maxParticles", "1"}});
        for (const char* spark : {"mortarSpark1", "mortarSpark2", "mortarSpark3", "mortarSpark4"})
            defineSpout({{"name", spark},
                         {"maxParticles", "2"},
                         {"spawnDelay", "0"},
                         {"particleLifespan", "0.1"}});
        defineSpout({{"name", "continuousSparkle"}});
    }
    void TearDown() override { SpoutXMLHandler::destroyInstance(); }
    ScopedApp app;
};

// With the fuse set to 0.6, 18 steps reach 0.594 and the shell keeps flying; the 19th reaches
// 0.627 and bursts it. The fuse is overwritten because its own value is only known to lie between
// 0.6 and 1.2.
TEST_F(FireworksTest, MortarBurstsOnlyOnceTheFuseIsExceeded) {
    ScopedPlayLog sounds;
    Mortar m(7);
    EXPECT_GE(m.fuseTime, 0.6f);
    EXPECT_LE(m.fuseTime, 1.2f);
    m.fuseTime = 0.6f;
    const Particle& shell = m.particles[0];
    EXPECT_FALSE(shell.isFree());
    EXPECT_FLOAT_EQ(shell.position.y, -24.0f);
    // The velocity per step is the gap between the two positions, so this is the launch speed: 1
    // to 2 units upward.
    const float climb = shell.position.y - shell.previous.y;
    EXPECT_GE(climb, 1.0f);
    EXPECT_LE(climb, 2.0f);
    ASSERT_NE(shell.emitter, nullptr);
    for (uint32_t i = 1; i < m.count; ++i)
        EXPECT_TRUE(m.particles[i].isFree());

    for (int i = 1; i <= 18; ++i)
        m.update(0.033f);
    EXPECT_FALSE(m.burst);
    EXPECT_EQ(app.app->effectLayer()->emitterCount(), 0);
    EXPECT_TRUE(sounds.plays.empty());
    m.update(0.033f);
    EXPECT_TRUE(m.burst);
    EXPECT_EQ(sounds.plays, std::vector<std::string>{"mortarReport"});
    ASSERT_EQ(app.app->effectLayer()->emitterCount(), 1);
    EXPECT_EQ(app.app->effectLayer()->emitter(0)->definition,
              SpoutXMLHandler::instance()->find(String("bombFlash")));
    m.update(0.033f);
    EXPECT_EQ(app.app->effectLayer()->emitterCount(), 1) << "one burst only";
    EXPECT_EQ(sounds.plays.size(), 1u);

    // The fuse is compared strictly: a clock exactly at the fuse waits.
    Mortar exact(2);
    // The clock is summed step by step because a product such as 18 * 0.033f can round differently
    // from the repeated addition, and the strict comparison would then be tested slightly off the
    // edge.
    float clock = 0.0f;
    for (int i = 0; i < 18; ++i)
        clock += 0.033f;
    exact.fuseTime = clock;
    for (int i = 0; i < 18; ++i)
        exact.update(0.033f);
    EXPECT_FALSE(exact.burst);
    exact.update(0.033f);
    EXPECT_TRUE(exact.burst);
}

TEST_F(FireworksTest, SparksShareOneSpoutAndTheMortarEndsWhenAllHaveFaded) {
    Mortar m(7);
    // Shorter than one step, so the first update already bursts the shell.
    m.fuseTime = 0.01f;
    m.update(0.033f);
    ASSERT_TRUE(m.burst);
    SpoutDef* kind = nullptr;
    for (uint32_t i = 0; i < m.count; ++i) {
        const Particle& p = m.particles[i];
        ASSERT_FALSE(p.isFree()) << i;
        ASSERT_NE(p.emitter, nullptr) << i;
        if (!kind)
            kind = p.emitter->definition;
        EXPECT_EQ(p.emitter->definition, kind) << i;
    }
    // Which of the four spark spouts was picked is left open; only sharing one of them is
    // required.
    EXPECT_TRUE(kind->name.startsWith("mortarSpark"));
    EXPECT_FALSE(m.isFinished());
    int steps = 0;
    // The limit turns a mortar that never finishes into a failed check instead of a hanging test.
    while (!m.isFinished() && steps < 100) {
        m.update(0.033f);
        ++steps;
    }
    EXPECT_TRUE(m.isFinished());
    for (uint32_t i = 0; i < m.count; ++i)
        EXPECT_EQ(m.particles[i].emitter, nullptr);
}

// The ring lies at a squared distance of 3 from the centre, a radius of about 1.732. A particle
// already on it must stay put, and one starting outside must be drawn in and come to rest there.
TEST_F(FireworksTest, SparkleRestsOnItsRingAndSettlesThere) {
    ContinuousSparkle s;
    ASSERT_EQ(s.count, 1u);
    EXPECT_FALSE(s.gravityOn);
    EXPECT_FLOAT_EQ(s.particles[0].radius, 2.0f);
    EXPECT_FLOAT_EQ(s.particles[0].weight, 0.1f);
    ASSERT_NE(s.particles[0].emitter, nullptr);

    // A point whose squared distance is exactly 3 in float arithmetic.
    float x = std::sqrt(3.0f);
    // The rounded root need not square to exactly 3, so x is walked up and then down one float at
    // a time. The assertion afterwards stops the test if no such float was found.
    while (x * x < 3.0f)
        x = std::nextafter(x, 10.0f);
    while (x * x > 3.0f)
        x = std::nextafter(x, 0.0f);
    ASSERT_EQ(x * x, 3.0f);
    s.centre.set(5, 5);
    s.particles[0].position.set(5 + x, 5);
    s.collide();
    EXPECT_FLOAT_EQ(s.particles[0].position.x, 5 + x);

    // The start is at rest and sqrt(50), about 7.07, from the centre. With gravity off, the pull
    // towards the ring has to come from collide.
    s.particles[0].position.set(0, 0);
    s.particles[0].previous.set(0, 0);
    for (int frame = 0; frame < 400; ++frame) {
        s.beginStep();
        s.applyForces(0.033f);
        s.integrate(0.033f);
        for (int i = 0; i < 4; ++i)
            s.collide();
        s.update(0.033f);
    }
    const float dx = s.particles[0].position.x - 5, dy = s.particles[0].position.y - 5;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), std::sqrt(3.0f), 1e-2);
}

// Drawing moves the trail's origin to the particle's place on screen. A disabled sparkle skips
// this, so after the particle jumps to (-3, -4) the origin must still be the old one.
TEST_F(FireworksTest, TrailsFollowTheirParticlesOnScreen) {
    ContinuousSparkle s;
    s.particles[0].position.set(3, 4);
    Canvas canvas(nullptr);
    s.draw(canvas);
    const IntPoint expected = app.app->view.worldToScreen(Vec2(3, 4));
    EXPECT_EQ(s.particles[0].emitter->origin.x, expected.x);
    EXPECT_EQ(s.particles[0].emitter->origin.y, expected.y);
    s.enabled = false;
    s.particles[0].position.set(-3, -4);
    s.draw(canvas);
    EXPECT_EQ(s.particles[0].emitter->origin.x, expected.x);
}

}  // namespace
