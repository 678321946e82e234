// The medusa: its necks rise, every head must be lost and every neck drawn
// back before the core can be bombed, and a lost head is noticed at the
// next hit.

#include <gtest/gtest.h>

#include "tests/world/monsters/monster_world.h"
#include "world/monsters/medusa.h"

namespace {

using monstertest::MonsterWorld;

// Necks of three, two and two parts (each ending in a head), then the body
// and the core.
const char* const kMedusa =
    "<entities><entity name=\"gorgon\" type=\"medusa\">"
    "<obstacle name=\"scale\"/><obstacle name=\"scale\"/><obstacle name=\"head\"/><endGroup/>"
    "<obstacle name=\"scale\"/><obstacle name=\"head\"/><endGroup/>"
    "<obstacle name=\"scale\"/><obstacle name=\"head\"/><endGroup/>"
    "<obstacle name=\"scale\"/><obstacle name=\"core\"/>"
    "</entity></entities>";

class MedusaTest : public MonsterWorld {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        medusa = place<Medusa>(kMedusa, "gorgon", Vec2(0, 5));
        ASSERT_NE(nullptr, medusa);
        restart();
    }
    void riseFully() {
        ASSERT_TRUE(runUntil([&] { return medusa->state == Medusa::kActive; }, 60));
    }

    Medusa* medusa = nullptr;
};

TEST_F(MedusaTest, RisesFromTheCentreThenTurnsActive) {
    EXPECT_EQ(Medusa::kRising, medusa->state);
    EXPECT_EQ(1, medusa->core()->stateIndex);
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(medusa->head(g)->position.equals(Vec2(0, 5))) << "neck " << g;
    int steps = 0;
    while (medusa->state == Medusa::kRising && steps < 60) {
        step();
        ++steps;
    }
    EXPECT_EQ(31, steps) << "one second of stretching, in whole steps";
    EXPECT_EQ(Medusa::kActive, medusa->state);
    // Fully stretched: neck 0 reaches left, neck 1 up, neck 2 right.
    EXPECT_LT(medusa->head(0)->position.x, -7.0f);
    EXPECT_GT(medusa->head(1)->position.y, 10.0f);
    EXPECT_GT(medusa->head(2)->position.x, 5.0f);
}

TEST_F(MedusaTest, TheCoreCannotBeDefeatedWhileActive) {
    riseFully();
    medusa->core()->onBomb();
    EXPECT_EQ(Medusa::kActive, medusa->state);
    EXPECT_EQ(1, medusa->core()->stateIndex) << "no head was lost";
    EXPECT_TRUE(medusa->core()->active);
}

TEST_F(MedusaTest, ALostHeadIsNoticedAtTheNextHit) {
    riseFully();
    medusa->head(1)->active = false;  // broken by a ball
    run(5);
    EXPECT_FALSE(medusa->headLost[1]);
    medusa->body()->onBomb();
    EXPECT_TRUE(medusa->headLost[1]);
    EXPECT_EQ(0, medusa->core()->stateIndex) << "the core flinches";
}

TEST_F(MedusaTest, ExposedOnlyOnceTheLastNeckHasDrawnBackThenTheCoreBombDefeatsIt) {
    riseFully();
    const int lossSteps[] = {0, 12, 20};
    int stepsSinceLastLoss = 0;
    for (int n = 0; n <= 20; ++n) {
        for (int g = 0; g < 3; ++g)
            if (lossSteps[g] == n) {
                medusa->head(g)->onBomb();
                ASSERT_TRUE(medusa->headLost[g]) << "a bombed head is noticed in its own hit";
            }
        step();
    }
    while (medusa->state == Medusa::kActive && stepsSinceLastLoss < 100) {
        EXPECT_GT(medusa->neckExtension[2], 0.0f);
        step();
        ++stepsSinceLastLoss;
    }
    ASSERT_EQ(Medusa::kExposed, medusa->state);
    EXPECT_NEAR(1.0f, (stepsSinceLastLoss + 1) * App::kStep, 2 * App::kStep);
    for (int i = 0; i < medusa->groupStart(3); ++i)
        EXPECT_FALSE(medusa->part(i)->active) << "neck part " << i;
    EXPECT_EQ(2, medusa->core()->stateIndex);
    medusa->core()->onBomb();
    EXPECT_EQ(Medusa::kDefeated, medusa->state);
    EXPECT_EQ(3, medusa->core()->stateIndex);
}

}  // namespace
