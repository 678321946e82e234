// The shipped pieces do what their hint pages say, met by a ball of the
// real play field: only fire sets a firecracker off; only a bomb, a blast
// or a lit firecracker beside it sets a powder keg off; the rock monster's
// rocks take a ball while it rolls (a shield saves it), and only then.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fx/spout.h"
#include "engine/gfx/surface_manager.h"
#include "tests/support/loaded_content.h"
#include "tests/support/play/scripted_play.h"
#include "world/entities/entity_def.h"
#include "world/monsters/rock_monster.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/ball_set.h"
#include "world/play/playfield.h"

namespace {

// A world with the shipped types; its level's ball waits at the origin.
class ShippedPieces : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = testsupport::loadContent(archive);
        ASSERT_TRUE(why.empty()) << why;
        CompositeSurfaceXMLHandler::instance()->parseFile(String("config/compositeSurfaces.xml"));
        SpoutXMLHandler::instance()->parseFile(String("config/spouts.xml"));
        ObstacleXMLHandler::instance()->parseFile(String("config/obstacles.xml"));
        EntityXMLHandler::instance()->parseFile(String("config/entities.xml"));
    }
    void TearDown() override {
        world.levels.clear();  // the monsters go before their types
        EntityXMLHandler::destroyInstance();
        testsupport::unloadContent(archive);
    }

    void begin() {
        world.level().ballStart = Vec2(0, 0);
        world.begin();
        world.runUntilBallWaits();
    }
    Particle& ball() { return world.balls().particles[0]; }
    // The main ball, dressed with the power-up (or none), touches the piece.
    void touch(Obstacle* piece, const char* powerUp) {
        if (powerUp)
            world.field().applyPowerUp(String(powerUp), Vec2(0, 0));
        ball().position = piece->position;
        ball().previous = piece->position;
        piece->onParticleContact(&world.balls(), 0);
    }
    // Whether the piece still stands as placed, waiting to go off.
    static bool whole(const Obstacle* piece) { return piece->active && piece->stateIndex == 0; }

    ScriptedPlay world;
    std::unique_ptr<ArchiveChain> archive;
};

struct TouchCase {
    const char* powerUp;  // of the ball that touches the piece; null: a plain ball
    bool setOff;
};

std::string powerName(const char* powerUp) {
    return powerUp ? powerUp : "a plain ball";
}

TEST_F(ShippedPieces, OnlyABurningBallSetsAFirecrackerOff) {
    for (const TouchCase& c : {TouchCase{nullptr, false}, TouchCase{"bomb", false},
                               TouchCase{"shield", false}, TouchCase{"fireball", true}}) {
        world.levels.clear();
        world.selectLevel(0);
        Obstacle* cracker = world.place("firecracker", Vec2(10, 10));
        ASSERT_NE(cracker, nullptr);
        begin();
        touch(cracker, c.powerUp);
        EXPECT_EQ(c.setOff, !whole(cracker)) << powerName(c.powerUp);
    }
}

TEST_F(ShippedPieces, OnlyABombOrABlastBesideItSetsAPowderKegOff) {
    enum How { kTouch, kBlastBeside, kFirecrackerBeside };
    struct Case {
        How how;
        const char* powerUp;
        bool setOff;
    };
    for (const Case& c :
         {Case{kTouch, nullptr, false}, Case{kTouch, "shield", false},
          Case{kTouch, "fireball", false}, Case{kTouch, "bomb", true},
          Case{kBlastBeside, "bomb", true}, Case{kFirecrackerBeside, "fireball", true}}) {
        world.levels.clear();
        world.selectLevel(0);
        Obstacle* keg = world.place("powderKeg", Vec2(10, 10));
        Obstacle* cracker = world.place("firecracker", Vec2(20, 10));
        ASSERT_NE(keg, nullptr);
        ASSERT_NE(cracker, nullptr);
        if (c.how == kFirecrackerBeside)
            cracker->position = Vec2(12, 10);
        begin();
        if (c.how == kTouch) {
            touch(keg, c.powerUp);
        } else if (c.how == kFirecrackerBeside) {
            touch(cracker, c.powerUp);
        } else {
            // A bomb going off 4 units away, touching nothing.
            world.field().applyPowerUp(String(c.powerUp), Vec2(0, 0));
            ball().position = Vec2(10, 14);
            world.balls().explodeBomb(0);
        }
        EXPECT_EQ(c.setOff, !whole(keg)) << c.how << " by " << powerName(c.powerUp);
    }
}

// No wasted piece strands a level: every one-use piece a win may need comes
// back, whole, some seconds after it is spent.
TEST_F(ShippedPieces, ASpentPieceComesBackAfterItsTime) {
    struct Case {
        const char* piece;
        const char* powerUp;  // of the ball that spends it
    };
    for (const Case& c : {Case{"inkwellBomb", nullptr}, Case{"inkwellBombSuper", nullptr},
                          Case{"inkwellFire", nullptr}, Case{"inkwellShield", nullptr},
                          Case{"powderKeg", "bomb"}, Case{"firecracker", "fireball"}}) {
        world.levels.clear();
        world.selectLevel(0);
        Obstacle* piece = world.place(c.piece, Vec2(15, 15));
        ASSERT_NE(piece, nullptr) << c.piece;
        begin();
        touch(piece, c.powerUp);
        ASSERT_FALSE(whole(piece)) << c.piece << " was not spent";
        // The ball waits again at its start, away from the piece.
        ball().position = Vec2(0, 0);
        ball().previous = Vec2(0, 0);
        world.run(90);
        EXPECT_FALSE(whole(piece)) << c.piece << " back within 3 s";
        const bool back = world.runUntil([&] { return whole(piece); }, 600);
        EXPECT_TRUE(back) << c.piece << " not back within 23 s";
        EXPECT_TRUE(piece->currentState()->tangible) << c.piece;
    }
}

// The rock monster of the shipped entity file, on a level with its path.
class ShippedRockMonster : public ShippedPieces {
protected:
    void SetUp() override {
        ShippedPieces::SetUp();
        world.loadLevels(
            "<levels><level ballStart=\"0,10\"><intro text=\"rock\"/>"
            "<path name=\"rockMonster\"><node origin=\"-16,-21\"/><node origin=\"16,-21\"/>"
            "<node origin=\"16,-19\"/><node origin=\"-16,-19\"/></path>"
            "<entity name=\"rockMonster\" origin=\"0,-20\"/></level></levels>");
        ASSERT_EQ(world.level().entityCount(), 1);
        monster = dynamic_cast<RockMonster*>(world.level().entity(0));
        ASSERT_NE(monster, nullptr);
        world.begin();
        world.runUntilBallWaits();
    }
    Obstacle* rock(int k) const {
        return monster->part(monster->def->groupStart(RockMonster::kRocks) + k);
    }
    int rockCount() const {
        return monster->def->groupEnd(RockMonster::kRocks) -
               monster->def->groupStart(RockMonster::kRocks);
    }
    // Whether the main ball, with the power-up, lives on after touching each
    // rock in turn.
    bool survivesEveryRock(const char* powerUp) {
        for (int k = 0; k < rockCount(); ++k) {
            if (ball().isFree())
                return false;
            touch(rock(k), k == 0 ? powerUp : nullptr);
        }
        return !ball().isFree();
    }

    RockMonster* monster = nullptr;
};

TEST_F(ShippedRockMonster, ItsRollingRocksTakeABallThatNoShieldGuards) {
    ASSERT_GT(rockCount(), 0);
    struct Case {
        int state;
        const char* powerUp;
        bool survives;
    };
    for (const Case& c :
         {Case{RockMonster::kBreathe, nullptr, true}, Case{RockMonster::kRoll, nullptr, false},
          Case{RockMonster::kRoll, "shield", true}, Case{RockMonster::kRoll, "bomb", true}}) {
        world.begin();
        world.runUntilBallWaits();
        monster->setState(c.state);
        EXPECT_EQ(c.survives, survivesEveryRock(c.powerUp))
            << "monster state " << c.state << ", " << powerName(c.powerUp);
    }
}

TEST_F(ShippedRockMonster, ARollHurtByABombStillTakesABallButItsBreakingDoesNot) {
    monster->setState(RockMonster::kRoll);
    const Particle plain;
    for (int hit = 1; hit <= 3; ++hit) {
        rock(0)->onBomb();
        if (hit == 3)
            break;
        world.run(30);  // 1 s: the rocks flash hurt for a moment, the roll goes on
        ASSERT_EQ(monster->state, RockMonster::kRoll);
        for (int k = 0; k < rockCount(); ++k)
            EXPECT_TRUE(rock(k)->killsOnTouch(plain)) << "rock " << k << " after hit " << hit;
    }
    ASSERT_EQ(monster->state, RockMonster::kBreaking);
    for (int k = 0; k < rockCount(); ++k)
        EXPECT_FALSE(rock(k)->killsOnTouch(plain)) << "rock " << k << " breaking apart";
}

}  // namespace
