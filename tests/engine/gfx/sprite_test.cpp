// Sprites: turning and mirroring, source rectangles and tiling, centring,
// clipping, children, and drawables made from configuration attributes.

#include <vector>

#include "engine/core/binary_stream.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/text/bitmap_font.h"
#include "graphics_support.h"
#include "tests/support/attribute_map.h"

using gfx::makeSurface;
using gfx::raw32;
using gfx::setRaw32;

namespace {

using Grid = std::vector<std::vector<Uint32>>;  // [row][column]

// Reads the pixels as raw 32-bit words, so the surface must be 32 bits deep. The grid is a copy,
// and later drawing on the surface does not change it.
Grid gridOf(SDL_Surface* s) {
    Grid g(s->h, std::vector<Uint32>(s->w));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            g[y][x] = raw32(s, x, y);
    return g;
}

// A quarter turn clockwise as seen on the screen.
Grid turnedClockwise(const Grid& g) {
    // The first row gives the width, so the grid needs at least one row. Row y becomes column h -
    // 1 - y: the rows "a b c" and "d e f" turn into "d a", "e b" and "f c".
    const int h = static_cast<int>(g.size()), w = static_cast<int>(g[0].size());
    Grid out(w, std::vector<Uint32>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[x][h - 1 - y] = g[y][x];
    return out;
}

// Works out the picture a sprite should show without using the engine's own code. The turn comes
// first and the flip acts on the turned picture. The order matters: "a b c / d e f" turned by 90
// and then mirrored left to right begins with the row "a d", while mirroring first would give "f
// c".
Grid expectedLook(const Grid& image, int angle, int flip) {
    Grid g = image;
    // An angle that is no multiple of 90 counts as no turn at all, so 45 leaves the image as it is
    // and 270 makes three quarter turns.
    for (int turns = (angle % 90 == 0) ? angle / 90 : 0; turns > 0; --turns)
        g = turnedClockwise(g);
    // Bit 1 mirrors left to right and bit 2 top to bottom; a flip of 3 does both.
    if (flip & 1)
        for (auto& row : g)
            std::reverse(row.begin(), row.end());
    if (flip & 2)
        std::reverse(g.begin(), g.end());
    return g;
}

// A 32-bit image whose every pixel is distinct.
SDL_Surface* numberedImage(int w, int h) {
    SDL_Surface* s = makeSurface(32, w, h);
    // The row goes into the red byte and the column into the green one, both counted from 1, so
    // (0, 0) is 0x010107 and (2, 1) is 0x020307. No pixel is 0, which sets them apart from a
    // cleared target. Up to 255 columns and rows each number keeps a byte to itself.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setRaw32(s, x, y, 0x010000u * (y + 1) + 0x000100u * (x + 1) + 7);
    return s;
}

// The manager owns what is registered; the fixture empties it afterwards.
class SpriteTest : public ::testing::Test {
protected:
    // The list of shown boxes outlives a single test, and the tests compare its size with fixed
    // counts.
    void SetUp() override { platform::clearShownMessageBoxes(); }
    // Clearing also makes the manager forget which missing names it has reported. Otherwise a name
    // missing in one test would show no box in a later one.
    void TearDown() override { SurfaceManager::instance()->clear(); }
    // The pointer handed back is only borrowed: it is good until TearDown clears the manager and
    // must not go into a SurfacePtr as well.
    SDL_Surface* registerSurface(const char* name, SDL_Surface* s) {
        SurfaceManager::instance()->addSurface(name, s);
        return s;
    }
    // Fills the second table, which is separate from the one above; one name may stand in both.
    SDL_Surface* registerAlphaSurface(const char* name, SDL_Surface* s) {
        SurfaceManager::instance()->addAlphaSurface(name, s);
        return s;
    }
};

}  // namespace

// Checks each pairing of five angles and four flips twice, once on the transformed copy and once
// on what draw puts on a target. The image is wider than it is high, so a turn that forgot to swap
// the sides would show in width and height.
TEST_F(SpriteTest, AllAngleAndFlipCasesOnAThreeByTwoImage) {
    SurfacePtr image(numberedImage(3, 2));
    const Grid original = gridOf(image.get());
    for (int angle : {0, 90, 180, 270, 45})
        for (int flip = 0; flip < 4; ++flip) {
            SurfaceSprite sprite;
            sprite.surface = image.get();
            sprite.setAngle(angle);
            sprite.flip = static_cast<Uint8>(flip);
            // With centring off, the picture's top left pixel falls on the target's (0, 0), and
            // the two grids can be compared index by index.
            sprite.centred = false;
            const Grid expected = expectedLook(original, angle, flip);
            SDL_Surface* turned = sprite.transformedSurface(image.get());
            // Stops here on a null result, since gridOf would read through it.
            ASSERT_TRUE(turned);
            EXPECT_EQ(gridOf(turned), expected) << "angle " << angle << " flip " << flip;
            EXPECT_EQ(sprite.width(), static_cast<int>(expected[0].size()));
            EXPECT_EQ(sprite.height(), static_cast<int>(expected.size()));
            // Drawn through a canvas, the target shows the same picture.
            SurfacePtr target(makeSurface(32, 3, 3));
            // Three by three has room for both the upright 3 by 2 picture and the turned 2 by 3
            // one.
            gfx::fill32(target.get(), 0);
            Canvas canvas(target.get());
            sprite.draw(canvas);
            for (int y = 0; y < static_cast<int>(expected.size()); ++y)
                for (int x = 0; x < static_cast<int>(expected[0].size()); ++x)
                    EXPECT_EQ(raw32(target.get(), x, y), expected[y][x])
                        << "angle " << angle << " flip " << flip << " at " << x << "," << y;
        }
}

TEST_F(SpriteTest, TurnedCopiesKeepTheColourKey) {
    SurfacePtr image(numberedImage(3, 2));
    // The key is the colour of the image's first pixel, 0x010107. The turned copy must carry both
    // the flag and the value, or its transparent pixels would be drawn solid.
    SDL_SetColorKey(image.get(), SDL_SRCCOLORKEY, raw32(image.get(), 0, 0));
    SurfaceSprite sprite;
    sprite.surface = image.get();
    sprite.setAngle(90);
    SDL_Surface* turned = sprite.transformedSurface(image.get());
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(turned->format->colorkey, raw32(image.get(), 0, 0));
}

// A source rectangle may reach outside the image, which then repeats. The text lists left, right,
// top and bottom in that order.
TEST_F(SpriteTest, SourceRectanglesTileTheImage) {
    registerSurface("tile", numberedImage(32, 32));
    struct Case {
        const char* subRect;
        int targetWidth;
        // For the rectangle from -8 to 24 on an image 32 wide this is -8 + 32 = 24. The rectangle
        // from 0 to 64 shows the image twice over, and the one from 5 to 15 stays inside it.
        int firstColumn;  // image column shown at target column 0
    } cases[] = {{"0,64,0,32", 64, 0}, {"-8,24,0,32", 32, 24}, {"5,15,0,32", 10, 5}};
    SDL_Surface* image = SurfaceManager::instance()->getSurface("tile");
    for (const Case& c : cases) {
        Attributes attrs({{"surface", "tile"}, {"subRect", c.subRect}, {"centered", "false"}});
        std::unique_ptr<Sprite> sprite(createDrawable(attrs.map, true));
        ASSERT_TRUE(sprite);
        // The four extra columns lie beyond the rectangle and must still be 0 after drawing.
        SurfacePtr target(makeSurface(32, c.targetWidth + 4, 32));
        gfx::fill32(target.get(), 0);
        Canvas canvas(target.get());
        sprite->draw(canvas);
        // Taking one row in seven is enough, as the rectangles differ only in their columns.
        for (int y = 0; y < 32; y += 7)
            for (int x = 0; x < c.targetWidth + 4; ++x) {
                // The remainder wraps the column back into the image: with a first column of 24,
                // target column 10 shows image column 34 % 32 = 2.
                const Uint32 expected =
                    x < c.targetWidth ? raw32(image, (c.firstColumn + x) % 32, y) : 0;
                ASSERT_EQ(raw32(target.get(), x, y), expected)
                    << c.subRect << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(gfx::boxesShown(), 0);
}

TEST_F(SpriteTest, CentredSpriteCoversItsBoxAndMarksItDirty) {
    gfx::RecordingApp app;
    // Tracking is switched on and the list emptied before drawing, so that the one rectangle
    // counted below can only come from this sprite.
    app.dirtyTracking = true;
    app.clearDirty();
    // An odd size shows how the halving rounds: 31 / 2 is 15, so around 100 the sprite covers 85
    // to 115, with 15 pixels on either side of the middle one.
    SurfacePtr image(makeSurface(32, 31, 31));
    gfx::fill32(image.get(), 0xFFFFFF);
    SurfaceSprite sprite;
    sprite.surface = image.get();
    sprite.x = 100;
    sprite.y = 100;
    SurfacePtr target(makeSurface(32, 200, 200));
    gfx::fill32(target.get(), 0);
    Canvas canvas(target.get());
    sprite.draw(canvas);
    // The limits start outside the target on the wrong sides, so if nothing is drawn they stay at
    // 999 and -1 and the checks fail.
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (raw32(target.get(), x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_EQ(minX, 85);
    EXPECT_EQ(maxX, 115);
    EXPECT_EQ(minY, 85);
    EXPECT_EQ(maxY, 115);
    // There must be a rectangle before the next line may take the first.
    ASSERT_EQ(app.dirtyCount(), 1u);
    const CornerRect r = app.dirtyRects()[0];
    EXPECT_EQ(r.left, 85);
    EXPECT_EQ(r.top, 85);
    // The dirty rectangle's right and bottom lie one past the last covered pixel: 85 + 31 = 116,
    // where the scan above found 115.
    EXPECT_EQ(r.right, 116);
    EXPECT_EQ(r.bottom, 116);
    // The draw offset is shared by all drawing, so a draw that did not put it back would shift
    // whatever is drawn next.
    EXPECT_EQ(drawOffset.x, 0);
    EXPECT_EQ(drawOffset.y, 0);
}

TEST_F(SpriteTest, ClippingShiftsTheSourceAndStopsBeyondTheEdge) {
    SurfacePtr image(makeSurface(32, 20, 10));
    SurfacePtr target(makeSurface(32, 100, 100));
    // The clip starts at (10, 5) and is 50 by 50, so its right edge is 60 and its bottom edge 55,
    // both one past the last pixel that may be drawn.
    SDL_Rect clip = {10, 5, 50, 50};
    SDL_SetClipRect(target.get(), &clip);
    SurfaceSprite sprite;
    sprite.surface = image.get();
    sprite.centred = false;
    // At (0, 0) the clip cuts 10 columns and 5 rows, so source and target both begin at (10, 5).
    // At (55, 50) only 5 by 5 pixels are left. At 60 the sprite just touches the right edge: the
    // call still answers true, with an empty width. One pixel further, at 61 or at 56 down, it
    // answers false.
    struct Case {
        int x, y;
        bool draws;
        CornerRect src, dst;
    } cases[] = {
        {0, 0, true, {10, 5, 20, 10}, {10, 5, 20, 10}},
        {55, 50, true, {0, 0, 5, 5}, {55, 50, 60, 55}},
        {60, 0, true, {0, 5, 0, 10}, {60, 5, 60, 10}},
        {61, 0, false, {}, {}},
        {0, 56, false, {}, {}},
    };
    for (const Case& c : cases) {
        // The sprite itself stays at (0, 0), and the shared draw offset supplies the position.
        addDrawOffset(c.x, c.y);
        CornerRect src, dst;
        const bool draws = sprite.computeDrawRects(src, dst, target.get());
        // Taken back straight after the call and before the early continue below; otherwise each
        // case would start from the offsets of those before it.
        addDrawOffset(-c.x, -c.y);
        EXPECT_EQ(draws, c.draws) << c.x << "," << c.y;
        // When nothing is to be drawn, the contents of the two rectangles do not matter.
        if (!c.draws)
            continue;
        EXPECT_EQ(src.left, c.src.left);
        EXPECT_EQ(src.top, c.src.top);
        EXPECT_EQ(src.right, c.src.right);
        EXPECT_EQ(src.bottom, c.src.bottom);
        EXPECT_EQ(dst.left, c.dst.left);
        EXPECT_EQ(dst.top, c.dst.top);
        EXPECT_EQ(dst.right, c.dst.right);
        EXPECT_EQ(dst.bottom, c.dst.bottom);
    }
}

TEST_F(SpriteTest, ChildrenDrawWithoutAnImageButNotWhenHidden) {
    SurfacePtr dot(makeSurface(32, 1, 1));
    gfx::fill32(dot.get(), 0xABCDEF);
    SurfacePtr target(makeSurface(32, 100, 100));
    for (bool visible : {true, false}) {
        gfx::fill32(target.get(), 0);
        // The children are placed relative to the parent, so the child's dot lands at 90 - 80 = 10
        // across and 10 + 5 = 15 down.
        SurfaceSprite parent;  // no image at all
        parent.x = 90;
        parent.y = 10;
        parent.visible = visible;
        SurfaceSprite* child = new SurfaceSprite;
        child->surface = dot.get();
        child->centred = false;
        child->x = -80;
        child->y = 5;
        parent.addChild(child);
        Canvas canvas(target.get());
        parent.draw(canvas);
        // Hiding the parent hides the child too, although the child's own visible flag is left
        // alone. A missing image on the parent does not.
        EXPECT_EQ(raw32(target.get(), 10, 15), visible ? 0xABCDEFu : 0u);
    }
    // A parent wholly right of the target still draws its children.
    gfx::fill32(target.get(), 0);
    SurfaceSprite farParent;
    farParent.surface = dot.get();
    // At 500 the parent's own image is clipped away on a target 100 wide. The child lands at 500 -
    // 450 = 50, so the draw must not stop once the parent has nothing to show.
    farParent.x = 500;
    SurfaceSprite* child = new SurfaceSprite;
    child->surface = dot.get();
    child->centred = false;
    child->x = -450;
    farParent.addChild(child);
    Canvas canvas(target.get());
    farParent.draw(canvas);
    EXPECT_EQ(raw32(target.get(), 50, 0), 0xABCDEFu);
}

// Runs one table of attribute sets through createDrawable and compares the fields of the sprite
// that comes out. Each row varies one thing against the plain case.
TEST_F(SpriteTest, DrawablesFromAttributes) {
    registerSurface("img", makeSurface(32, 10, 6));
    registerAlphaSurface("aimg", makeSurface(32, 8, 4, true));
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> attrs;
        // A surface attribute gives type 11 and an alphaSurface one type 12. When both are
        // present, surface decides.
        int typeId, x, y;
        // Without the attribute a sprite is centred. With it, the exact text "true" keeps it so,
        // while "TRUE" and an empty value turn centring off.
        bool centred;
        int flip, angle;
        // Tells whether a rectangle was given. Without one, sourceRect answers the whole image as
        // turned, so a 10 by 6 image rotated by -90 reports 6 by 10. Parts left out of a given one
        // are filled from the same size: "4" becomes left 4, top 0, right 10, bottom 6.
        bool hasRect;
        CornerRect rect;
    } cases[] = {
        {"plain", {{"surface", "img"}}, 11, 0, 0, true, 0, 0, false, {0, 0, 10, 6}},
        {"position",
         {{"surface", "img"}, {"position", "5,-6"}},
         11,
         5,
         -6,
         true,
         0,
         0,
         false,
         {0, 0, 10, 6}},
        {"centered true",
         {{"surface", "img"}, {"centered", "true"}},
         11,
         0,
         0,
         true,
         0,
         0,
         false,
         {0, 0, 10, 6}},
        {"centered TRUE",
         {{"surface", "img"}, {"centered", "TRUE"}},
         11,
         0,
         0,
         false,
         0,
         0,
         false,
         {0, 0, 10, 6}},
        {"centered empty",
         {{"surface", "img"}, {"centered", ""}},
         11,
         0,
         0,
         false,
         0,
         0,
         false,
         {0, 0, 10, 6}},
        {"flip hV",
         {{"surface", "img"}, {"flip", "hV"}},
         11,
         0,
         0,
         true,
         3,
         0,
         false,
         {0, 0, 10, 6}},
        {"flip other letters",
         {{"surface", "img"}, {"flip", "xyz"}},
         11,
         0,
         0,
         true,
         0,
         0,
         false,
         {0, 0, 10, 6}},
        {"rotate -90",
         {{"surface", "img"}, {"rotate", "-90"}},
         11,
         0,
         0,
         true,
         0,
         270,
         false,
         {0, 0, 6, 10}},
        {"partial subRect",
         {{"surface", "img"}, {"subRect", "4"}},
         11,
         0,
         0,
         true,
         0,
         0,
         true,
         {4, 0, 10, 6}},
        {"subRect of the turned image",
         {{"surface", "img"}, {"rotate", "90"}, {"subRect", "1"}},
         11,
         0,
         0,
         true,
         0,
         90,
         true,
         {1, 0, 6, 10}},
        {"surface wins",
         {{"alphaSurface", "aimg"}, {"surface", "img"}},
         11,
         0,
         0,
         true,
         0,
         0,
         false,
         {0, 0, 10, 6}},
        {"alpha", {{"alphaSurface", "aimg"}}, 12, 0, 0, true, 0, 0, false, {0, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        StringValueMap map;
        for (const auto& a : c.attrs)
            map.put(a.first, new String(a.second));
        std::unique_ptr<Sprite> sprite(createDrawable(map, true));
        // The map is emptied before the sprite is looked at, so the checks see only what
        // createDrawable put into the sprite itself.
        map.clear();
        ASSERT_TRUE(sprite) << c.what;
        EXPECT_EQ(sprite->typeId(), c.typeId) << c.what;
        EXPECT_EQ(sprite->x, c.x) << c.what;
        EXPECT_EQ(sprite->y, c.y) << c.what;
        EXPECT_EQ(sprite->centred, c.centred) << c.what;
        EXPECT_EQ(sprite->flip, c.flip) << c.what;
        EXPECT_EQ(sprite->angle, c.angle) << c.what;
        EXPECT_EQ(sprite->hasSourceRect(), c.hasRect) << c.what;
        const CornerRect r = sprite->sourceRect();
        EXPECT_EQ(r.left, c.rect.left) << c.what;
        EXPECT_EQ(r.top, c.rect.top) << c.what;
        EXPECT_EQ(r.right, c.rect.right) << c.what;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.what;
    }
    // Odd values such as "TRUE", "xyz" or a partial rectangle are taken quietly, without a message
    // box.
    EXPECT_EQ(gfx::boxesShown(), 0);
}

TEST_F(SpriteTest, AlphaDrawableReadsBlendAndOpacity) {
    registerAlphaSurface("aimg", makeSurface(32, 8, 4, true));
    struct Case {
        const char* blend;
        const char* opacity;
        // Blend names must match in case: "Additive" falls back to 0, the default. An opacity that
        // is no number gives 255, as if it were missing, whereas "0" is a real value and is kept.
        int expectedBlend, expectedOpacity;
        // Writing the attributes back leaves out those at their defaults, 0 for blend and 255 for
        // opacity. Each one written ends in a space.
        const char* attributeText;
    } cases[] = {
        {nullptr, nullptr, 0, 255, ""},
        {"additive", "77", 3, 77, "blend=\"additive\" opacity=\"77\" "},
        {"composite", nullptr, 1, 255, "blend=\"composite\" "},
        {"no composite", "0", 2, 0, "blend=\"no composite\" opacity=\"0\" "},
        {"subtractive", "x", 4, 255, "blend=\"subtractive\" "},
        {"Additive", "128", 0, 128, "opacity=\"128\" "},
    };
    for (const Case& c : cases) {
        StringValueMap map;
        map.put("alphaSurface", new String("aimg"));
        if (c.blend)
            map.put("blend", new String(c.blend));
        if (c.opacity)
            map.put("opacity", new String(c.opacity));
        std::unique_ptr<Sprite> sprite(createDrawable(map, true));
        map.clear();
        ASSERT_TRUE(sprite);
        // The cast is unchecked and relies on the alphaSurface attribute above having produced
        // this type.
        AlphaSurfaceSprite* a = static_cast<AlphaSurfaceSprite*>(sprite.get());
        EXPECT_EQ(a->blend, c.expectedBlend);
        EXPECT_EQ(a->alpha(), c.expectedOpacity);
        String text;
        a->attributeText(text);
        EXPECT_STREQ(text.c_str(), c.attributeText);
    }
}

TEST_F(SpriteTest, MissingDrawablesAndImagesShowBoxes) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> attrs;
        // Matters only when no drawable can be made: then it decides whether a box is shown. An
        // image name that is not registered gives a box even when this is false, and still yields
        // a sprite.
        bool required;
        bool made;
        // Null stands for no box. The name "unknown" appears for both kinds of surface, and each
        // is reported, since the two tables keep separate account of missing names.
        const char* box;
    } cases[] = {
        {{}, true, false, "You must specify a surface, alphaSurface, or animatedSprite"},
        {{}, false, false, nullptr},
        {{{"animatedSprite", "nothing-of-that-name"}},
         true,
         false,
         "You must specify a surface, alphaSurface, or animatedSprite"},
        {{{"surface", "unknown"}}, false, true, "Failed to get surface: unknown"},
        {{{"alphaSurface", "unknown"}}, false, true, "Failed to get alphaSurface: unknown"},
    };
    for (const Case& c : cases) {
        // Starts the count afresh, because each case expects exactly one box or none.
        platform::clearShownMessageBoxes();
        StringValueMap map;
        for (const auto& a : c.attrs)
            map.put(a.first, new String(a.second));
        std::unique_ptr<Sprite> sprite(createDrawable(map, c.required));
        map.clear();
        EXPECT_EQ(static_cast<bool>(sprite), c.made);
        if (sprite) {
            // A sprite without its image must still answer for its size, as 0 by 0, and not read
            // through the null surface.
            EXPECT_EQ(sprite->width(), 0);
            EXPECT_EQ(sprite->height(), 0);
        }
        EXPECT_EQ(gfx::boxesShown(), c.box ? 1 : 0);
        // A null pointer must not reach the comparison below, which reads it as text.
        if (c.box) {
            EXPECT_EQ(gfx::lastBoxText(), c.box);
        }
    }
}

TEST_F(SpriteTest, FlipTextAndAngles) {
    // Letters count in either case and others are ignored. Each letter sets its bit instead of
    // adding to the value, so "hhh" is 1 and not 3.
    const std::pair<const char*, int> flips[] = {{"hV", 3}, {"", 0},    {"H", 1},
                                                 {"v", 2},  {"abc", 0}, {"hhh", 1}};
    for (const auto& f : flips)
        EXPECT_EQ(parseFlip(f.first), f.second) << f.first;
    // Angles are brought into 0 to 359. A plain remainder would not do for negative ones, as -1 %
    // 360 is -1 in C++ and the expected answer is 359.
    const std::pair<int, int> angles[] = {{-1, 359},  {720, 0},   {450, 90},
                                          {-90, 270}, {359, 359}, {0, 0}};
    for (const auto& a : angles) {
        SurfaceSprite s;
        s.setAngle(a.first);
        EXPECT_EQ(s.angle, a.second) << a.first;
    }
    SurfaceSprite s;
    // The text form follows the same rule: -450 + 720 = 270.
    s.setAngleFromText("-450");
    EXPECT_EQ(s.angle, 270);
}

// Negative corners move into the image by whole (turned) image sizes; a
// sprite without an image has nothing to move them into and keeps them.
TEST_F(SpriteTest, SourceRectMovesNegativeCornersIntoTheImage) {
    SurfacePtr image(makeSurface(32, 10, 6));
    struct Case {
        bool withImage;
        int angle;
        // The arguments run left, right, top, bottom, unlike the fields of CornerRect. Both ends
        // of a side move by the same amount, so the size is kept: on a 10 by 6 image -25 and -15
        // become 5 and 15, and -7 and -1 become 5 and 11. Turned by 90 the image is 6 by 10, so -8
        // and 0 move by 12 to 4 and 12, and -3 and 0 move by 10.
        int left, right, top, bottom;
        CornerRect expected;  // left, top, right, bottom
    } cases[] = {
        {true, 0, -8, 2, 0, 6, {2, 0, 12, 6}},      {true, 0, -25, -15, -7, -1, {5, 5, 15, 11}},
        {true, 90, -8, 0, -3, 0, {4, 7, 12, 10}},   {true, 0, 3, 7, 1, 4, {3, 1, 7, 4}},
        {false, 0, -8, 24, -3, 5, {-8, -3, 24, 5}},
    };
    for (const Case& c : cases) {
        SurfaceSprite sprite;
        if (c.withImage)
            sprite.surface = image.get();
        // Image and angle are in place before the rectangle is set, because the amount it moves by
        // depends on the turned size.
        sprite.setAngle(c.angle);
        sprite.setSourceRect(c.left, c.right, c.top, c.bottom);
        const CornerRect r = sprite.sourceRect();
        EXPECT_EQ(r.left, c.expected.left)
            << c.left << "," << c.right << "," << c.top << "," << c.bottom;
        EXPECT_EQ(r.top, c.expected.top)
            << c.left << "," << c.right << "," << c.top << "," << c.bottom;
        EXPECT_EQ(r.right, c.expected.right)
            << c.left << "," << c.right << "," << c.top << "," << c.bottom;
        EXPECT_EQ(r.bottom, c.expected.bottom)
            << c.left << "," << c.right << "," << c.top << "," << c.bottom;
    }
}

// For a 10 by 10 image at the origin the box runs from 0 to 10 with both ends inside, one more
// than its last pixel, 9. Centred, it runs from -5 to 5.
TEST_F(SpriteTest, ContainsIncludesBothEdges) {
    SurfacePtr image(makeSurface(32, 10, 10));
    struct Case {
        bool centred;
        int px, py;
        bool inside;
    } cases[] = {{false, 10, 10, true}, {false, 11, 0, false}, {false, 0, 0, true},
                 {false, -1, 0, false}, {true, -5, -5, true},  {true, 5, 5, true},
                 {true, 6, 0, false},   {true, 0, -6, false}};
    for (const Case& c : cases) {
        SurfaceSprite s;
        s.surface = image.get();
        s.centred = c.centred;
        EXPECT_EQ(s.contains(c.px, c.py), c.inside) << c.centred << " " << c.px << "," << c.py;
    }
    // The box follows the source rectangle's position.
    SurfaceSprite s;
    s.surface = image.get();
    s.centred = false;
    // The rectangle's left and right are used as they are, so the box spans 2 to 6 and not 0 to 4.
    s.setSourceRect(2, 6, 0, 10);
    EXPECT_FALSE(s.contains(1, 0));
    EXPECT_TRUE(s.contains(2, 0));
    EXPECT_TRUE(s.contains(6, 0));
    EXPECT_FALSE(s.contains(7, 0));
}

TEST_F(SpriteTest, ClonesOwnTheirSourceRectangle) {
    SurfacePtr image(makeSurface(32, 10, 10, true));
    AlphaSurfaceSprite original;
    original.setSurface(image.get());
    original.setSourceRect(1, 5, 2, 6);
    original.x = 3;
    original.flip = 2;
    original.setAngle(90);
    original.blend = BlendAdditive;
    original.opacity = 40;
    std::unique_ptr<Sprite> copy(original.clone());
    // The type is confirmed first, because the cast on the next line does not check it.
    ASSERT_EQ(copy->typeId(), 12);
    AlphaSurfaceSprite* c = static_cast<AlphaSurfaceSprite*>(copy.get());
    // The image is shared and not copied, so it has to outlive both sprites.
    EXPECT_EQ(c->surface, image.get());
    EXPECT_EQ(c->x, 3);
    EXPECT_EQ(c->flip, 2);
    EXPECT_EQ(c->angle, 90);
    EXPECT_EQ(c->blend, BlendAdditive);
    EXPECT_EQ(c->opacity, 40);
    // Changing the copy's rectangle must leave the original's at 1 to 5; a shared rectangle would
    // change in both.
    c->setSourceRect(0, 3, 0, 3);
    EXPECT_EQ(original.sourceRect().left, 1);
    EXPECT_EQ(original.sourceRect().right, 5);
    EXPECT_EQ(c->sourceRect().right, 3);
}

TEST_F(SpriteTest, DefaultBlendDependsOnTheTarget) {
    SurfacePtr image(makeSurface(32, 1, 1, true));
    // White at about half opacity. The sprite's blend is left at its default, so the target alone
    // decides how it is drawn.
    setRaw32(image.get(), 0, 0, 0x80FFFFFF);
    AlphaSurfaceSprite sprite;
    sprite.setSurface(image.get());
    sprite.centred = false;

    // A target with per-pixel alpha is composited: its transparent pixel
    // takes the source whole.
    SurfacePtr withAlpha(makeSurface(32, 1, 1, true));
    setRaw32(withAlpha.get(), 0, 0, 0);
    Canvas a(withAlpha.get());
    sprite.draw(a);
    EXPECT_EQ(raw32(withAlpha.get(), 0, 0), 0x80FFFFFFu);

    // A plain target gets SDL's blend: about half white.
    SurfacePtr plain(makeSurface(32, 1, 1));
    setRaw32(plain.get(), 0, 0, 0);
    Canvas p(plain.get());
    sprite.draw(p);
    // Only the blue byte is looked at. The range leaves room for rounding: half of 255 is 127.5,
    // and 0x7F to 0x81 is 127 to 129.
    const Uint32 v = raw32(plain.get(), 0, 0) & 0xFF;
    EXPECT_GE(v, 0x7Fu);
    EXPECT_LE(v, 0x81u);
}

TEST_F(SpriteTest, SurfaceSpriteAlphaChangesTheSharedImage) {
    SDL_Surface* image = registerSurface("shared", makeSurface(32, 4, 4));
    SurfaceSprite a("shared");
    SurfaceSprite b("shared");
    // Opacity on this kind of sprite is set on the SDL surface itself. Both sprites found the same
    // registered image, so b is drawn fainter too, while its own alpha() still answers 255.
    a.setAlpha(100);
    EXPECT_TRUE(image->flags & SDL_SRCALPHA);
    EXPECT_EQ(image->format->alpha, 100);
    EXPECT_EQ(b.surface, image);
    EXPECT_EQ(b.alpha(), 255);
}

TEST(CanvasTest, PixelsColoursAndCopies) {
    SurfacePtr s(makeSurface(32, 4, 4));
    gfx::fill32(s.get(), 0);
    Canvas canvas(s.get());
    EXPECT_EQ(canvas.mapRGB(1, 2, 3), 0x010203u);
    canvas.putPixel(1, 1, 0x445566);
    // Column 4 is one past the last. In memory that is the first pixel of the next row, so the
    // range has to be checked against the width and not just against the buffer.
    canvas.putPixel(4, 0, 0x445566);
    EXPECT_EQ(raw32(s.get(), 1, 1), 0x445566u);
    EXPECT_EQ(raw32(s.get(), 3, 0), 0u);

    SurfacePtr other(makeSurface(32, 4, 4));
    gfx::fill32(other.get(), 0x999999);
    SurfaceSprite sprite;
    sprite.surface = other.get();
    // The copy goes from the canvas into the sprite's image. The pixel at (0, 0) turning from
    // 0x999999 to 0 shows that untouched pixels come along as well.
    canvas.copyInto(sprite);
    EXPECT_EQ(raw32(other.get(), 1, 1), 0x445566u);
    EXPECT_EQ(raw32(other.get(), 0, 0), 0u);
    // Copying a surface onto itself does nothing (and must not try).
    SurfaceSprite self;
    self.surface = s.get();
    canvas.copyInto(self);
    EXPECT_EQ(raw32(s.get(), 1, 1), 0x445566u);
}

TEST_F(SpriteTest, CanvasHandsTextToTheFont) {
    // A one-glyph strip: columns 1-2 visible, the rest transparent.
    SDL_Surface* strip = registerAlphaSurface("canvasFont", makeSurface(32, 5, 20, true));
    gfx::fill32(strip, 0);
    for (int y = 0; y < 20; ++y) {
        setRaw32(strip, 1, y, 0xFFFFFFFF);
        setRaw32(strip, 2, y, 0xFFFFFFFF);
    }
    BitmapFont font("canvasFont");
    SurfacePtr target(makeSurface(32, 10, 30));
    gfx::fill32(target.get(), 0);
    Canvas canvas(target.get());
    // The glyph's first visible column is drawn at x = 4, without the empty column before it. Its
    // 20 rows fill y = 6 to 25, and columns 3 and 6 on either side stay clear.
    canvas.drawText("!", font, 4, 6);
    EXPECT_EQ(raw32(target.get(), 4, 6) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(raw32(target.get(), 5, 25) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(raw32(target.get(), 3, 6), 0u);
    EXPECT_EQ(raw32(target.get(), 6, 6), 0u);
}

TEST_F(SpriteTest, EachBlendModeDrawsItsWay) {
    SurfacePtr image(makeSurface(32, 2, 1, true));
    gfx::fill32(image.get(), 0x80FFFFFF);
    struct Case {
        int blend;
        int opacity;
        // The 127 in the sums fits the pixel's alpha of 0x80 scaled by the opacity: 128 * 255 >> 8
        // = 127. The target's own alpha byte stays 0xFF in each mode.
        Uint32 expected;  // on a target pixel of 0xFF404040
    } cases[] = {
        {BlendComposite, 255, 0xFF9E9E9E},    // 64 + floor(191 * 127 / 256)
        {BlendAdditive, 255, 0xFFBEBEBE},     // 64 + (255 * 127 >> 8)
        {BlendSubtractive, 255, 0xFF000000},  // 64 - 126, floored at 0
        {BlendAdditive, 0, 0xFF404040},
    };
    for (const Case& c : cases) {
        AlphaSurfaceSprite sprite;
        sprite.setSurface(image.get());
        sprite.centred = false;
        sprite.blend = c.blend;
        sprite.opacity = c.opacity;
        // One column wider than the image, so that a blend loop running past the end of its row
        // shows up in column 2.
        SurfacePtr target(makeSurface(32, 3, 1));
        gfx::fill32(target.get(), 0xFF404040);
        Canvas canvas(target.get());
        sprite.draw(canvas);
        EXPECT_EQ(raw32(target.get(), 1, 0), c.expected) << c.blend << " " << c.opacity;
        EXPECT_EQ(raw32(target.get(), 2, 0), 0xFF404040u) << c.blend;
    }
}

TEST_F(SpriteTest, RecordsLoadFromAStream) {
    SurfacePtr image(makeSurface(32, 10, 4, true));
    std::vector<Uint8> bytes;
    // Appends a number with its low byte first, so -6 becomes FA FF FF FF. The cast to unsigned
    // makes the shift plain for negative values.
    auto putInt = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<Uint8>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    putInt(BlendAdditive);
    putInt(77);
    putInt(5);           // x
    putInt(-6);          // y
    putInt(-2);          // left
    putInt(3);           // right
    putInt(1);           // top
    putInt(4);           // bottom
    bytes.push_back(0);  // not centred
    putInt(0x103);       // only the low byte is the flip
    putInt(450);         // the angle is kept as read
    AlphaSurfaceSprite sprite;
    // The image has to be there before loading: the stored left of -2 and right of 3 are moved by
    // its width of 10, to 8 and 13.
    sprite.setSurface(image.get());
    BinaryStream stream(bytes.data(), bytes.size());
    sprite.load(stream);
    EXPECT_EQ(sprite.blend, BlendAdditive);
    EXPECT_EQ(sprite.opacity, 77);
    EXPECT_EQ(sprite.x, 5);
    EXPECT_EQ(sprite.y, -6);
    const CornerRect r = sprite.sourceRect();
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.right, 13);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_FALSE(sprite.centred);
    EXPECT_EQ(sprite.flip, 3);
    EXPECT_EQ(sprite.angle, 450);
    // Ten numbers of four bytes and the single centring byte make 41. Ending exactly there matters
    // when records follow one another in a stream.
    EXPECT_EQ(stream.offset(), bytes.size());
}

TEST_F(SpriteTest, AMissingImageIsSaidOncePerNameHoweverOftenItIsAskedFor) {
    // A piece made anew every frame of a name the list lacks, a font of
    // another, and the same names in the other table.
    for (int frame = 0; frame < 100; ++frame) {
        // These objects die at the end of each round, so the memory of what was reported has to be
        // kept by the manager.
        AlphaSurfaceSprite ball("lostBall");
        SurfaceSprite backdrop("lostBackdrop");
        AlphaSurfaceSprite other("lostBackdrop");
        BitmapFont font("lostFont", false);
    }
    EXPECT_EQ(gfx::boxesShown(), 4);
    // Names stand in the order they were first asked for. "lostBackdrop" is there twice, once for
    // each table.
    EXPECT_EQ(SurfaceManager::instance()->missingNames(),
              (std::vector<std::string>{"lostBall", "lostBackdrop", "lostBackdrop", "lostFont"}));
    // A new load says them again.
    SurfaceManager::instance()->clear();
    AlphaSurfaceSprite ball("lostBall");
    // Clearing the manager leaves the list of boxes alone, so the count goes on from 4 to 5.
    EXPECT_EQ(gfx::boxesShown(), 5);
    EXPECT_EQ(gfx::lastBoxText(), "Failed to get alphaSurface: lostBall");
}
