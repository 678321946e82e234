// The shipped pieces do what their hint pages say, met by a ball of the
// real play field: only fire sets a firecracker off; only a bomb, a blast
// or a lit firecracker beside it sets a powder keg off; a spent piece shows
// faint on the screen until it comes back; the rock monster's rocks take a
// ball while it rolls (a shield saves it), and only then.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/fx/spout.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/surface_manager.h"
#include "tests/support/loaded_content.h"
#include "tests/support/play/run_draw.h"
#include "tests/support/play/scripted_play.h"
#include "world/entities/entity_def.h"
#include "world/monsters/rock_monster.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/ball_set.h"
#include "world/play/playfield.h"

namespace {

// Every one-use piece that comes back, with the ball that spends it (null:
// a plain ball).
struct SpentKind {
    const char* piece;
    const char* powerUp;
};
const SpentKind kSpentKinds[] = {{"inkwellBomb", nullptr}, {"inkwellBombSuper", nullptr},
                                 {"inkwellFire", nullptr}, {"inkwellShield", nullptr},
                                 {"powderKeg", "bomb"},    {"firecracker", "fireball"}};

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
    // Whether the piece has gone off and waits to come back: still there,
    // but nothing touches it.
    static bool spent(const Obstacle* piece) {
        return piece->active && piece->stateIndex != 0 && !piece->currentState()->tangible;
    }
    // A level holding only the piece, begun.
    Obstacle* placeAlone(const SpentKind& kind) {
        world.levels.clear();
        world.selectLevel(0);
        Obstacle* piece = world.place(kind.piece, Vec2(15, 15));
        if (piece)
            begin();
        return piece;
    }
    // The piece spent by a ball with the kind's power-up; the ball then
    // waits again at its start, away from the piece.
    void spend(Obstacle* piece, const SpentKind& kind) {
        touch(piece, kind.powerUp);
        ball().position = Vec2(0, 0);
        ball().previous = Vec2(0, 0);
    }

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

// Two kegs side by side, as on the breakout pages: whichever is set off,
// its blast sets the other off, whose blast reaches back to the first while
// it is still going off. Each moves on once: both end spent, neither made
// whole again by a second step round its loop.
TEST_F(ShippedPieces, TwoKegsSideBySideBothEndSpentWhicheverIsSetOff) {
    enum How { kBombBall, kLitFirecracker };
    struct Case {
        int setOff;  // 0 the left keg, 1 the right one
        How how;
    };
    const Vec2 kegAt[2] = {Vec2(-1, 11), Vec2(3, 11)};
    // A firecracker out beyond the keg it lights, too far from the other.
    const Vec2 crackerAt[2] = {Vec2(-5, 11), Vec2(7, 11)};
    for (const Case& c : {Case{0, kBombBall}, Case{1, kBombBall}, Case{0, kLitFirecracker},
                          Case{1, kLitFirecracker}}) {
        world.levels.clear();
        world.selectLevel(0);
        Obstacle* kegs[2] = {world.place("powderKeg", kegAt[0]),
                             world.place("powderKeg", kegAt[1])};
        Obstacle* cracker = world.place("firecracker", crackerAt[c.setOff]);
        ASSERT_NE(kegs[0], nullptr);
        ASSERT_NE(kegs[1], nullptr);
        ASSERT_NE(cracker, nullptr);
        begin();
        ASSERT_TRUE(whole(kegs[0]) && whole(kegs[1]));
        if (c.how == kBombBall)
            touch(kegs[c.setOff], "bomb");
        else
            touch(cracker, "fireball");
        const char* which = c.setOff == 0 ? "left" : "right";
        const char* how = c.how == kBombBall ? "a bomb ball" : "a lit firecracker";
        for (int k = 0; k < 2; ++k) {
            EXPECT_TRUE(spent(kegs[k]))
                << (k == 0 ? "left" : "right") << " keg, the " << which << " one set off by " << how
                << ": state " << kegs[k]->stateIndex;
        }
    }
}

// No wasted piece strands a level: every one-use piece a win may need comes
// back, whole, some seconds after it is spent.
TEST_F(ShippedPieces, ASpentPieceComesBackAfterItsTime) {
    for (const SpentKind& c : kSpentKinds) {
        Obstacle* piece = placeAlone(c);
        ASSERT_NE(piece, nullptr) << c.piece;
        spend(piece, c);
        ASSERT_FALSE(whole(piece)) << c.piece << " was not spent";
        world.run(90);
        EXPECT_FALSE(whole(piece)) << c.piece << " back within 3 s";
        const bool back = world.runUntil([&] { return whole(piece); }, 600);
        EXPECT_TRUE(back) << c.piece << " not back within 23 s";
        EXPECT_TRUE(piece->currentState()->tangible) << c.piece;
    }
}

// A picture of one piece, drawn as the game draws it, onto a page of one
// colour in a pixel format a window may have.
struct PiecePicture {
    std::vector<Uint8> bytes;
    long deviation = 0;  // summed over the pixels and channels, from the page
};

// The window's own format (the game's back buffer is made this way), and
// the 16- and 24-bit ones a desktop may give the window instead.
struct WindowFormat {
    const char* name;
    int depth;  // 0: the window's own
    Uint32 red, green, blue;
};
const WindowFormat kWindowFormats[] = {{"the window's own", 0, 0, 0, 0},
                                       {"16 bits", 16, 0xF800, 0x07E0, 0x001F},
                                       {"24 bits", 24, 0xFF0000, 0x00FF00, 0x0000FF}};

SDL_Surface* windowSurface(const WindowFormat& format) {
    if (format.depth == 0)
        return SDL_DisplayFormat(SDL_GetVideoSurface());
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, format.depth, format.red, format.green,
                                format.blue, 0);
}

PiecePicture drawPiece(Obstacle* piece, SDL_Surface* target, const SDL_Color& page) {
    const Uint32 pageValue = SDL_MapRGB(target->format, page.r, page.g, page.b);
    SDL_FillRect(target, nullptr, pageValue);
    // The page as the format holds it (16 bits round the colour).
    Uint8 pageRed, pageGreen, pageBlue;
    SDL_GetRGB(pageValue, target->format, &pageRed, &pageGreen, &pageBlue);
    Canvas canvas(target);
    piece->draw(canvas);
    PiecePicture picture;
    const Uint8* pixels = static_cast<const Uint8*>(target->pixels);
    picture.bytes.assign(pixels, pixels + target->pitch * target->h);
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(getPixel(target, x, y), target->format, &r, &g, &b);
            picture.deviation +=
                std::abs(r - pageRed) + std::abs(g - pageGreen) + std::abs(b - pageBlue);
        }
    return picture;
}

// What the player sees of a spent piece: drawn on the screen it stands out
// from the page clearly less than the whole piece does (yet still shows),
// and once it is back it is drawn exactly as before. The page's colour is
// drawn at random on each run.
TEST_F(ShippedPieces, ASpentPieceLooksFaintUntilItComesBack) {
    std::mt19937 random(runDraw("QUORVEL_SPENT_LOOK_DRAW"));
    std::uniform_int_distribution<int> channel(0, 255);
    const SDL_Color page = {static_cast<Uint8>(channel(random)),
                            static_cast<Uint8>(channel(random)),
                            static_cast<Uint8>(channel(random)), 0};
    std::printf("page colour %d,%d,%d\n", page.r, page.g, page.b);
    for (const WindowFormat& format : kWindowFormats) {
        SDL_Surface* target = windowSurface(format);
        ASSERT_NE(target, nullptr) << format.name;
        for (const SpentKind& c : kSpentKinds) {
            const std::string what = std::string(c.piece) + " on " + format.name;
            Obstacle* piece = placeAlone(c);
            ASSERT_NE(piece, nullptr) << what;
            const PiecePicture intact = drawPiece(piece, target, page);
            ASSERT_GT(intact.deviation, 0) << what << " draws nothing";
            spend(piece, c);
            ASSERT_TRUE(spent(piece)) << what;
            const PiecePicture faint = drawPiece(piece, target, page);
            std::printf("%s: spent stands out %.0f%% as much as whole\n", what.c_str(),
                        100.0 * faint.deviation / intact.deviation);
            EXPECT_LE(faint.deviation * 2, intact.deviation)
                << what << " spent looks whole: " << faint.deviation << " against "
                << intact.deviation;
            EXPECT_GE(faint.deviation * 20, intact.deviation)
                << what << " spent is gone: " << faint.deviation << " against " << intact.deviation;
            ASSERT_TRUE(world.runUntil([&] { return whole(piece); }, 900)) << what;
            EXPECT_TRUE(drawPiece(piece, target, page).bytes == intact.bytes)
                << what << " back, but drawn otherwise than before";
        }
        SDL_FreeSurface(target);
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
