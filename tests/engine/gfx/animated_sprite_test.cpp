// Animations: frame choice by time, looping, random images, the prototype
// library and drawing a frame with the animation's turn, mirror and alpha.

#include "engine/gfx/animated_sprite.h"
#include "engine/core/random.h"
#include "engine/files/xml_reader.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/surface_manager.h"
#include "graphics_support.h"
#include "tests/support/scratch_folder.h"

using gfx::makeSurface;
using gfx::raw32;
using gfx::setRaw32;

namespace {

// An animation over frames that the test owns (as a prototype would).
struct OwnedAnimation {
    // The braces give one frame per duration, in seconds of animation time. Each frame struct goes
    // to the animation through addFrame, while its sprite stays with the sprites vector, so a
    // frame must not be used once this object is gone.
    explicit OwnedAnimation(std::initializer_list<float> durations, bool loop = true)
        : animation("test") {
        animation.setLoop(loop);
        for (float d : durations) {
            AnimationFrame* f = new AnimationFrame;
            f->duration = d;
            f->sprite = new SurfaceSprite;
            sprites.push_back(std::unique_ptr<Sprite>(f->sprite));
            animation.addFrame(f);
        }
    }
    // Declared before the animation because members are destroyed in reverse order: the animation
    // goes first, while the sprites its frames point to still exist.
    std::vector<std::unique_ptr<Sprite>> sprites;
    AnimatedSprite animation;
};

// Registers two surfaces of different size and colour, so a test can tell from width or pixels
// which frame it got. The XML in the tests refers to them by the names a and b.
class AnimationLibraryTest : public ::testing::Test {
protected:
    // The message box record is emptied first, so a test that expects no boxes isn't upset by
    // those of an earlier test.
    void SetUp() override {
        platform::clearShownMessageBoxes();
        SDL_Surface* a = makeSurface(32, 4, 4);
        gfx::fill32(a, 0x111111);
        SDL_Surface* b = makeSurface(32, 6, 2);
        gfx::fill32(b, 0x222222);
        SurfaceManager::instance()->addSurface("a", a);
        SurfaceManager::instance()->addSurface("b", b);
    }
    // The handler is a singleton and would carry its prototypes into the next test. It is
    // destroyed before the surfaces are cleared, so the prototypes go while what they refer to is
    // still registered.
    void TearDown() override {
        AnimatedSpriteXMLHandler::destroyInstance();
        SurfaceManager::instance()->clear();
    }
    // Each call overwrites the same file, but the handler instance lives on between calls. A
    // second parse in one test therefore adds to or redefines what the first one loaded.
    void parse(const std::string& xml) {
        const std::string path = dir.write("anim.xml", xml);
        parseXMLFile(AnimatedSpriteXMLHandler::instance(), String(path.c_str()));
    }
    testsupport::ScratchFolder dir{"graphics"};
};

}  // namespace

TEST(AnimatedSpriteTime, FrameByTime) {
    // With durations 0.1, 0.2 and 0.3 the frames end at 0.1, 0.3 and 0.6. A time on a boundary
    // belongs to the next frame, so 0.1 gives frame 1. Looping wraps by the total: 0.65 and 1.25
    // both come down to 0.05, frame 0. Without looping, 0.6 and beyond hold the last frame and
    // report finished.
    struct Case {
        bool loop;
        float time;
        int frame;
        bool finished;
    } cases[] = {
        {true, 0.0f, 0, false},   {true, 0.05f, 0, false},  {true, 0.1f, 1, false},
        {true, 0.35f, 2, false},  {true, 0.65f, 0, false},  {true, 1.25f, 0, false},
        {false, 0.05f, 0, false}, {false, 0.35f, 2, false}, {false, 0.6f, 2, true},
        {false, 7.0f, 2, true},
    };
    for (const Case& c : cases) {
        OwnedAnimation o({0.1f, 0.2f, 0.3f}, c.loop);
        o.animation.setTime(c.time);
        EXPECT_EQ(o.animation.currentFrame(), c.frame) << c.loop << " " << c.time;
        EXPECT_EQ(o.animation.isFinished(), c.finished) << c.loop << " " << c.time;
    }
    // Updates accumulate time and wrap it.
    OwnedAnimation o({0.1f, 0.2f, 0.3f});
    // Thirteen steps of 0.05 make 0.65; less one round of 0.6 that leaves about 0.05, inside frame
    // 0. The time itself must have wrapped too, not just the frame index.
    for (int i = 0; i < 13; ++i)
        o.animation.update(0.05f);
    EXPECT_EQ(o.animation.currentFrame(), 0);
    EXPECT_LT(o.animation.time(), 0.1f);
}

TEST(AnimatedSpriteTime, ZeroLengthFramesAreSkipped) {
    // Frame 1 starts and ends at 0.1, so no time falls inside it. At exactly 0.1 the choice must
    // pass over it and land on frame 2.
    OwnedAnimation o({0.1f, 0.0f, 0.2f});
    o.animation.setTime(0.1f);
    EXPECT_EQ(o.animation.currentFrame(), 2);
    EXPECT_FLOAT_EQ(o.animation.totalDuration(), 0.3f);
}

// Wrapping by repeated subtraction would hang here: near 1000 a float can't even represent a step
// of 2e-9, so the time would never shrink. The same holds for 1e6 and a total of 0.002.
TEST(AnimatedSpriteTime, TinyTotalsDoNotSpin) {
    struct Case {
        float duration, time;
    } cases[] = {{1e-9f, 1000.0f}, {1e-3f, 1e6f}, {0.0f, 5.0f}};
    for (const Case& c : cases) {
        OwnedAnimation o({c.duration, c.duration});
        o.animation.setTime(c.time);
        // With a total of 0 no time can lie below it, so that case checks just that the call
        // returns with a valid frame index.
        if (c.duration > 0.0f) {
            EXPECT_LT(o.animation.time(), o.animation.totalDuration()) << c.duration;
        }
        EXPECT_GE(o.animation.currentFrame(), 0);
        EXPECT_LT(o.animation.currentFrame(), 2);
    }
}

TEST(AnimatedSpriteTime, ShowFrameAndFrameCount) {
    OwnedAnimation o({0.1f, 0.1f, 0.1f});
    EXPECT_EQ(o.animation.frameCount(), 3);
    // Indexes outside the range go to the nearest end: -4 shows frame 0 and 9 shows frame 2, the
    // last of three.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {-4, 0}, {9, 2}};
    for (const auto& c : cases) {
        o.animation.showFrame(c.first);
        EXPECT_EQ(o.animation.currentFrame(), c.second) << c.first;
    }
    // Without frames there is no last index to clamp to. The current frame must still read 0
    // rather than -1, and the width must come out as 0 without touching a frame.
    AnimatedSprite empty("none");
    empty.showFrame(3);
    EXPECT_EQ(empty.currentFrame(), 0);
    EXPECT_EQ(empty.width(), 0);
}

TEST_F(AnimationLibraryTest, LoopAndRandomAttributes) {
    parse(
        "<animations>"
        "<animatedSprite name=\"plain\"><frame surface=\"a\" duration=\"0.1\"/></animatedSprite>"
        "<animatedSprite name=\"loopTrue\" loop=\"true\"><frame surface=\"a\" "
        "duration=\"0.1\"/></animatedSprite>"
        "<animatedSprite name=\"loopFalse\" loop=\"false\"><frame surface=\"a\" "
        "duration=\"0.1\"/></animatedSprite>"
        "<animatedSprite name=\"loopYes\" loop=\"yes\"><frame surface=\"a\" "
        "duration=\"0.1\"/></animatedSprite>"
        "<animatedSprite name=\"randFalse\" randomImage=\"false\"><frame "
        "surface=\"a\"/></animatedSprite>"
        "<animatedSprite name=\"randEmpty\" randomImage=\"\"><frame "
        "surface=\"a\"/></animatedSprite>"
        "<animatedSprite name=\"randNo\" randomImage=\"no\"><frame surface=\"a\"/></animatedSprite>"
        "</animations>");
    // The two attributes read their text differently. A missing loop means looping, and "yes"
    // switches it off just as "false" does. For randomImage it is "false" or absence that means
    // no, so an empty value and even "no" turn it on.
    struct Case {
        const char* name;
        bool loops, random;
    } cases[] = {{"plain", true, false},    {"loopTrue", true, false},  {"loopFalse", false, false},
                 {"loopYes", false, false}, {"randFalse", true, false}, {"randEmpty", true, true},
                 {"randNo", true, true}};
    for (const Case& c : cases) {
        // The caller owns what create returns, hence the unique_ptr; a null result marks an
        // unknown name.
        std::unique_ptr<AnimatedSprite> copy(AnimatedSpriteXMLHandler::instance()->create(c.name));
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(copy->loops(), c.loops) << c.name;
        EXPECT_EQ(copy->isRandomImage(), c.random) << c.name;
        // A random image is a still picture, so it counts as finished from the start, although
        // loops() is true for it as well.
        if (c.random) {
            EXPECT_TRUE(copy->isFinished()) << c.name;
        }
    }
    // An unknown name yields null quietly: the box count below must still be zero.
    EXPECT_FALSE(AnimatedSpriteXMLHandler::instance()->create("absent"));
    EXPECT_EQ(gfx::boxesShown(), 0);
}

TEST_F(AnimationLibraryTest, RandomImageCopiesKeepTheirFrame) {
    // A fixed seed makes the run of picks the same each time, so a failure can be repeated.
    seedRandom(4321);
    parse(
        "<animations><animatedSprite name=\"r\" randomImage=\"true\">"
        "<frame surface=\"a\"/><frame surface=\"b\"/><frame surface=\"a\" rotate=\"90\"/>"
        "</animatedSprite></animations>");
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 30; ++i) {
        std::unique_ptr<AnimatedSprite> copy(AnimatedSpriteXMLHandler::instance()->create("r"));
        ASSERT_TRUE(copy);
        const int frame = copy->currentFrame();
        ASSERT_GE(frame, 0);
        ASSERT_LT(frame, 3);
        seen[frame] = true;
        // The frame is picked when the copy is made. Neither passing time nor a reset to 0 may
        // move it, even where the pick was not frame 0.
        copy->update(5.0f);
        copy->setTime(0.0f);
        EXPECT_EQ(copy->currentFrame(), frame);
        EXPECT_TRUE(copy->isFinished());
    }
    // Adding the flags counts the different frames met in 30 copies. Two of the three are enough
    // to show that the pick varies, without tying the test to an exact sequence.
    EXPECT_GE(seen[0] + seen[1] + seen[2], 2);
}

TEST_F(AnimationLibraryTest, CopiesOutliveEachOtherAndRedefinitions) {
    parse(
        "<animations><animatedSprite name=\"x\">"
        "<frame surface=\"a\" duration=\"0.1\" centered=\"false\"/><frame surface=\"b\" "
        "duration=\"0.1\"/>"
        "</animatedSprite></animations>");
    // This copy is held across everything below. The next line makes a second copy and destroys it
    // at once, which must not take away the frames that this one still uses.
    std::unique_ptr<AnimatedSprite> first(AnimatedSpriteXMLHandler::instance()->create("x"));
    { std::unique_ptr<AnimatedSprite> second(AnimatedSpriteXMLHandler::instance()->create("x")); }
    // A second definition of the name replaces the prototype for new copies.
    parse(
        "<animations><animatedSprite name=\"x\"><frame surface=\"b\" "
        "duration=\"1\"/></animatedSprite>"
        "</animations>");
    std::unique_ptr<AnimatedSprite> third(AnimatedSpriteXMLHandler::instance()->create("x"));
    ASSERT_TRUE(third);
    // The new definition replaces the old one instead of adding its frame to it: one frame, not
    // three. The first copy keeps the two it was made with.
    EXPECT_EQ(third->frameCount(), 1);
    EXPECT_EQ(first->frameCount(), 2);
    // The earlier copy still draws its own frames.
    SurfacePtr target(makeSurface(32, 10, 10));
    gfx::fill32(target.get(), 0);
    Canvas canvas(target.get());
    // The first frame is not centred, so its top left corner lands on pixel (0, 0), which is read
    // below. Colour 0x11 there means surface a; the redefined animation would have drawn 0x22.
    first->draw(canvas);
    // (at the animation's alpha of 255 * 255 >> 8 = 254)
    const Uint32 v = raw32(target.get(), 0, 0);
    EXPECT_NEAR(static_cast<int>(v & 0xFF), 0x11, 1);
    EXPECT_NEAR(static_cast<int>((v >> 16) & 0xFF), 0x11, 1);
    EXPECT_EQ(first->width(), 4);
}

TEST(AnimatedSpriteDraw, AlphaIsMultipliedThenRestored) {
    SurfacePtr white(makeSurface(32, 2, 2));
    gfx::fill32(white.get(), 0xFFFFFF);
    SurfaceSprite* frameSprite = new SurfaceSprite;
    frameSprite->surface = white.get();
    // Without centring, the 2x2 image covers the 2x2 target exactly, so pixel (0, 0) is sure to be
    // drawn.
    frameSprite->centred = false;
    AnimatedSprite animation("a");
    AnimationFrame* f = new AnimationFrame;
    f->sprite = frameSprite;
    animation.addFrame(f);

    SurfacePtr target(makeSurface(32, 2, 2));
    gfx::fill32(target.get(), 0);
    Canvas canvas(target.get());
    animation.draw(canvas);
    // 255 * 255 >> 8 = 254: SDL blends the white frame at 254 over black.
    const Uint32 v = raw32(target.get(), 0, 0) & 0xFF;
    // The range leaves room for SDL's rounding. Staying below 0xFF proves that the animation's
    // alpha took part, since an opaque copy of white would give 0xFF.
    EXPECT_GE(v, 0xFCu);
    EXPECT_LT(v, 0xFFu);
    // The surface may be shared by other sprites, so the alpha set for this draw must not remain
    // on it.
    EXPECT_EQ(white->format->alpha, 255);

    // An alpha frame gets its opacity back too.
    SurfacePtr glow(makeSurface(32, 2, 2, true));
    AlphaSurfaceSprite* alphaFrame = new AlphaSurfaceSprite;
    alphaFrame->setSurface(glow.get());
    alphaFrame->opacity = 200;
    AnimatedSprite second("b");
    AnimationFrame* g = new AnimationFrame;
    g->sprite = alphaFrame;
    second.addFrame(g);
    second.setAlpha(128);
    second.draw(canvas);
    EXPECT_EQ(alphaFrame->opacity, 200);
    // The sprites are deleted while both animations still exist, which relies on an animation not
    // touching its frames' sprites when it is destroyed.
    delete frameSprite;
    delete alphaFrame;
}

TEST(AnimatedSpriteDraw, TurnsAddAndMirrorsCombineOnce) {
    // Each of the six pixels gets its own nonzero value, for example 0x302 at (2, 1), so a turn or
    // mirror moves recognisable values about.
    SurfacePtr image(makeSurface(32, 3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            setRaw32(image.get(), x, y, 0x100 * (x + 1) + y + 1);
    // Draws one frame with the given turns and mirrors and returns the target's nine pixels, so
    // two settings can be compared by what they draw. The 3x3 target has room for the 3x2 image
    // lying or standing.
    auto drawn = [&](int animAngle, int animFlip, int frameAngle, int frameFlip) {
        SurfaceSprite* frame = new SurfaceSprite;
        frame->surface = image.get();
        frame->centred = false;
        frame->setAngle(frameAngle);
        frame->flip = static_cast<Uint8>(frameFlip);
        AnimatedSprite animation("t");
        AnimationFrame* f = new AnimationFrame;
        f->sprite = frame;
        animation.addFrame(f);
        animation.setAngle(animAngle);
        animation.flip = static_cast<Uint8>(animFlip);
        SurfacePtr target(makeSurface(32, 3, 3));
        gfx::fill32(target.get(), 0);
        Canvas canvas(target.get());
        animation.draw(canvas);
        // Drawing combines the animation's values with the frame's, but the frame must come out
        // with its own, or a second draw would add them again.
        EXPECT_EQ(frame->angle, frameAngle);
        EXPECT_EQ(frame->flip, frameFlip);
        std::vector<Uint32> pixels;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                pixels.push_back(raw32(target.get(), x, y));
        delete frame;
        return pixels;
    };
    // 90 and 270 add up to a full turn, the same as none. Mirror bits are joined, not toggled: 1
    // with 1 stays 1 where toggling would cancel it, and 2 with 1 makes 3. The last check shows
    // that a mirror changes the picture at all, so the equalities mean something.
    EXPECT_EQ(drawn(90, 0, 270, 0), drawn(0, 0, 0, 0));
    EXPECT_EQ(drawn(0, 1, 0, 1), drawn(0, 0, 0, 1));
    EXPECT_EQ(drawn(0, 2, 0, 1), drawn(0, 0, 0, 3));
    EXPECT_NE(drawn(0, 1, 0, 0), drawn(0, 0, 0, 0));
}
