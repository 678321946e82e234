// Loads the built data folder through the game's own loaders, in the order
// the game loads it, and checks that nothing shows an error box and that
// every logical name the code asks for is there and usable.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/files/file_access.h"
#include "engine/files/load_requests.h"
#include "engine/files/resource_archive.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/gfx/view_transform.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "platform/audio.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/movie/swf_header.h"
#include "portal/ad_manager.h"
#include "portal/ads_library.h"
#include "tests/support/play/difficulty.h"
#include "tests/support/scoped_slot.h"
#include "world/effects/play_effects.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level.h"
#include "world/levels/level_reader_host.h"
#include "world/levels/level_xml_handler.h"
#include "world/monsters/rock_monster.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/paddle.h"
#include "world/play/play_view.h"

namespace {

// --- Names asked for outside the loading, and what is expected of them -----

// Pictures the loading and the menus do not ask for: the pointer and the
// lives row (the game's start-up), the menus' backing with a launcher shell,
// and the balls of play. The ink stroke's come from its own table.
const char* const kPlayImages[] = {
    "arrow",      "quill0",   "quill1",        "quill2",   "quill3",        "quill4",
    "life",       "lifePlus", "AdBGOnline",    "ball",     "lightningBall", "ballBlue",
    "ballPurple", "ballRed",  "ballSatellite", "glowBlue", "thunderball"};

const char* const kLoopingAnimations[] = {"chosenLevel", "inkwellGlass", "startArrow",
                                          "thunderballMid"};
// Fuses burn once: the ball explodes when the animation has played.
const char* const kOneShotAnimations[] = {"bomb", "bombSuper"};

// Effects that run in an effect layer or on a firework spark and must end.
const char* const kFinishingSpouts[] = {
    "bombFlash", "bombFlashSuper", "bombSmoke", "bombSmokeSuper", "mortarSpark1", "mortarSpark2",
    "mortarSpark3", "mortarSpark4", "paddleEffectSparkle", "sparkle", "ballSpawn", "ballDie",
    "miniballDie", "lightningHit", "lockedKeyBlock", "steam",
    // the monsters' (the dragon's flames and smoke end with their column)
    "dragonFire", "dragonBounceSmoke", "stoneChunks", "boulderChunks", "boulderChunksSmall",
    "smokeFadeSingle", "dustFadeSingle", "dustGrains"};
// Trails that follow their owner for as long as it lives.
const char* const kTrailSpouts[] = {"continuousSparkle", "mortarShell",   "paddleSegmentSparkle",
                                    "fastball",          "satellite",     "fireball",
                                    "bombFuse",          "bombFuseSuper", "lightning"};

const char* const kSounds[] = {"menuClicked",  "scroll",     "musicMenu",  "musicHappy",
                               "musicFanfare", "bigFanfare", "bounceWood", "mortarReport",
                               "spawn",        "die",        "explosion",  "steam"};
const char* const kSoundScripts[] = {"exit"};
const char* const kAtmospheres[] = {"starryNight"};
const char* const kArchiveTexts[] = {"STR_help", "STR_ok"};

// The menus' default signature pictures, and the window icon.
const char* const kSignatureStems[] = {"signature", "signatureBreakout"};

// --- Loading ---------------------------------------------------------------

// An audio kit that decodes samples like the real mixer but needs no sound
// device, so that every sound is really loaded.
class DecodingKit : public platform::Mixer {
public:
    bool init(int, int) override { return true; }
    void close() override {}
};

// The preview entries the level files ask for, by slot.
class PreviewRecorder : public LevelReaderHost {
public:
    void setPreviewLevel(int slot, int mode, int levelIndex) override {
        entries.emplace_back(slot, std::make_pair(mode, levelIndex));
    }
    std::vector<std::pair<int, std::pair<int, int>>> entries;
};

// Every name the loaders ask for while the suite loads, by kind.
class RequestRecorder : public LoadRequests {
public:
    void requested(Kind kind, const char* name) override { names[kind].insert(name); }
    std::set<std::string> names[kAlphaImage + 1];
};

std::string dataFolder() {
    return std::string(QUORVEL_BINARY_DIR) + "/data";
}

class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE));
        screen = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
        ASSERT_NE(nullptr, screen);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dataFolder());
        platform::clearShownMessageBoxes();
        // Every name asked for while the content loads.
        ScopedSlot<LoadRequests> watching(&requests);

        App::setInstance(new App());
        archive = new ArchiveChain("Quorvel.bin");
        App::instance()->archive = archive;
        kit = new DecodingKit();
        platform::installAudioKit(kit);
        SoundManager::forgetAudioStart();
        SoundManager::startAudio();

        // The game's order: images, sounds, composites, animations, spouts,
        // atmospheres; the fonts are built on first use.
        SurfaceXMLHandler surfaces;
        surfaces.parseFile(String("config/surfaces.xml"));
        SoundManager::instance()->loadDefinitions("config/sounds.xml");
        CompositeSurfaceXMLHandler::instance()->parseFile(String("config/compositeSurfaces.xml"));
        AnimatedSpriteXMLHandler::instance()->parseFile(String("config/animatedSprites.xml"));
        SpoutXMLHandler::instance()->parseFile(String("config/spouts.xml"));
        AtmosphereXMLHandler::instance()->parseFile(String("config/atmospheres.xml"));
        // Then the level world: obstacle and entity types, the levels of both modes.
        ObstacleXMLHandler::instance()->parseFile(String("config/obstacles.xml"));
        EntityXMLHandler::instance()->parseFile(String("config/entities.xml"));
        LevelXMLHandler levels(&previews);
        levels.loadMode(0, normalLevels);
        levels.loadMode(1, breakoutLevels);
        FontTable::instance();
        boxes = platform::shownMessageBoxes();
        buildGameMenus();
    }

    // The Game builds its menus from the loaded content, as the loader does;
    // the boxes they show are kept apart from the loading's.
    static void buildGameMenus() {
        App* previous = App::instance();
        Game* game = Game::instance();
        App::setInstance(game);
        game->archive = archive;
        const size_t before = platform::shownMessageBoxes().size();
        game->buildMenus();
        const std::vector<platform::MessageBoxRecord> shown = platform::shownMessageBoxes();
        menuBoxes.assign(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end());
        for (int i = 0; i < Game::kMenuCount; ++i)
            builtMenus += game->menu(i) != nullptr;
        for (auto& menu : game->menus)
            menu.reset();
        game->archive = nullptr;
        App::setInstance(previous);
    }

    // Whether the data folder or the archive holds the file the path names;
    // a sound under an archive prefix is read from the archive only.
    static bool fileIsThere(const std::string& path, bool archiveOnly) {
        if (const char* entry = archiveEntryName(path.c_str())) {
            if (ArchiveEntry* copy = archive->openCopy(entry)) {
                copy->release();
                return true;
            }
            if (archiveOnly)
                return false;
        }
        return platform::isReadableFile(platform::withForwardSlashes(path.c_str()));
    }

    static void TearDownTestSuite() {
        normalLevels.clear();
        breakoutLevels.clear();
        EntityXMLHandler::destroyInstance();
        ObstacleXMLHandler::destroyInstance();
        FontTable::destroyInstance();
        AtmosphereXMLHandler::destroyInstance();
        SpoutXMLHandler::destroyInstance();
        AnimatedSpriteXMLHandler::destroyInstance();
        CompositeSurfaceXMLHandler::destroyInstance();
        SurfaceManager::instance()->clear();
        SurfaceManager::destroyInstance();
        SoundManager::stopAudio();
        platform::installAudioKit(nullptr);
        delete kit;
        App::instance()->archive = nullptr;
        App::destroyInstance();
        delete archive;
        std::filesystem::current_path(previous);
        SDL_Quit();
    }

    static SDL_Surface* screen;
    static ArchiveChain* archive;
    static DecodingKit* kit;
    static std::filesystem::path previous;
    static std::vector<platform::MessageBoxRecord> boxes;
    static LevelList normalLevels, breakoutLevels;
    static PreviewRecorder previews;
    static RequestRecorder requests;
    static std::vector<platform::MessageBoxRecord> menuBoxes;
    static int builtMenus;
};

SDL_Surface* ContentTest::screen = nullptr;
ArchiveChain* ContentTest::archive = nullptr;
DecodingKit* ContentTest::kit = nullptr;
std::filesystem::path ContentTest::previous;
std::vector<platform::MessageBoxRecord> ContentTest::boxes;
LevelList ContentTest::normalLevels;
LevelList ContentTest::breakoutLevels;
PreviewRecorder ContentTest::previews;
RequestRecorder ContentTest::requests;
std::vector<platform::MessageBoxRecord> ContentTest::menuBoxes;
int ContentTest::builtMenus = 0;

bool hasVisiblePixel(SDL_Surface* s, int x0, int y0, int w, int h) {
    SDL_LockSurface(s);
    bool found = false;
    for (int y = y0; y < y0 + h && !found; ++y)
        for (int x = x0; x < x0 + w && !found; ++x) {
            Uint32 p =
                *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
            found = a != 0;
        }
    SDL_UnlockSurface(s);
    return found;
}

// The first and last columns of a surface that hold a visible pixel.
std::pair<int, int> inkedColumns(SDL_Surface* s) {
    int first = -1, last = -1;
    for (int x = 0; x < s->w; ++x)
        if (hasVisiblePixel(s, x, 0, 1, s->h)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

Uint32 pixelAt(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch +
                                      x * s->format->BytesPerPixel);
}

// --- Tests -------------------------------------------------------------------

TEST_F(ContentTest, LoadingShowsNoErrorBox) {
    for (const auto& box : boxes)
        ADD_FAILURE() << box.caption << ": " << platform::gbkToUtf8(box.text);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ContentTest, EveryMenuBuildsWithoutAnErrorBox) {
    for (const auto& box : menuBoxes)
        ADD_FAILURE() << box.caption << ": " << platform::gbkToUtf8(box.text);
    EXPECT_EQ(33, builtMenus);
}

TEST_F(ContentTest, EveryFileTheLoadersAskForIsThere) {
    const std::set<std::string>& images = requests.names[LoadRequests::kImageFile];
    const std::set<std::string>& sounds = requests.names[LoadRequests::kSoundFile];
    // Far fewer would mean the loaders stopped telling what they open.
    EXPECT_GT(images.size(), 100u);
    EXPECT_GT(sounds.size(), 10u);
    for (const std::string& path : images)
        EXPECT_TRUE(fileIsThere(path, false)) << "image file " << path;
    for (const std::string& path : sounds)
        EXPECT_TRUE(fileIsThere(path, true)) << "sound file " << path;
}

TEST_F(ContentTest, EveryImageAskedForIsInItsTable) {
    std::set<std::string> plain = requests.names[LoadRequests::kImage];
    std::set<std::string> alpha = requests.names[LoadRequests::kAlphaImage];
    EXPECT_GT(plain.size() + alpha.size(), 100u);
    alpha.insert(std::begin(kPlayImages), std::end(kPlayImages));
    alpha.insert(std::begin(Paddle::kInkImageNames), std::end(Paddle::kInkImageNames));
    for (const std::string& name : plain) {
        SDL_Surface* s = SurfaceManager::instance()->getSurface(name.c_str());
        ASSERT_NE(nullptr, s) << "plain image " << name;
        EXPECT_GT(s->w * s->h, 0) << name;
    }
    for (const std::string& name : alpha) {
        SDL_Surface* s = SurfaceManager::instance()->getAlphaSurface(name.c_str());
        ASSERT_NE(nullptr, s) << "alpha image " << name;
        EXPECT_TRUE(hasVisiblePixel(s, 0, 0, s->w, s->h)) << name << " is fully transparent";
    }
}

TEST_F(ContentTest, ScrollPanelPiecesFitTogether) {
    // The rolled scroll draws its shading at rows 0 and 64 of a roller the
    // size of the edge image, and shows 440 columns of paper and shading.
    SurfaceManager* m = SurfaceManager::instance();
    SDL_Surface* paper = m->getSurface("newScroll");
    SDL_Surface* edge = m->getAlphaSurface("newScrollEdge");
    SDL_Surface* light = m->getAlphaSurface("scrollLightmap");
    ASSERT_TRUE(paper && edge && light);
    EXPECT_EQ(64, light->h);
    EXPECT_EQ(128, edge->h);
    EXPECT_EQ(paper->h, edge->h);
    EXPECT_GE(paper->w, 440);
    EXPECT_GE(light->w, 440);
    // The parchment body covers the play field between its two edges.
    for (const char* body : {"scrollBodyForest", "scrollBodyMapTimed"}) {
        SDL_Surface* s = m->getSurface(body);
        ASSERT_NE(nullptr, s);
        EXPECT_GE(s->w, 430) << body;
        EXPECT_EQ(480, s->h) << body;
    }
}

TEST_F(ContentTest, PointerImagesHaveTheirTipAtTheHotSpot) {
    // The arrow is drawn with its top-left corner at the pointer, a quill
    // with its bottom-left corner there.
    SDL_Surface* arrow = SurfaceManager::instance()->getAlphaSurface("arrow");
    ASSERT_NE(nullptr, arrow);
    EXPECT_TRUE(hasVisiblePixel(arrow, 0, 0, 4, 4));
    for (const char* name : {"quill0", "quill1", "quill2", "quill3", "quill4"}) {
        SDL_Surface* q = SurfaceManager::instance()->getAlphaSurface(name);
        ASSERT_NE(nullptr, q) << name;
        EXPECT_TRUE(hasVisiblePixel(q, 0, q->h - 4, 4, 4)) << name;
    }
}

TEST_F(ContentTest, DialogPicturesLineUpWithTheirWidgets) {
    SurfaceManager* m = SurfaceManager::instance();
    // The options page (plain, centred at (-5, -39) of its menu) carries the
    // two volume tracks under the sliders' knobs: x -125 to 131, y -45 and 44.
    SDL_Surface* options = m->getSurface("optionsBGMac");
    ASSERT_NE(nullptr, options);
    auto onPage = [&](int mx, int my) {
        int px = mx + 5 + options->w / 2, py = my + 39 + options->h / 2;
        EXPECT_TRUE(px >= 0 && py >= 0 && px < options->w && py < options->h) << mx << "," << my;
        Uint8 r, g, b;
        SDL_GetRGB(pixelAt(options, px, py), options->format, &r, &g, &b);
        return r + g + b;
    };
    for (int y : {-45, 44})
        for (int x : {-125, 3, 131})
            EXPECT_LT(onPage(x, y), 3 * 185) << "no track under the knob at " << x << "," << y;
    // The signature border (at (10, -1)) frames the whole 392 x 192 pad
    // centred at (11, 0).
    SDL_Surface* border = m->getAlphaSurface("signatureBorder");
    ASSERT_NE(nullptr, border);
    const int left = 11 - 196 - (10 - border->w / 2), top = 0 - 96 - (-1 - border->h / 2);
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    ASSERT_LE(left + 392, border->w);
    ASSERT_LE(top + 192, border->h);
    for (int x : {left, left + 391})
        for (int y : {top, top + 191})
            EXPECT_TRUE(hasVisiblePixel(border, x, y, 1, 1))
                << "pad corner " << x << "," << y << " lies outside the frame";
}

// The left edge of the play field's frame (the scroll's edge) on the screen.
constexpr int kPlayfieldFrameLeft = 178;

TEST_F(ContentTest, LivesRowSitsOnItsPlateWithThePlusSignAfterTheSeventhDrop) {
    // The HUD draws up to seven "life" drops centred at
    // 100 + i (w + 2) - E, E = (n (w + 2) - 2) / 2, on row y 218, and past
    // seven lives the "lifePlus" sign centred at 112 + 6 wPlus - E.
    SurfaceManager* m = SurfaceManager::instance();
    SDL_Surface* life = m->getAlphaSurface("life");
    SDL_Surface* plus = m->getAlphaSurface("lifePlus");
    SDL_Surface* backdrop = m->getSurface("background");
    ASSERT_TRUE(life && plus && backdrop);
    const int w = life->w, e = (7 * (w + 2) - 2) / 2;
    auto lifeInk = inkedColumns(life);
    auto plusInk = inkedColumns(plus);
    const int firstDropLeft = 100 - e - w / 2 + lifeInk.first;
    const int seventhDropRight = 100 + 6 * (w + 2) - e - w / 2 + lifeInk.second;
    const int plusLeft = 112 + 6 * plus->w - e - plus->w / 2 + plusInk.first;
    const int plusRight = 112 + 6 * plus->w - e - plus->w / 2 + plusInk.second;
    EXPECT_GT(plusLeft, seventhDropRight + 2) << "the plus sign covers the seventh drop";
    // Everything lies on the light parchment plate of the sidebar, not on
    // the walnut around it.
    auto light = [&](int x) {
        Uint8 r, g, b;
        SDL_GetRGB(pixelAt(backdrop, x, 218), backdrop->format, &r, &g, &b);
        return r + g + b > 3 * 150;
    };
    for (int x : {firstDropLeft, seventhDropRight, plusLeft, plusRight})
        EXPECT_TRUE(light(x)) << "column " << x << " of the lives row is off its plate";
    // The plate ends before the play field's frame (from x 178 on the
    // screen) covers the sidebar: its right end and the walnut beyond show.
    int plateEnd = plusRight;
    while (plateEnd < backdrop->w && light(plateEnd + 1))
        ++plateEnd;
    EXPECT_LT(plateEnd + 4, kPlayfieldFrameLeft) << "the lives plate runs under the frame";
}

TEST_F(ContentTest, SidebarButtonsCarryTheBackdropBehindThem) {
    // The sidebar (at 95, 240) places its plain buttons centred at these
    // points over the backdrop; their corners show the backdrop's pixels.
    struct Placed {
        const char* name;
        int cx, cy;
    };
    const Placed buttons[] = {{"play", 89, 281},         {"playOver", 89, 281},
                              {"playSelected", 89, 281}, {"menu", 89, 346},
                              {"menuOver", 89, 346},     {"quit", 89, 407},
                              {"moreGames", 91, 458},    {"moreGamesOver", 91, 458}};
    SDL_Surface* backdrop = SurfaceManager::instance()->getSurface("background");
    ASSERT_NE(nullptr, backdrop);
    for (const Placed& b : buttons) {
        SDL_Surface* s = SurfaceManager::instance()->getSurface(b.name);
        ASSERT_NE(nullptr, s) << b.name;
        ASSERT_EQ(backdrop->format->BytesPerPixel, s->format->BytesPerPixel);
        int x0 = b.cx - s->w / 2, y0 = b.cy - s->h / 2;
        EXPECT_EQ(pixelAt(backdrop, x0, y0), pixelAt(s, 0, 0)) << b.name;
        EXPECT_EQ(pixelAt(backdrop, x0 + s->w - 1, y0), pixelAt(s, s->w - 1, 0)) << b.name;
    }
}

TEST_F(ContentTest, AnimationsHaveFramesAndTheirLooping) {
    auto check = [](const char* name, bool loops) {
        std::unique_ptr<AnimatedSprite> a(AnimatedSpriteXMLHandler::instance()->create(name));
        ASSERT_NE(nullptr, a) << name;
        EXPECT_GT(a->frameCount(), 1) << name;
        EXPECT_GT(a->totalDuration(), 0.0f) << name;
        EXPECT_EQ(loops, a->loops()) << name;
        for (int i = 0; i < a->frameCount(); ++i)
            EXPECT_GT(a->frameAt(i)->sprite->width(), 0) << name << " frame " << i;
        a->update(a->totalDuration() + 0.1f);
        EXPECT_EQ(!loops, a->isFinished()) << name;
    };
    for (const char* name : kLoopingAnimations)
        check(name, true);
    for (const char* name : kOneShotAnimations)
        check(name, false);
}

TEST_F(ContentTest, SpoutsHaveImagesAndEffectsEnd) {
    SDL_FillRect(screen, nullptr, 0);
    Canvas canvas(screen);
    auto run = [&](const char* name, float seconds) {
        SpoutDef* def = SpoutXMLHandler::instance()->find(String(name));
        EXPECT_NE(nullptr, def) << name;
        if (!def)
            return std::unique_ptr<SpoutEmitter>();
        EXPECT_NE(nullptr, def->image) << name << " has no image";
        // A fade changes the sprite's opacity, which only the additive and
        // subtractive blitters apply on the screen.
        if (def->image && def->fade != kFadeNone) {
            EXPECT_STREQ("alphaSurface", def->image->typeName()) << name;
            auto* alpha = dynamic_cast<AlphaSurfaceSprite*>(def->image.get());
            if (alpha) {
                EXPECT_TRUE(alpha->blend == BlendAdditive || alpha->blend == BlendSubtractive)
                    << name << " fades but is drawn with blend " << alpha->blend;
            }
        }
        std::unique_ptr<SpoutEmitter> e(def->newEmitter(400, 240));
        for (float t = 0; t < seconds; t += App::kStep) {
            e->update(App::kStep);
            e->draw(canvas);
        }
        return e;
    };
    for (const char* name : kFinishingSpouts) {
        auto e = run(name, 10.0f);
        if (e) {
            EXPECT_TRUE(e->isFinished()) << name << " never ends";
        }
    }
    // A trail shows something at some moment of its first second (a sparse
    // one may be between sparks at any given step).
    for (const char* name : kTrailSpouts) {
        if (!run(name, 0.0f))
            continue;
        SpoutDef* def = SpoutXMLHandler::instance()->find(String(name));
        std::unique_ptr<SpoutEmitter> e(def->newEmitter(400, 240));
        bool alive = false;
        for (float t = 0; t < 1.0f && !alive; t += App::kStep) {
            e->update(App::kStep);
            e->draw(canvas);
            for (bool a : e->alive)
                alive = alive || a;
        }
        EXPECT_TRUE(alive) << name << " shows nothing while it follows";
    }
    EXPECT_TRUE(platform::shownMessageBoxes().size() == boxes.size());
}

TEST_F(ContentTest, AtmospheresRunWithTheirSpoutsAndSounds) {
    Canvas canvas(screen);
    for (const char* name : kAtmospheres) {
        AtmosphereDef* def = AtmosphereXMLHandler::instance()->find(String(name));
        ASSERT_NE(nullptr, def) << name;
        EXPECT_GT(def->spouts.size(), 0) << name;
        std::unique_ptr<AtmosphereInstance> a(def->newInstance());
        int before = SoundManager::instance()->runningScriptCount();
        for (int i = 0; i < 60; ++i) {
            a->update(App::kStep);
            a->draw(canvas);
        }
        EXPECT_EQ(before + def->soundScripts.size(),
                  SoundManager::instance()->runningScriptCount());
        SoundManager::instance()->stopAll();
    }
}

TEST_F(ContentTest, EverySoundDecodes) {
    for (const char* name : kSounds) {
        Sound* s = SoundManager::instance()->findSound(name);
        ASSERT_NE(nullptr, s) << name;
        EXPECT_NE(0, s->sample()) << name << " did not decode";
        EXPECT_EQ(22050, s->baseFrequency()) << name;
    }
    for (const char* name : kSoundScripts) {
        SoundScript* script = SoundManager::instance()->findScript(name);
        ASSERT_NE(nullptr, script) << name;
        EXPECT_GT(script->events.size(), 0) << name;
    }
}

TEST_F(ContentTest, SingleByteFontsScanToOneGlyphPerCharacter) {
    // Characters 33 to 126: 94 glyphs. A glyph that falls apart into two
    // column runs would shift every later character and add a 95th.
    for (int i = 0; i < 5; ++i) {
        BitmapFont* f = FontTable::instance()->font(i);
        ASSERT_NE(nullptr, f->surface) << "font " << i;
        EXPECT_EQ(20, f->surface->h) << "font " << i;
        EXPECT_EQ(20, f->height());
        for (int g = 0; g < 94; ++g) {
            EXPECT_GE(f->glyphStart[g], 0) << "font " << i << " glyph " << char(33 + g);
            EXPECT_GT(f->glyphEnd[g] - f->glyphStart[g], 1)
                << "font " << i << " glyph " << char(33 + g);
        }
        EXPECT_EQ(-1, f->glyphStart[94]) << "font " << i << " has more glyphs than characters";
        // '.' is narrower than 'W' in a proportional font.
        EXPECT_LT(f->glyphEnd['.' - 33] - f->glyphStart['.' - 33],
                  f->glyphEnd['W' - 33] - f->glyphStart['W' - 33]);
    }
}

TEST_F(ContentTest, DoubleByteFontsCoverGB2312) {
    struct Cell {
        int n;
        bool inked;
    };
    const Cell cells[] = {{94 * 15 + 0, true},    // 0xB0A1, the first hanzi
                          {94 * 86 + 93, true},   // 0xF7FE, the last hanzi
                          {2 * 94 + 16, true},    // full-width '1', drawn for a single byte
                          {94 * 9 + 0, false},    // row 0xAA holds no characters
                          {94 * 15 - 1, false}};  // 0xAFFE
    for (int i = 5; i < 10; ++i) {
        BitmapFont* f = FontTable::instance()->font(i);
        ASSERT_NE(nullptr, f->surface) << "font " << i;
        EXPECT_TRUE(f->doubleByte);
        EXPECT_EQ(640, f->surface->w);
        for (const Cell& c : cells) {
            int x = 20 * (c.n % 32), y = 20 * (c.n / 32);
            ASSERT_LE(y + 20, f->surface->h) << "font " << i << " cell " << c.n;
            EXPECT_EQ(c.inked, hasVisiblePixel(f->surface, x, y, 20, 20))
                << "font " << i << " cell " << c.n;
        }
    }
}

TEST_F(ContentTest, EveryLevelLineFitsUnderThePlayField) {
    // The line under the play field ("第N关:" and the level's first text
    // line), drawn where the game draws it in its font, stays within the
    // field's columns on every level of both modes: no character lies over
    // the frame or beyond the window.
    ViewTransform view;
    setUpGameView(view);
    const int fieldLeft = view.worldToScreen(Vec2(-kBallSquare, 0)).x;
    const int fieldRight = view.worldToScreen(Vec2(kBallSquare, 0)).x;  // exclusive
    ASSERT_EQ(416, fieldRight - fieldLeft);
    BitmapFont* font = FontTable::instance()->font(kFontChineseHighlight);
    ASSERT_NE(nullptr, font->surface);
    // A grey page without per-pixel alpha: every pixel a glyph covers differs.
    SDL_Surface* page =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(nullptr, page);
    const Uint32 grey = SDL_MapRGB(page->format, 128, 128, 128);
    int widest = 0;
    for (int m = 0; m < 2; ++m) {
        const LevelList& levels = m == 0 ? normalLevels : breakoutLevels;
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            String line;
            Game::levelLine(i, levels[i].get(), line);
            SDL_FillRect(page, nullptr, grey);
            font->drawString(line.c_str(), page, Game::levelLineLeft(*font, line.c_str()),
                             Game::kLevelLineTop);
            int first = -1, last = -1;
            SDL_LockSurface(page);
            for (int x = 0; x < page->w; ++x)
                for (int y = Game::kLevelLineTop; y < Game::kLevelLineTop + font->height(); ++y)
                    if (pixelAt(page, x, y) != grey) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
            SDL_UnlockSurface(page);
            ASSERT_GE(first, 0) << (m ? "breakout" : "normal") << " " << i << " draws nothing";
            widest = std::max(widest, last + 1 - first);
            EXPECT_TRUE(first >= fieldLeft && last < fieldRight)
                << (m ? "breakout" : "normal") << " level " << i << ": \"" << line.c_str()
                << "\" is drawn over columns " << first << " to " << last << ", the field is "
                << fieldLeft << " to " << fieldRight - 1;
        }
    }
    SDL_FreeSurface(page);
    std::printf("widest level line: %d of %d pixels\n", widest, fieldRight - fieldLeft);
}

// Whether every opaque pixel of the sprite, each drawn as a square of
// scale by scale pixels, has its colour (within rounding) somewhere on the
// picture.
bool showsSprite(SDL_Surface* picture, SDL_Surface* sprite, int scale) {
    struct Pixel {
        int x, y;
        Uint8 r, g, b;
    };
    std::vector<Pixel> opaque;
    SDL_LockSurface(sprite);
    for (int y = 0; y < sprite->h; ++y)
        for (int x = 0; x < sprite->w; ++x) {
            Pixel p{x, y, 0, 0, 0};
            Uint8 a;
            SDL_GetRGBA(pixelAt(sprite, x, y), sprite->format, &p.r, &p.g, &p.b, &a);
            if (a == 255)
                opaque.push_back(p);
        }
    SDL_UnlockSurface(sprite);
    if (opaque.empty())
        return false;
    SDL_LockSurface(picture);
    auto near = [picture](int x, int y, const Pixel& want) {
        Uint8 r, g, b;
        SDL_GetRGB(pixelAt(picture, x, y), picture->format, &r, &g, &b);
        return std::abs(r - want.r) <= 3 && std::abs(g - want.g) <= 3 && std::abs(b - want.b) <= 3;
    };
    bool found = false;
    for (int oy = 0; oy + sprite->h * scale <= picture->h && !found; ++oy)
        for (int ox = 0; ox + sprite->w * scale <= picture->w && !found; ++ox) {
            found = true;
            for (const Pixel& p : opaque) {
                for (int k = 0; k < scale * scale && found; ++k)
                    found = near(ox + p.x * scale + k % scale, oy + p.y * scale + k / scale, p);
                if (!found)
                    break;
            }
        }
    SDL_UnlockSurface(picture);
    return found;
}

TEST_F(ContentTest, CharacterBlockHintPagesShowTheBlockAsPlayDrawsIt) {
    // A character block's hint page pictures the block the player meets:
    // the play sprite, each pixel doubled, stands on the page.
    const std::pair<const char*, const char*> pages[] = {{"hintLead", "blockAlchemist"},
                                                         {"hintStar", "blockAstrologer"},
                                                         {"hintDruid", "blockDruid"},
                                                         {"hintMask", "blockNecromancer"},
                                                         {"hintTorch", "blockSorceress"}};
    for (const auto& page : pages) {
        SDL_Surface* picture = SurfaceManager::instance()->getSurface(page.first);
        SDL_Surface* sprite = SurfaceManager::instance()->getAlphaSurface(page.second);
        ASSERT_TRUE(picture && sprite) << page.first;
        EXPECT_TRUE(showsSprite(picture, sprite, 2))
            << "the page \"" << page.first << "\" does not show \"" << page.second
            << "\" as play draws it";
    }
}

TEST_F(ContentTest, ArchiveHoldsTextsSignaturesAndIcon) {
    for (const char* name : kArchiveTexts) {
        uint32_t size = 0;
        unsigned char* data = archive->readFile(name, &size);
        ASSERT_NE(nullptr, data) << name;
        ASSERT_GT(size, 1u) << name;
        // Used as a terminated text: the entry carries its zero.
        EXPECT_EQ(0, data[size - 1]) << name;
        EXPECT_EQ(size - 1, std::strlen(reinterpret_cast<char*>(data))) << name;
        EXPECT_GE(data[0], 0x81) << name << " is not GBK text";
    }
    for (const char* stem : kSignatureStems)
        for (int n = 1; n <= 6; ++n) {
            char path[64];
            std::snprintf(path, sizeof path, "res\\%s%02d.png", stem, n);
            // Only the archive: the disk holds no such file.
            SDL_Surface* s = loadImageFrom(archive, path);
            ASSERT_NE(nullptr, s) << path;
            EXPECT_EQ(100, s->w) << path;
            EXPECT_EQ(50, s->h) << path;
            EXPECT_NE(0u, s->format->Amask) << path << " lost its transparency";
            SDL_FreeSurface(s);
        }
    SDL_Surface* icon = loadImageFrom(archive, "res/icon.png");
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(32, icon->w);
    EXPECT_NE(0u, icon->format->Amask);
    SDL_FreeSurface(icon);
}

// A second picture under a name already taken replaces the first for every
// user of the name: the hint pages would show the play pieces' pictures.
TEST_F(ContentTest, EveryPictureNameIsGivenOnce) {
    for (const char* file : {"config/surfaces.xml", "config/compositeSurfaces.xml"}) {
        std::string text;
        ASSERT_TRUE(readWholeFile(file, &text)) << file;
        std::set<std::string> seen;
        for (const std::string key : {"logicalName=\"", "compositeSurface name=\""}) {
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
                const size_t start = at + key.size();
                const std::string name = text.substr(start, text.find('"', start) - start);
                EXPECT_TRUE(seen.insert(name).second) << name << " is given twice in " << file;
            }
        }
    }
}

TEST_F(ContentTest, ConfigurationIsPlainGBKWithoutConstructsTheReaderLacks) {
    // The reader knows no declaration, DOCTYPE, CDATA or entities; texts are
    // GBK: every byte above 0x7F leads a pair with a valid trail byte.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        // The advertisement configuration is plain text under an XML name.
        if (entry.path().extension() != ".xml" || entry.path().parent_path() == "./AD")
            continue;
        ++files;
        std::string name = entry.path().string();
        std::string text;
        ASSERT_TRUE(readWholeFile(name.c_str(), &text)) << name;
        for (const char* bad : {"<?", "<!DOCTYPE", "<![CDATA[", "&"})
            EXPECT_EQ(std::string::npos, text.find(bad)) << name << " holds " << bad;
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ('<', text[0]) << name << " must begin with its root element";
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned char c = text[i];
            if (c < 0x80)
                continue;
            ASSERT_LT(i + 1, text.size()) << name;
            unsigned char t = text[i + 1];
            EXPECT_TRUE(c >= 0x81 && c <= 0xFE && t >= 0x40 && t <= 0xFE && t != 0x7F)
                << name << " byte " << i << " is not GBK";
            ++i;
        }
    }
    EXPECT_GE(files, 6);
}

// How many obstacle elements the level files of a mode hold.
int obstacleElements(const std::vector<std::string>& files) {
    int count = 0;
    for (const std::string& name : files) {
        std::string text;
        EXPECT_TRUE(readWholeFile(name.c_str(), &text)) << name;
        for (size_t at = text.find("<obstacle "); at != std::string::npos;
             at = text.find("<obstacle ", at + 1))
            ++count;
    }
    return count;
}

// Obstacles placed by obstacle elements: a monster's parts join the level's
// obstacles too, but come from the entity file.
int placedObstacles(const LevelList& levels) {
    int count = 0;
    for (const auto& level : levels)
        for (int i = 0; i < level->obstacleCount(); ++i)
            count += level->obstacle(i)->owner ? 0 : 1;
    return count;
}

TEST_F(ContentTest, BothModesHaveTheirLevelsWithEveryObstaclePlaced) {
    // One level for each node of the map, in each mode; the saved flags
    // hold at most 200 a mode.
    ASSERT_EQ(103u, normalLevels.size());
    ASSERT_EQ(103u, breakoutLevels.size());
    // The reader drops obstacles of unknown kinds silently: every element
    // of the files must have become an obstacle.
    EXPECT_EQ(obstacleElements({"config/levels_cn.xml"}), placedObstacles(normalLevels));
    std::vector<std::string> breakoutFiles;
    for (const auto& entry : std::filesystem::directory_iterator("levelsBreak"))
        breakoutFiles.push_back(entry.path().string());
    EXPECT_FALSE(breakoutFiles.empty());
    breakoutFiles.push_back("config/levelsBreakout_cn.xml");
    EXPECT_EQ(obstacleElements(breakoutFiles), placedObstacles(breakoutLevels));

    for (const LevelList* list : {&normalLevels, &breakoutLevels}) {
        const bool breakout = list == &breakoutLevels;
        for (size_t i = 0; i < list->size(); ++i) {
            const PlayLevel& level = *list->at(i);
            const std::string what = (breakout ? "breakout level " : "level ") + std::to_string(i);
            ASSERT_FALSE(level.introTexts.empty()) << what;
            EXPECT_FALSE(level.introTexts[0]->length() == 0) << what << " has no title";
            EXPECT_LE(0, level.region) << what;
            EXPECT_GT(5, level.region) << what << ": a region the scroll has a theme for";
            // A normal level is won at an exit; a breakout level by breaking
            // every block but sand.
            bool exit = false, blocks = false;
            for (int k = 0; k < level.obstacleCount(); ++k) {
                const ObstacleDef* def = level.obstacle(k)->def;
                exit = exit || def->hasExitState;
                blocks = blocks || (def->breakable && !def->name.equals("sandBlock"));
            }
            EXPECT_TRUE(breakout ? blocks : exit) << what << " cannot be won";
            EXPECT_TRUE(level.hasDemo()) << what;
        }
    }
    // Every one of the twenty preview slots is named by exactly one level.
    std::vector<int> slots;
    for (const auto& entry : previews.entries)
        slots.push_back(entry.first);
    std::sort(slots.begin(), slots.end());
    std::vector<int> everySlot(20);
    for (int i = 0; i < 20; ++i)
        everySlot[i] = i;
    EXPECT_EQ(everySlot, slots);
}

// Every value of the named attribute in a configuration file, in order.
std::vector<std::string> attributeValues(const char* file, const std::string& attribute) {
    std::string text;
    EXPECT_TRUE(readWholeFile(file, &text)) << file;
    std::vector<std::string> values;
    const std::string key = " " + attribute + "=\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const size_t from = at + key.size();
        values.push_back(text.substr(from, text.find('"', from) - from));
    }
    return values;
}

TEST_F(ContentTest, EveryNameTheObstacleFileGivesResolves) {
    // Unknown spouts and sound scripts are dropped silently by the reader and
    // a sound is looked up only when played: each must be checked here.
    const char* file = "config/obstacles.xml";
    for (const char* attribute : {"spout", "enterSpout"})
        for (const std::string& name : attributeValues(file, attribute))
            EXPECT_NE(nullptr, SpoutXMLHandler::instance()->find(String(name.c_str()))) << name;
    for (const std::string& name : attributeValues(file, "sound"))
        EXPECT_NE(nullptr, SoundManager::instance()->findSound(name.c_str())) << name;
    for (const std::string& name : attributeValues(file, "soundScript"))
        EXPECT_NE(nullptr, SoundManager::instance()->findScript(name.c_str())) << name;
    // The entering of a key state plays "key".
    EXPECT_NE(nullptr, SoundManager::instance()->findSound("key"));
    // Every power-up command is one the play field knows.
    const std::vector<std::string> known = {
        "fast",           "fastSuper", "slow",          "add life", "satellite",
        "satelliteSuper", "fireball",  "shield",        "bomb",     "bombSuper",
        "thunderball",    "multiball", "multiballSuper"};
    std::vector<std::string> used;
    for (const std::string& command : attributeValues(file, "text")) {
        EXPECT_NE(std::find(known.begin(), known.end(), command), known.end()) << command;
        used.push_back(command);
    }
    // And each of them is handed out by some obstacle.
    for (const std::string& command : known)
        EXPECT_NE(std::find(used.begin(), used.end(), command), used.end()) << command;
    // The levels' atmospheres all exist.
    for (const char* levels : {"config/levels_cn.xml", "config/levelsBreakout_cn.xml"})
        for (const std::string& name : attributeValues(levels, "atmosphere"))
            EXPECT_NE(nullptr, AtmosphereXMLHandler::instance()->find(String(name.c_str())))
                << name;
}

TEST_F(ContentTest, EveryObstacleKindIsPlacedInSeveralLevels) {
    std::map<std::string, int> levelsUsing;
    for (const std::string& name : attributeValues("config/obstacles.xml", "name"))
        levelsUsing[name] = 0;
    for (const LevelList* list : {&normalLevels, &breakoutLevels})
        for (const auto& level : *list) {
            std::set<std::string> kinds;
            for (int k = 0; k < level->obstacleCount(); ++k)
                kinds.insert(level->obstacle(k)->def->name.c_str());
            for (const std::string& kind : kinds)
                ++levelsUsing[kind];
        }
    for (const auto& [kind, count] : levelsUsing)
        EXPECT_LE(2, count) << kind << " is placed in too few levels";
}

TEST_F(ContentTest, EveryMonsterLivesInSeveralLevelsWithWhatItNeeds) {
    const char* const kinds[] = {"dragon", "rockMonster", "swarm", "medusa", "astrolabe"};
    // Part groups each monster addresses, all of which must hold a part.
    const int groupsNeeded[] = {1, 3, 1, 4, 5};
    for (int type = 0; type < 5; ++type) {
        const Level* home = nullptr;
        const EntityDef* def = nullptr;
        int homes = 0;
        for (const auto& level : normalLevels) {
            bool here = false;
            for (int i = 0; i < level->entityCount(); ++i)
                if (level->entity(i)->def->type == type) {
                    here = true;
                    if (!home) {
                        home = level.get();
                        def = level->entity(i)->def;
                    }
                }
            homes += here;
        }
        ASSERT_NE(nullptr, home) << kinds[type] << " appears in no level";
        EXPECT_LE(2, homes) << kinds[type] << " appears in too few levels";
        for (int g = 0; g < groupsNeeded[type]; ++g)
            EXPECT_LT(def->groupStart(g), def->groupEnd(g)) << kinds[type] << " group " << g;
        // Every part has a picture in every state, but the dragon's fire
        // column (its flames are drawn by an effect).
        for (int i = 0; i < def->partCount(); ++i) {
            const ObstacleDef* part = def->part(i)->def;
            if (type == 0 && i == def->partCount() - 1)
                continue;
            for (int k = 0; k < part->stateCount(); ++k)
                EXPECT_NE(nullptr, part->state(k)->image)
                    << kinds[type] << " part " << i << " state " << k;
        }
        if (type == 1) {
            EXPECT_NE(nullptr, home->findPath(String("rockMonster"))) << "the path it rolls along";
            // Its cycle waits for each animation to end; only breathing
            // goes on.
            for (const char* name :
                 {"formFromRubble", "breathe", "hulkSmash", "enterBoulder", "leaveBoulder"}) {
                const EntityAnimation* found = nullptr;
                for (int a = 0; a < def->animationCount(); ++a)
                    if (def->animation(a)->name.equals(name))
                        found = def->animation(a);
                ASSERT_NE(nullptr, found) << name;
                EXPECT_EQ(std::string(name) == "breathe", found->loop) << name;
                EXPECT_GT(found->duration, 0.0f) << name;
            }
        }
    }
    for (const char* sound : {"breakStone", "explosionHigh"})
        EXPECT_NE(nullptr, SoundManager::instance()->findSound(sound)) << sound;
}

TEST_F(ContentTest, TheLastQuarterOfEachModeOffersNoPowerUpThatSparesTheBall) {
    // A shield (which comes back after it is spent) or a slow ball would
    // make a late level a rest among its neighbours.
    for (const LevelList* list : {&normalLevels, &breakoutLevels}) {
        const int count = static_cast<int>(list->size());
        for (int i = quarterStart(3, count); i < count; ++i) {
            const PlayLevel& level = *list->at(i);
            for (int k = 0; k < level.obstacleCount(); ++k) {
                const String& name = level.obstacle(k)->def->name;
                EXPECT_FALSE(name.equals("inkwellShield") || name.equals("inkwellSlow"))
                    << (list == &breakoutLevels ? "breakout level " : "level ") << i << " holds "
                    << name.c_str();
            }
        }
    }
}

// Whether a spiked floor lies along the bottom of the level's field.
bool hasSpikedFloor(const PlayLevel& level) {
    for (int k = 0; k < level.obstacleCount(); ++k)
        if (level.obstacle(k)->def->name.equals("spikeFloor"))
            return true;
    return false;
}

TEST_F(ContentTest, TheFloorIsSpikedWhereTheReadmeSaysSo) {
    // The README tells the player where a ball that falls is lost: in
    // normal mode on every level but the rock monster's after its two
    // teaching pages (it rolls along a bare floor there); in breakout from
    // the third level on.
    int rockMonsterLevels = 0;
    for (size_t i = 0; i < normalLevels.size(); ++i) {
        const PlayLevel& level = *normalLevels[i];
        bool rockMonster = false;
        for (int e = 0; e < level.entityCount(); ++e)
            rockMonster = rockMonster || level.entity(e)->def->type == EntityType::RockMonster;
        rockMonsterLevels += rockMonster ? 1 : 0;
        EXPECT_EQ(!(rockMonster && rockMonsterLevels > 2), hasSpikedFloor(level))
            << "level " << i << (rockMonster ? ", a rock monster's" : "");
    }
    EXPECT_LT(2, rockMonsterLevels);
    for (size_t i = 0; i < breakoutLevels.size(); ++i)
        EXPECT_EQ(i >= 2, hasSpikedFloor(*breakoutLevels[i])) << "breakout level " << i;
}

TEST_F(ContentTest, TheRockMonsterGoesRoundItsWholeCycle) {
    // With the shipped animations it forms, smashes twice, rolls and
    // breathes again; an animation that loops where it should end would
    // stall it.
    RockMonster* golem = nullptr;
    PlayLevel* home = nullptr;
    for (const auto& level : normalLevels)
        for (int i = 0; i < level->entityCount(); ++i)
            if (auto* found = dynamic_cast<RockMonster*>(level->entity(i))) {
                golem = found;
                home = level.get();
            }
    ASSERT_NE(nullptr, golem);
    home->restart();
    home->active = true;
    App* app = App::instance();
    std::vector<int> visited{golem->state};
    for (int step = 0; step < 3000 && visited.size() < 6; ++step) {
        app->clock += App::kStep;
        ++app->stepCount;
        home->update(App::kStep);
        if (golem->state != visited.back())
            visited.push_back(golem->state);
    }
    const std::vector<int> expected = {RockMonster::kForm, RockMonster::kBreathe,
                                       RockMonster::kEnterBoulder, RockMonster::kRoll,
                                       RockMonster::kBreathe};
    visited.resize(std::min(visited.size(), expected.size()));
    EXPECT_EQ(expected, visited);
    app->effectLayer()->clear();
}

TEST_F(ContentTest, LevelsPlayWithoutErrors) {
    // Every level restarts and runs a few seconds without a ball: moving
    // obstacles move, pictures are found, nothing is reported.
    platform::clearShownMessageBoxes();
    SDL_FillRect(screen, nullptr, 0);
    Canvas canvas(screen);
    for (const LevelList* list : {&normalLevels, &breakoutLevels})
        for (const auto& level : *list) {
            level->restart();
            level->active = true;
            for (int step = 0; step < 90; ++step)
                level->update(App::kStep);
            level->drawBackground(canvas);
            level->drawForeground(canvas);
        }
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

TEST_F(ContentTest, LoadingScreenFitsTheWindowAndLeavesTheBarVisible) {
    SDL_Surface* s = loadImage("config/loading.jpg");
    ASSERT_NE(nullptr, s);
    EXPECT_LE(s->w, 640);
    EXPECT_LE(s->h, 480);
    // The progress bar (x 255 to 405, y 360 to 370) lies on the picture.
    EXPECT_LE(320 - s->w / 2, 255);
    EXPECT_GE(320 - s->w / 2 + s->w, 405);
    EXPECT_GE(240 - s->h / 2 + s->h, 370);
    SDL_FreeSurface(s);
}

// A portal whose ads library never answers, on a machine without the
// advertisement cache: every slot the game shows falls back on our own files.
TEST_F(ContentTest, AdvertisementDefaultsAreFilesTheMovieWindowShows) {
    ScopedSlot silent(setAdsLibrary, silentAdsLibrary());
    const std::string noCache =
        (std::filesystem::temp_directory_path() / "quorvel-no-ads").string();
    std::filesystem::remove_all(noCache);
    platform::setEnvironment("QUORVEL_MACHINE_SETTINGS_DIR", noCache.c_str());
    AdManager* ads = AdManager::instance();
    ads->init();
    ads->prepareLoadingAd();
    EXPECT_TRUE(ads->readAdConfig());
    EXPECT_TRUE(ads->backEntry().present);

    // The end-of-level picture and its replacement fill the movie window's
    // 370 by 205; the loading picture is copied into place from "kk".
    char replacement[kAdPathSize] = "gone.jpg";
    for (const char* path : {adFilePaths[1], adFallbackPath(replacement, 1), adFilePaths[0]}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(platform::isReadableFile(platform::withForwardSlashes(path)));
        SDL_Surface* picture = loadImage(platform::withForwardSlashes(path).c_str());
        ASSERT_NE(nullptr, picture);
        if (path != adFilePaths[0]) {
            EXPECT_EQ(370, picture->w);
            EXPECT_EQ(205, picture->h);
        }
        SDL_FreeSurface(picture);
    }

    // The in-play movie is a real movie of the window's size that ends by itself.
    std::string bytes;
    ASSERT_TRUE(
        platform::readFilePrefix(platform::withForwardSlashes(adFilePaths[3]), 1 << 20, &bytes));
    platform::movie::SwfHeader header;
    ASSERT_EQ(
        platform::movie::SwfResult::kOk,
        platform::movie::readSwfHeader(std::vector<uint8_t>(bytes.begin(), bytes.end()), header));
    EXPECT_EQ(370, header.stageWidth);
    EXPECT_EQ(205, header.stageHeight);
    EXPECT_GT(header.frameCount, 1);
    EXPECT_TRUE(header.hasBackground);
    char missingMovie[kAdPathSize] = "gone.swf";
    EXPECT_STREQ(adFilePaths[3], adFallbackPath(missingMovie, 3));
}

}  // namespace
