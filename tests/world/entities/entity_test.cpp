// Entity definitions from the entity file and the entities made from them:
// types, part groups, animation flags, placement, poses and the particle
// hand-over.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/content_faults.h"
#include "engine/fx/particle_system.h"
#include "tests/support/world_fixtures.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"

namespace {

// Reads entity definitions through the shared library and places entities in a level. It builds on
// the world fixture, whose SetUp has already read the obstacle types that the parts name.
class EntityTest : public testsupport::WorldFixture {
protected:
    EntityDef* read(const std::string& body, const char* name = "beast") {
        // Each call writes the same scratch file again and parses it into the same library. Tests
        // that read "beast" several times therefore use the pointer from their latest read.
        readEntityTypes("<entities>" + body + "</entities>");
        return EntityXMLHandler::instance()->find(String(name));
    }
    // An entity placed in the test's level (which owns its parts).
    Entity* place(EntityDef* def, const Vec2& origin) {
        Entity* entity = def->createEntity(origin);
        level.addEntity(entity);
        return entity;
    }

    // Destroyed with the fixture object, which is after TearDown has emptied the libraries.
    Level level;
};

// Three parts: a box, then a turned and mirrored sphere, then another box.
const char* const kThreeParts =
    "<obstacle name=\"block\" origin=\"1,2\"/>"
    "<obstacle name=\"post\" origin=\"-1,0\" rotation=\"-90\" "
    "flip=\"hV\"/>"
    "<obstacle name=\"block\"/>";

TEST_F(EntityTest, TypeNamesAreExact) {
    struct Case {
        const char* type;  // null: no attribute
        int expected;
        bool named;  // a text that names no type is reported to the log
    };
    // A missing type and an unknown word both end as Dragon; only the unknown word is reported.
    // The last two cases differ from valid names in letter case alone.
    const Case cases[] = {{nullptr, EntityType::Dragon, true},
                          {"dragon", EntityType::Dragon, true},
                          {"rockMonster", EntityType::RockMonster, true},
                          {"swarm", EntityType::Swarm, true},
                          {"medusa", EntityType::Medusa, true},
                          {"astrolabe", EntityType::Astrolabe, true},
                          {"Dragon", EntityType::Dragon, false},
                          {"rockmonster", EntityType::Dragon, false}};
    for (const Case& c : cases) {
        // The log and the list of faults both last across the rounds, so each case starts by
        // emptying them.
        app->logged.clear();
        clearContentFaults();
        const std::string type = c.type ? std::string(" type=\"") + c.type + "\"" : "";
        EntityDef* def = read("<entity name=\"beast\"" + type + "/>");
        ASSERT_NE(nullptr, def);
        const char* what = c.type ? c.type : "(none)";
        EXPECT_EQ(c.expected, def->type) << what;
        // The type is put into a string only for the unnamed cases, none of which has a null type.
        const std::vector<std::string> log =
            c.named ? std::vector<std::string>{}
                    : std::vector<std::string>{std::string("Unrecognized entity type: ") + c.type};
        EXPECT_EQ(log, app->logged) << what;
        // The file that gives it is at fault, and told which words there are.
        const std::string fault = firstContentFault();
        if (c.named) {
            EXPECT_EQ(fault, "") << what;
        } else {
            EXPECT_NE(fault.find(std::string("the word \"") + c.type + "\" for \"type\""),
                      std::string::npos)
                << fault;
            EXPECT_NE(
                fault.find("\"dragon\", \"rockMonster\", \"swarm\", \"medusa\" or \"astrolabe\""),
                std::string::npos)
                << fault;
        }
    }
    // The faults are kept outside the fixture, so TearDown would not remove those of the last
    // case.
    clearContentFaults();
}

TEST_F(EntityTest, ASecondDefinitionOfTheSameNameReplacesTheFirst) {
    // The first definition is a swarm without parts and the second has parts but no type. Ending
    // with Dragon and three parts shows a full replacement, because a merge would have kept the
    // swarm.
    EntityDef* def = read("<entity name=\"beast\" type=\"swarm\"/><entity name=\"beast\">" +
                          std::string(kThreeParts) + "</entity>");
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(EntityType::Dragon, def->type);
    EXPECT_EQ(3, def->partCount());
}

TEST_F(EntityTest, PartsKeepTheirOriginAngleAndFlip) {
    // "nonesuch" is no obstacle type at all, while "ghost" is one but has no usable shape. Both
    // are dropped without leaving a gap in the part numbers.
    EntityDef* def = read("<entity name=\"beast\">" + std::string(kThreeParts) +
                          "<obstacle name=\"nonesuch\"/><obstacle name=\"ghost\"/></entity>");
    ASSERT_EQ(3, def->partCount()) << "types that cannot be placed make no part";
    EXPECT_TRUE(def->part(0)->position.equals(Vec2(1, 2)));
    // The rotation of -90 is brought into 0 to 359 as 270. Flip letters count in either case, with
    // h as bit 1 and v as bit 2, so "hV" gives 3.
    EXPECT_EQ(270, def->part(1)->angle);
    EXPECT_EQ(3, def->part(1)->flip);
    EXPECT_TRUE(def->part(2)->position.equals(Vec2()));
    // The definition's parts are patterns and belong to no level. Asking for a part past the end
    // gives null.
    EXPECT_EQ(nullptr, def->part(0)->level);
    EXPECT_EQ(nullptr, def->part(3));
}

TEST_F(EntityTest, GroupRanges) {
    struct Case {
        const char* what;
        std::string body;
        // First part and one past the last part, so equal numbers mean an empty group.
        std::vector<std::pair<int, int>> groups;  // groups 0, 1, 2
    };
    const std::string block = "<obstacle name=\"block\"/>";
    const Case cases[] = {
        {"no endGroup: one group, then empty ones",
         block + block + block,
         {{0, 3}, {3, 3}, {3, 3}}},
        {"two groups", block + "<endGroup/>" + block + block, {{0, 1}, {1, 3}, {3, 3}}},
        {"an endGroup at the end adds an empty group",
         block + block + "<endGroup/>",
         {{0, 2}, {2, 2}, {2, 2}}},
        {"no parts", "", {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        EntityDef* def = read("<entity name=\"beast\">" + c.body + "</entity>");
        ASSERT_NE(nullptr, def) << c.what;
        // Asks for more groups than some definitions have. A group past the last one must be empty
        // and start at the part count, so that a loop from start to end does nothing.
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(c.groups[g].first, def->groupStart(g)) << c.what << ", group " << g;
            EXPECT_EQ(c.groups[g].second, def->groupEnd(g)) << c.what << ", group " << g;
        }
    }
}

TEST_F(EntityTest, AnimationFlags) {
    EntityDef* def = read(
        "<entity name=\"beast\"><obstacle name=\"block\"/>"
        "<animation name=\"plain\"><frame/></animation>"
        "<animation name=\"yes\" loop=\"yes\"><frame duration=\"2\" sinusoidal=\"no\"/></animation>"
        "<animation name=\"true\" loop=\"true\"><frame sinusoidal=\"false\"/></animation>"
        "</entity>");
    ASSERT_EQ(3, def->animationCount());
    // Missing attributes and unknown words fall on opposite sides. Without loop an animation
    // loops, but "yes" makes it a one-shot; without sinusoidal a keyframe is not eased, but "no"
    // makes it eased.
    EXPECT_TRUE(def->animation(0)->loop);
    EXPECT_FALSE(def->animation(0)->frame(0)->sinusoidal);
    EXPECT_FLOAT_EQ(1.0f, def->animation(0)->frame(0)->duration);
    EXPECT_FALSE(def->animation(1)->loop) << "only exactly \"true\" keeps looping";
    EXPECT_TRUE(def->animation(1)->frame(0)->sinusoidal) << "only exactly \"false\" is off";
    // A one-shot's last keyframe adds nothing.
    EXPECT_FLOAT_EQ(0.0f, def->animation(1)->duration);
    EXPECT_TRUE(def->animation(2)->loop);
    EXPECT_FALSE(def->animation(2)->frame(0)->sinusoidal);
    EXPECT_FLOAT_EQ(1.0f, def->animation(2)->duration) << "finalised at the animation's end";
}

TEST_F(EntityTest, EntityClonesPartsAroundItsOrigin) {
    EntityDef* def = read("<entity name=\"beast\">" + std::string(kThreeParts) + "</entity>");
    Entity* entity = place(def, Vec2(10, 20));
    ASSERT_EQ(3, entity->partCount());
    // Each entity needs parts of its own, or moving one entity would move the definition and every
    // other entity made from it. createEntity is given no level, so the parts get theirs when the
    // entity is added to one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(def->part(i), entity->part(i));
        EXPECT_EQ(entity, entity->part(i)->owner);
        EXPECT_EQ(&level, entity->part(i)->level);
    }
    // The part's place in the definition is an offset from the entity's origin: (10, 20) + (1, 2).
    EXPECT_TRUE(entity->part(0)->position.equals(Vec2(11, 22)));
    EXPECT_EQ(270, entity->part(1)->angle);
    EXPECT_EQ(3, entity->part(1)->flip);
    EXPECT_EQ(nullptr, entity->part(3));
    // Only the name and the origin are written, with two decimals; the parts come back from the
    // definition when the level is read.
    EXPECT_STREQ("<entity name=\"beast\" origin=\"10.00,20.00\" />", entity->writeXml().c_str());
}

// Two parts, animation "sway" of two one-second keyframes; in the first
// keyframe part 0 is switched both on and off, part 1 off.
const char* const kSwaying =
    "<entity name=\"beast\"><obstacle name=\"block\"/><obstacle name=\"block\"/>"
    "<animation name=\"sway\">"
    "<frame><obstacleTransform origin=\"0,0\" rotation=\"450\" flip=\"h\" activate=\"true\" "
    "deactivate=\"true\"/>"
    "<obstacleTransform origin=\"5,5\" deactivate=\"true\"/></frame>"
    "<frame><obstacleTransform origin=\"4,0\" rotation=\"-90\"/>"
    "<obstacleTransform origin=\"5,5\" activate=\"false\"/>"
    "<obstacleTransform origin=\"29,29\"/></frame>"
    "</animation>"
    "<animation name=\"still\" loop=\"false\"><frame>"
    "<obstacleTransform origin=\"-3,0\"/></frame></animation>"
    "</entity>";

TEST_F(EntityTest, ApplyPosesPartsAroundTheOrigin) {
    EntityDef* def = read(kSwaying);
    Entity* entity = place(def, Vec2(10, 10));
    Obstacle* first = entity->part(0);
    Obstacle* second = entity->part(1);
    // Switched off beforehand, so that the activation by the keyframe can be seen.
    first->active = false;
    entity->animationTime = 0.5f;
    def->animation(0)->apply(*entity);
    // Halfway through the first keyframe, between (0, 0) and (4, 0), the offset is (2, 0), added
    // to the entity's origin (10, 10). The angle of 450 becomes 90 at once and does not move
    // toward the next keyframe's.
    EXPECT_TRUE(first->position.equals(Vec2(12, 10)));
    EXPECT_EQ(90, first->angle) << "the angle is kept within a turn and not interpolated";
    EXPECT_EQ(1, first->flip);
    EXPECT_TRUE(first->active) << "activate wins over deactivate";
    EXPECT_FALSE(second->active);

    // The second keyframe moves back toward the first, and its extra
    // transform has no part to move.
    entity->animationTime = 1.5f;
    // The first keyframe has switched this part off; it is put back on so that a wrong
    // deactivation would show.
    second->active = true;
    def->animation(0)->apply(*entity);
    // Time 1.5 is halfway from (4, 0) back to (0, 0), which is (2, 0) again. The angle of 270
    // shows that the second keyframe was used, since the position alone cannot tell.
    EXPECT_TRUE(first->position.equals(Vec2(12, 10)));
    EXPECT_EQ(270, first->angle);
    EXPECT_TRUE(second->active) << "\"false\" neither activates nor deactivates";
}

TEST_F(EntityTest, AKeyframeWithFewerTransformsLeavesTheOtherPartsAlone) {
    EntityDef* def = read(kSwaying);
    Entity* entity = place(def, Vec2(10, 10));
    // A place no keyframe would give, so any write to part 1 would be noticed. The animation has a
    // transform for part 0 only, which lands at (10, 10) + (-3, 0).
    entity->part(1)->position = Vec2(-7, -7);
    def->animation(1)->apply(*entity);
    EXPECT_TRUE(entity->part(0)->position.equals(Vec2(7, 10)));
    EXPECT_TRUE(entity->part(1)->position.equals(Vec2(-7, -7)));
}

TEST_F(EntityTest, ResetReturnsToTheStartAndAppliesTheFirstAnimation) {
    EntityDef* def = read(kSwaying);
    Entity* entity = place(def, Vec2(10, 10));
    // Moves the entity away from where it was created. reset has to return to the remembered
    // starting point and not to the current origin.
    entity->origin = Vec2(0, 0);
    entity->setAnimation("still");
    EXPECT_EQ(1u, entity->animationIndex);
    entity->update(0.25f);
    // An unknown name must change nothing: neither the animation nor its clock starts over.
    entity->setAnimation("nothing such");
    EXPECT_EQ(1u, entity->animationIndex);
    EXPECT_FLOAT_EQ(0.25f, entity->animationTime);
    entity->reset();
    EXPECT_TRUE(entity->origin.equals(Vec2(10, 10)));
    EXPECT_EQ(0u, entity->animationIndex);
    EXPECT_FLOAT_EQ(0.0f, entity->animationTime);
    EXPECT_TRUE(entity->part(0)->position.equals(Vec2(10, 10)));
    // (10, 10) + (5, 5) from the first keyframe of "sway". The part is also switched off by it, so
    // reset applies the pose and does not merely set the clock to 0.
    EXPECT_TRUE(entity->part(1)->position.equals(Vec2(15, 15)));
    EXPECT_FALSE(entity->part(1)->active);

    // A definition without animations only places the parts.
    Entity* plain =
        place(read("<entity name=\"beast\">" + std::string(kThreeParts) + "</entity>"), Vec2(1, 1));
    // Both parts are disturbed first. With no animation to apply, reset has to take position and
    // angle from the definition: (1, 1) + (1, 2) and 270.
    plain->part(0)->position = Vec2(50, 50);
    plain->part(1)->setAngle(0);
    plain->reset();
    EXPECT_TRUE(plain->part(0)->position.equals(Vec2(2, 3)));
    EXPECT_EQ(270, plain->part(1)->angle);
}

TEST_F(EntityTest, LoopingClockStaysWithinOneTurn) {
    Entity* entity = place(read(kSwaying), Vec2());
    // 1000 steps of 0.033 make 33 seconds. "sway" loops, so both of its one-second keyframes count
    // and the clock ends near 33 mod 2 = 1; the tolerance covers the rounding that builds up over
    // the steps.
    for (int i = 0; i < 1000; ++i)
        entity->update(0.033f);
    EXPECT_LT(entity->animationTime, 2.0f);
    EXPECT_NEAR(std::fmod(33.0f, 2.0f), entity->animationTime, 1e-3f);
}

TEST_F(EntityTest, AHitSwitchesEveryPartOff) {
    // The base's own reaction: every type of the file makes a monster.
    Entity* entity = new Entity(
        read("<entity name=\"beast\">" + std::string(kThreeParts) + "</entity>"), Vec2());
    level.addEntity(entity);
    // Only part 1 is hit, yet all three parts must go inactive, and an entity in that state no
    // longer holds up the exit.
    entity->onPartHit(entity->part(1));
    for (int i = 0; i < entity->partCount(); ++i)
        EXPECT_FALSE(entity->part(i)->active) << i;
    EXPECT_FALSE(entity->blocksExit());
}

// A bare particle store of n particles. Drawing and colliding do nothing, as only positions are
// exchanged.
class Pebbles : public ParticleSystem {
public:
    explicit Pebbles(uint32_t n) { allocateParticles(n); }
    void draw(Canvas&) override {}
    void collide() override {}
};

TEST_F(EntityTest, PartsAndParticlesTradePositions) {
    Entity* entity =
        place(read("<entity name=\"beast\">" + std::string(kThreeParts) + "</entity>"), Vec2());
    Pebbles pebbles(2);
    pebbles.particle(0)->position = Vec2(7, 7);
    pebbles.particle(1)->position = Vec2(8, 8);
    // The range 1 to 3 counts parts and leaves out its end, while the particles are taken from 0:
    // part 1 gets particle 0 and part 2 gets particle 1. Part 0 is outside the range and stays at
    // its place.
    entity->partsFromParticles(&pebbles, 1, 3);
    EXPECT_TRUE(entity->part(0)->position.equals(Vec2(1, 2)));
    EXPECT_TRUE(entity->part(1)->position.equals(Vec2(7, 7)));
    EXPECT_TRUE(entity->part(2)->position.equals(Vec2(8, 8)));

    // An end before the first is an empty range, not a wrapped-around one;
    // ranges past the parts or the particles stop at their ends.
    entity->partsFromParticles(&pebbles, 3, 1);
    // Part 2 is the only part left in this range and takes particle 0, so it changes from (8, 8)
    // to (7, 7). That it changes shows the particles are counted from the start of each call, not
    // from the part number.
    entity->partsFromParticles(&pebbles, 2, 40);
    EXPECT_TRUE(entity->part(2)->position.equals(Vec2(7, 7)));

    // The other direction: parts 0 and 1 go to particles 0 and 1. The previous position is set
    // along with the current one, because a difference between the two would act as a speed in the
    // next particle step.
    entity->particlesFromParts(&pebbles, 0, 2);
    EXPECT_TRUE(pebbles.particle(0)->position.equals(Vec2(1, 2)));
    EXPECT_TRUE(pebbles.particle(0)->previous.equals(Vec2(1, 2))) << "at rest";
    EXPECT_TRUE(pebbles.particle(1)->position.equals(Vec2(7, 7)));
    EXPECT_TRUE(pebbles.particle(1)->previous.equals(Vec2(7, 7)));
}

}  // namespace
