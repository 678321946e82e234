// The image registry and its two configuration files: load-time
// preparations, replacement, failures and composite images.

#include "engine/gfx/surface_manager.h"
#include "engine/files/image_codec.h"
#include "engine/files/xml_reader.h"
#include "engine/gfx/blit.h"
#include "graphics_support.h"
#include "tests/support/scratch_folder.h"

using gfx::makeSurface;
using gfx::raw32;
using gfx::setRaw32;

namespace {

// Each test writes its images and a configuration file to a scratch folder, has the matching
// handler parse that file, and looks up the results in the manager by name.
class SurfaceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // display format.
        ASSERT_TRUE(gfx::ensureVideo());
        platform::clearShownMessageBoxes();
    }
    void TearDown() override {
        SurfaceManager::instance()->clear();
        // The composite handler is a single shared object that remembers the image it is drawing
        // on. Dropping it keeps one test's target from reaching the next.
        CompositeSurfaceXMLHandler::destroyInstance();
    }

    // A PNG of opaque pixels; pixel(x, y) gives 0xRRGGBB.
    template <typename Fn>
    std::string writeImage(const std::string& name, int w, int h, Fn pixel) {
        SurfacePtr s(makeSurface(32, w, h, true));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                setRaw32(s.get(), x, y, 0xFF000000u | pixel(x, y));
        const std::string path = dir.file(name);
        // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
        EXPECT_TRUE(writePNG(path.c_str(), s.get()));
        return path;
    }
    std::string solidImage(const std::string& name, int w, int h, Uint32 rgb) {
        return writeImage(name, w, h, [rgb](int, int) { return rgb; });
    }

    void parseSurfaces(const std::string& body) {
        // A new handler serves each file here, whereas the composite files below all go through
        // the one shared instance.
        SurfaceXMLHandler handler;
        parseXMLFile(
            &handler,
            String(dir.write("surfaces.xml", "<surfaces>" + body + "</surfaces>").c_str()));
    }
    void parseComposites(const std::string& body) {
        parseXMLFile(
            CompositeSurfaceXMLHandler::instance(),
            String(dir.write("composites.xml", "<composites>" + body + "</composites>").c_str()));
    }

    static SDL_Surface* opaque(const char* name) {
        return SurfaceManager::instance()->getSurface(name);
    }
    static SDL_Surface* withAlpha(const char* name) {
        return SurfaceManager::instance()->getAlphaSurface(name);
    }
    // Goes through the surface's own format instead of reading raw words, since a loaded image may
    // have been converted to the display's layout.
    static void rgbAt(SDL_Surface* s, int x, int y, Uint8& r, Uint8& g, Uint8& b) {
        SDL_GetRGB(getPixel(s, x, y), s->format, &r, &g, &b);
    }

    testsupport::ScratchFolder dir{"graphics"};
};

// Name, path and extra go into the XML as they are, without escaping, so they must not contain
// quotes inside a value, ampersands or angle brackets. The extra text is a run of complete
// attributes.
std::string element(const char* kind, const char* name, const std::string& path,
                    const std::string& extra = "") {
    return std::string("<") + kind + " logicalName=\"" + name + "\" fileName=\"" + path + "\" " +
           extra + "/>";
}

}  // namespace

TEST_F(SurfaceFilesTest, Stretch) {
    const std::string path = solidImage("square.png", 33, 33, 0x336699);
    struct Case {
        const char* name;
        const char* stretch;
        // A single factor stretches the width only, so "2" gives 66 by 33. Results are cut to
        // whole pixels, 33 * 0.5 = 16.5 becoming 16, and a factor of 0 leaves that side as it was.
        int w, h;
    } cases[] = {{"none", nullptr, 33, 33},   {"one", "1,1", 33, 33},  {"double", "2", 66, 33},
                 {"half", "0.5,0.5", 16, 16}, {"flat", "0,1", 33, 33}, {"tall", "1,3", 33, 99}};
    std::string body;
    for (const Case& c : cases)
        body += element("surface", c.name, path,
                        c.stretch ? std::string("stretch=\"") + c.stretch + "\"" : "");
    parseSurfaces(body);
    for (const Case& c : cases) {
        SDL_Surface* s = opaque(c.name);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->w, c.w) << c.name;
        EXPECT_EQ(s->h, c.h) << c.name;
        Uint8 r, g, b;
        // The last pixel is the one a stretch that stopped short would leave unfilled. Red and
        // blue differ, so swapped channels would show.
        rgbAt(s, s->w - 1, s->h - 1, r, g, b);
        EXPECT_EQ(r, 0x33) << c.name;
        EXPECT_EQ(b, 0x99) << c.name;
    }
    EXPECT_EQ(gfx::boxesShown(), 0);
}

TEST_F(SurfaceFilesTest, ColourKeys) {
    const std::string path = solidImage("k.png", 4, 4, 0x102030);
    struct Case {
        const char* name;
        // "true" stands for magenta, "false" for no key, and three numbers name the colour
        // themselves.
        const char* key;
        bool keyed;
        Uint8 r, g, b;
    } cases[] = {{"magenta", "true", true, 255, 0, 255},
                 {"none", "false", false, 0, 0, 0},
                 {"black", "0,0,0", true, 0, 0, 0},
                 {"custom", "16,32,48", true, 16, 32, 48}};
    std::string body;
    for (const Case& c : cases)
        body += element("surface", c.name, path, std::string("colorKey=\"") + c.key + "\"");
    parseSurfaces(body);
    for (const Case& c : cases) {
        SDL_Surface* s = opaque(c.name);
        ASSERT_TRUE(s);
        EXPECT_EQ((s->flags & SDL_SRCCOLORKEY) != 0, c.keyed) << c.name;
        if (c.keyed) {
            // The key is stored as a pixel value, so the expected colour is first mapped into the
            // surface's own format.
            EXPECT_EQ(s->format->colorkey, SDL_MapRGB(s->format, c.r, c.g, c.b)) << c.name;
        }
    }
}

TEST_F(SurfaceFilesTest, GreyAndTint) {
    const std::string path = solidImage("red.png", 2, 2, 0xFFC864);  // 255, 200, 100
    struct Case {
        const char* name;
        // A grayscale attribute counts unless it says "false"; even an empty one turns the image
        // grey. Missing colour factors act as 1, and products are cut, 127.5 becoming 127. Grey
        // comes before the tint: 205 becomes 102, 205 and 410, the last held at 255. The other way
        // round, the three channels would come out equal.
        const char* extra;
        Uint8 r, g, b;
    } cases[] = {
        {"plain", "", 255, 200, 100},
        {"greyFalse", "grayscale=\"false\"", 255, 200, 100},
        {"greyEmpty", "grayscale=\"\"", 205, 205, 205},
        {"greyNo", "grayscale=\"no\"", 205, 205, 205},
        {"halfRed", "colorScale=\"0.5\"", 127, 200, 100},
        {"identity", "colorScale=\"1,1,1,1\"", 255, 200, 100},
        {"greyThenTint", "grayscale=\"true\" colorScale=\"0.5,1,2\"", 102, 205, 255},
    };
    std::string body;
    for (const Case& c : cases)
        body += element("surface", c.name, path, c.extra);
    parseSurfaces(body);
    for (const Case& c : cases) {
        SDL_Surface* s = opaque(c.name);
        ASSERT_TRUE(s) << c.name;
        Uint8 r, g, b;
        rgbAt(s, 1, 1, r, g, b);
        EXPECT_EQ(r, c.r) << c.name;
        EXPECT_EQ(g, c.g) << c.name;
        EXPECT_EQ(b, c.b) << c.name;
    }
}

TEST_F(SurfaceFilesTest, KeyedImageKeepsItsTransparentColour) {
    const std::string path =
        writeImage("keyed.png", 2, 1, [](int x, int) { return x == 0 ? 0xFF00FFu : 0xFF0000u; });
    // The preparations have to pass over keyed pixels. Greyed and halved, magenta would no longer
    // equal the key and would be drawn as a dark spot.
    parseSurfaces(element("surface", "k", path,
                          "colorKey=\"true\" grayscale=\"yes\" colorScale=\"0.5,0.5,0.5\""));
    SDL_Surface* s = opaque("k");
    ASSERT_TRUE(s);
    // Drawn with SDL's blit, the keyed pixel still lets the target through.
    SurfacePtr target(makeSurface(32, 2, 1));
    gfx::fill32(target.get(), 0x123456);
    SDL_BlitSurface(s, nullptr, target.get(), nullptr);
    EXPECT_EQ(raw32(target.get(), 0, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(raw32(target.get(), 1, 0) & 0xFFFFFF, 0x262626u);  // grey 76, then halved
}

TEST_F(SurfaceFilesTest, ReplacementAndTwoTables) {
    const std::string small = solidImage("small.png", 3, 3, 0x010101);
    const std::string big = solidImage("big.png", 7, 5, 0x020202);
    // Within one table the later element replaces the earlier, so the opaque image is 7 wide. The
    // alpha table has its own entry under the same name and keeps the 3 wide one.
    parseSurfaces(element("surface", "same", small) + element("surface", "same", big) +
                  element("alphaSurface", "same", small));
    SDL_Surface* o = opaque("same");
    SDL_Surface* a = withAlpha("same");
    ASSERT_TRUE(o);
    ASSERT_TRUE(a);
    EXPECT_NE(o, a);
    EXPECT_EQ(o->w, 7);
    EXPECT_EQ(a->w, 3);
    EXPECT_TRUE(a->format->Amask != 0);
}

TEST_F(SurfaceFilesTest, MissingFileShowsOneBoxAndLeavesNoImage) {
    const std::string good = solidImage("good.png", 3, 3, 0x010101);
    const std::string missing = dir.file("missing.png");
    // The name first gets a good image and then a file that does not exist. The failed load takes
    // the old image away too, so the lookup gives null and not a stale picture.
    parseSurfaces(element("surface", "gone", good) + element("surface", "gone", missing));
    EXPECT_EQ(gfx::boxesShown(), 1);
    EXPECT_EQ(gfx::lastBoxText(), "Failed to load surface: " + missing);
    EXPECT_EQ(opaque("gone"), nullptr);

    platform::clearShownMessageBoxes();
    // Stretching and greying have no image to work on here, and they must neither touch a null
    // surface nor add a second box.
    parseSurfaces(element("alphaSurface", "ghost", missing, "stretch=\"2\" grayscale=\"true\""));
    EXPECT_EQ(gfx::boxesShown(), 1);
    EXPECT_EQ(gfx::lastBoxText(), "Failed to load alphaSurface: " + missing);
    EXPECT_EQ(withAlpha("ghost"), nullptr);
}

TEST_F(SurfaceFilesTest, BlankComposites) {
    // The alpha attribute picks the table as well as the look: with "true" the image starts
    // transparent among the alpha surfaces, otherwise black among the opaque ones.
    parseComposites(
        "<compositeSurface name=\"clear\" size=\"5,4\" alpha=\"true\"/>"
        "<compositeSurface name=\"black\" size=\"6,3\"/>"
        "<compositeSurface name=\"alsoBlack\" size=\"2,2\" alpha=\"false\"/>");
    SDL_Surface* clear = withAlpha("clear");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->w, 5);
    EXPECT_EQ(clear->h, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(getPixel(clear, x, y), clear->format, &r, &g, &b, &a);
            EXPECT_EQ(a, 0);
        }
    for (const char* name : {"black", "alsoBlack"}) {
        SDL_Surface* s = opaque(name);
        ASSERT_TRUE(s) << name;
        Uint8 r, g, b;
        rgbAt(s, 1, 1, r, g, b);
        // The bytes are added as int and cannot wrap, so a sum of 0 means that all three are 0.
        EXPECT_EQ(r + g + b, 0) << name;
    }
    EXPECT_EQ(withAlpha("black"), nullptr);
}

TEST_F(SurfaceFilesTest, LayersDrawInFileOrder) {
    // The layers find their images by name in the manager, so these have to be loaded before the
    // composites are parsed.
    parseSurfaces(element("surface", "blue", solidImage("blue.png", 2, 2, 0x0000FF)) +
                  element("alphaSurface", "green", solidImage("green.png", 2, 2, 0x00FF00)));
    // A layer element stands beside its composite and not inside it, and is drawn on the composite
    // named last before it.
    parseComposites(
        "<compositeSurface name=\"plain\" size=\"6,6\"/>"
        "<layer surface=\"blue\" position=\"1,1\"/>"
        "<layer alphaSurface=\"green\" position=\"2,2\"/>"
        "<compositeSurface name=\"glassy\" size=\"4,4\" alpha=\"true\"/>"
        "<layer alphaSurface=\"green\" position=\"0,0\"/>");
    SDL_Surface* plain = opaque("plain");
    ASSERT_TRUE(plain);
    // Blue covers 1 to 2 and green 2 to 3 in both directions. They overlap at (2, 2), which is
    // green only if the second layer is drawn over the first; the outer probes stay black.
    struct Probe {
        int x, y;
        Uint8 r, g, b;
    } probes[] = {
        {0, 0, 0, 0, 0}, {1, 1, 0, 0, 255}, {2, 2, 0, 255, 0}, {3, 3, 0, 255, 0}, {4, 4, 0, 0, 0}};
    for (const Probe& p : probes) {
        Uint8 r, g, b;
        rgbAt(plain, p.x, p.y, r, g, b);
        EXPECT_EQ(r, p.r) << p.x << "," << p.y;
        EXPECT_EQ(g, p.g) << p.x << "," << p.y;
        EXPECT_EQ(b, p.b) << p.x << "," << p.y;
    }
    // On a transparent composite the alpha layer is taken whole.
    SDL_Surface* glassy = withAlpha("glassy");
    ASSERT_TRUE(glassy);
    Uint8 r, g, b, a;
    SDL_GetRGBA(getPixel(glassy, 1, 1), glassy->format, &r, &g, &b, &a);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(a, 255);
    SDL_GetRGBA(getPixel(glassy, 3, 3), glassy->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(gfx::boxesShown(), 0);
}

TEST_F(SurfaceFilesTest, BadCompositeSizesGiveABoxAndNoSurface) {
    // Besides the negative sizes, a width of 20000 is refused: at four bytes a pixel a row takes
    // 80000 bytes, more than the 16-bit pitch of an SDL surface can hold.
    const char* sizes[] = {"-5,10", "20000,10", "10,-1"};
    for (const char* size : sizes) {
        platform::clearShownMessageBoxes();
        // The layer that follows has no target to draw on. It must be passed over in silence, as
        // its own image is missing too and the count below allows a single box.
        parseComposites(std::string("<compositeSurface name=\"bad\" size=\"") + size +
                        "\" alpha=\"true\"/>" + "<layer alphaSurface=\"nothing\"/>");
        EXPECT_EQ(withAlpha("bad"), nullptr) << size;
        // The handler lives on between these files, so a target left set here would take the
        // layers of a later one.
        EXPECT_EQ(CompositeSurfaceXMLHandler::instance()->target(), nullptr) << size;
        ASSERT_EQ(gfx::boxesShown(), 1) << size;
        EXPECT_EQ(gfx::lastBoxText(), "Failed to create compositeSurface: bad");
    }
}
