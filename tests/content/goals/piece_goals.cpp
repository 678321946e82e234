// Goals that keep each piece where its hint page says it is, over every
// level of both modes as the game reads them: the dragon in the snow and the
// medusa in the jungle, a door's switch near the door, and fire wherever a
// firecracker waits for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/content/goals/page_play.h"
#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// The regions' indexes (the level file's "region" names, in the game's order).
constexpr int kSnow = 1, kJungle = 3;
const char* const kRegionNames[] = {"forest", "snow", "desert", "jungle", "sky", "other"};

// The farthest a door's switch may stand from the door, centre to centre:
// a cell and a half of the designer's grid (cells are 8 by 5.4 units), so
// that a player who reads the door's page finds the switch at a glance.
constexpr float kSwitchNear = 12.0f;

std::string levelName(bool breakout, int number, const AutoPlaySource& source) {
    return std::string(modeName(breakout)) + " level " + std::to_string(number) + " (" +
           sourceName(source) + ")";
}

// Whether the obstacle, as placed, hands out a burning ball when it is hit.
bool firesTheBall(const Obstacle& o) {
    for (int s = 0; s < o.def->stateCount(); ++s)
        for (const String& command : o.def->state(s)->commands)
            if (command.equals("fireball"))
                return true;
    return false;
}

float distance(const Vec2& a, const Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(DataFolder, DragonsLiveInTheSnowAndMedusasInTheJungle) {
    struct Home {
        const char* monster;
        int region;
    };
    const Home homes[] = {{"dragon", kSnow}, {"medusa", kJungle}};
    for (bool breakout : {false, true}) {
        int met[2] = {0, 0};
        inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
            for (int e = 0; e < level.entityCount(); ++e)
                for (int h = 0; h < 2; ++h) {
                    if (!level.entity(e)->def->name.equals(homes[h].monster))
                        continue;
                    ++met[h];
                    EXPECT_EQ(homes[h].region, level.region)
                        << levelName(breakout, number, source) << ": a " << homes[h].monster
                        << " in the " << kRegionNames[level.region];
                }
        });
        std::printf("%s: %d dragon and %d medusa levels\n", modeName(breakout), met[0], met[1]);
        if (!breakout) {
            EXPECT_LT(0, met[0] * met[1]) << "the normal mode shows both monsters";
        }
    }
}

TEST_F(DataFolder, EveryDoorHasTheSwitchThatOpensItNearby) {
    for (bool breakout : {false, true}) {
        int doors = 0;
        float farthest = 0;
        inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
            for (int d = 0; d < level.obstacleCount(); ++d) {
                const Obstacle& door = *level.obstacle(d);
                if (!door.def->name.equals("triggeredDoor"))
                    continue;
                ++doors;
                float nearest = INFINITY;
                for (int s = 0; s < level.obstacleCount(); ++s) {
                    const Obstacle& sw = *level.obstacle(s);
                    const ObstacleState* st = sw.currentState();
                    if (&sw != &door && st && st->triggerSend &&
                        sw.triggerName.equalsString(door.triggerName))
                        nearest = std::fmin(nearest, distance(sw.position, door.position));
                }
                EXPECT_LE(nearest, kSwitchNear)
                    << levelName(breakout, number, source) << ": the door at (" << door.position.x
                    << "," << door.position.y << ") has its nearest switch " << nearest
                    << " units away";
                if (std::isfinite(nearest))
                    farthest = std::fmax(farthest, nearest);
            }
        });
        std::printf("%s: %d doors, farthest switch %.1f units away\n", modeName(breakout), doors,
                    farthest);
    }
}

TEST_F(DataFolder, EveryLevelWithAFirecrackerOffersFire) {
    for (bool breakout : {false, true}) {
        int levels = 0;
        inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
            bool firecracker = false, fire = false;
            for (int i = 0; i < level.obstacleCount(); ++i) {
                const Obstacle& o = *level.obstacle(i);
                firecracker = firecracker || o.def->name.equals("firecracker");
                // The fire must be the ball's to take: a piece of the level
                // in the open square, not a monster's part.
                const ObstacleState* st = o.currentState();
                fire = fire || (firesTheBall(o) && !o.owner && st && st->tangible &&
                                std::fabs(o.position.x) < 26 && std::fabs(o.position.y) < 26);
            }
            if (!firecracker)
                return;
            ++levels;
            EXPECT_TRUE(fire) << levelName(breakout, number, source)
                              << ": a firecracker and nothing that sets the ball alight";
        });
        std::printf("%s: %d levels with a firecracker\n", modeName(breakout), levels);
    }
}

// The firecracker's page: a plain ball no longer sets the firecracker off,
// so the page is lost with every fire source taken out and won with them.
TEST_F(DataFolder, AFirecrackerPageIsWonWithFireAndLostWithout) {
    int pages = 0;
    for (bool breakout : {false, true}) {
        struct Page {
            AutoPlaySource source;
            std::string name;
            std::vector<std::string> fire;  // the types that set the ball alight
        };
        std::vector<Page> found;
        inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
            if (levelAttribute(source, "teaches").find("firecracker") == std::string::npos)
                return;
            Page page{source, levelName(breakout, number, source), {}};
            for (int i = 0; i < level.obstacleCount(); ++i) {
                const Obstacle& o = *level.obstacle(i);
                const std::string name = o.def->name.c_str();
                if (firesTheBall(o) &&
                    std::find(page.fire.begin(), page.fire.end(), name) == page.fire.end())
                    page.fire.push_back(name);
            }
            found.push_back(page);
        });
        for (const Page& page : found) {
            ++pages;
            EXPECT_FALSE(page.fire.empty()) << page.name << ": nothing sets the ball alight";
            expectWonOnlyWith(page.source, page.name, page.fire, "fire");
        }
    }
    EXPECT_LT(0, pages) << "no page teaches the firecracker";
}

}  // namespace
