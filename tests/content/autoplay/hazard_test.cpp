// The hazards of the shipped content, played as the game plays them: a ball
// sent into each is lost, unless its power-up is the one that hazard gives
// way to (a fireball burns thorns, a bomb shatters spikes) or it is shielded.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fx/spout.h"
#include "tests/support/loaded_content.h"
#include "tests/support/play/scripted_play.h"
#include "world/obstacles/obstacle.h"
#include "world/play/ball_set.h"
#include "world/play/playfield.h"

namespace {

struct Case {
    const char* hazard;
    const char* powerUp;  // applied to the waiting ball, or null
    bool lost;
    int stateAfter;  // the hazard's state once the ball has met it; -1: any
};

class HazardTest : public ::testing::TestWithParam<Case> {};

TEST_P(HazardTest, ABallSentIntoItIsLostUnlessItsPowerUpBeatsIt) {
    const Case& c = GetParam();
    ScriptedPlay world;
    std::unique_ptr<ArchiveChain> archive;
    const std::string why = testsupport::loadContent(archive);
    ASSERT_TRUE(why.empty()) << why;
    CompositeSurfaceXMLHandler::instance()->parseFile(String("config/compositeSurfaces.xml"));
    SpoutXMLHandler::instance()->parseFile(String("config/spouts.xml"));
    ObstacleXMLHandler::instance()->parseFile(String("config/obstacles.xml"));

    world.selectLevel(1);
    world.level().ballStart = Vec2(0, 8);
    Obstacle* hazard = world.place(c.hazard, Vec2(0, -4));
    ASSERT_NE(hazard, nullptr) << c.hazard;
    world.begin();
    world.runUntilBallWaits();
    if (c.powerUp)
        world.field().applyPowerUp(String(c.powerUp), Vec2(0, 8));
    // Send the main ball straight down at the hazard.
    Particle& ball = world.balls().particles[0];
    ball.previous = Vec2(ball.position.x, ball.position.y + 0.6f);

    const bool lost =
        world.runUntil([&] { return world.field().playPhase == Playfield::kBallLost; }, 90);
    EXPECT_EQ(c.lost, lost) << c.hazard << " with " << (c.powerUp ? c.powerUp : "no power-up");
    if (c.stateAfter >= 0) {
        EXPECT_EQ(c.stateAfter, hazard->stateIndex) << c.hazard;
    }
    testsupport::unloadContent(archive);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedHazards, HazardTest,
    ::testing::Values(Case{"thorns", nullptr, true, 0}, Case{"thorns", "fireball", false, 1},
                      Case{"thorns", "shield", false, 0}, Case{"spikes", nullptr, true, 0},
                      Case{"spikes", "bomb", false, 1}, Case{"spikes", "bombSuper", false, 1},
                      Case{"spikes", "shield", false, 0}, Case{"inkPit", nullptr, true, 1},
                      Case{"inkPit", "shield", false, -1}, Case{"spikeFloor", nullptr, true, 1},
                      Case{"spikeFloor", "shield", false, -1}, Case{"dragonFire", nullptr, true, 0},
                      Case{"dragonFire", "shield", false, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(info.param.hazard) + "_" +
               (info.param.powerUp ? info.param.powerUp : "plain");
    });

}  // namespace
