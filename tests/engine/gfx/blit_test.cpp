// Pixel access, load-time preparations and the blend blitters, checked
// against per-pixel reference arithmetic written independently here.

#include <cmath>
#include <random>

#include "engine/gfx/blit.h"
#include "graphics_support.h"
#include "tests/support/scratch_folder.h"

using gfx::makeSurface;
using gfx::raw32;
using gfx::setRaw32;

namespace {

// Composite as defined per channel: d + floor((s - d) * a / 256).
Uint32 referenceComposite(Uint32 s, Uint32 d, int opacity) {
    // Source alpha and opacity are first merged into one factor. With both at 255 it is 255 * 255
    // >> 8 = 254, which is why an opaque source doesn't fully replace the target.
    const int a = (static_cast<int>(s >> 24) * opacity) >> 8;
    // A fully transparent target has no colour worth blending with, so the source is taken whole,
    // its alpha included and whatever the opacity.
    if (a == 255 || (d >> 24) == 0)
        return s;
    // The resulting alpha is the larger of the two and is not scaled by the opacity.
    Uint32 out = std::max(s >> 24, d >> 24) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // Floor matters when the source is darker. Black over white gives -255 * 254 / 256 =
        // -253.01, floored to -254, so 1 is left; integer division would cut to -253 and leave 2.
        const int v = dc + static_cast<int>(std::floor((sc - dc) * a / 256.0));
        out |= static_cast<Uint32>(v) << shift;
    }
    return out;
}

// The reference for both blends that add or take away a share of the source. Here the share is
// never negative, so plain integer division already rounds down.
Uint32 referenceAddSub(Uint32 s, Uint32 d, int opacity, bool add) {
    const int f = (static_cast<int>(s >> 24) * opacity) >> 8;
    // The target keeps its own alpha; the source's alpha counts only as strength.
    Uint32 out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        int v = add ? dc + sc * f / 256 : dc - sc * f / 256;
        // Clamped before packing, since a value above 255 or below 0 would spill into the
        // neighbouring channels.
        v = std::min(255, std::max(0, v));
        out |= static_cast<Uint32>(v) << shift;
    }
    return out;
}

// One pixel through a blitter on 1x1 surfaces.
Uint32 blendOne(void (*blit)(SDL_Surface*, const SDL_Rect*, SDL_Surface*, SDL_Rect*, int), Uint32 s,
                Uint32 d, int opacity) {
    SurfacePtr src(makeSurface(32, 1, 1, true));
    SurfacePtr dst(makeSurface(32, 1, 1, true));
    setRaw32(src.get(), 0, 0, s);
    setRaw32(dst.get(), 0, 0, d);
    // Only the position is given. The blitters take the size from the source rectangle, or from
    // the whole surface when that is null, as it is here.
    SDL_Rect at = {0, 0, 0, 0};
    blit(src.get(), nullptr, dst.get(), &at, opacity);
    return raw32(dst.get(), 0, 0);
}

}  // namespace

TEST(PixelAccess, PutThenGetInEveryByteWidth) {
    struct Case {
        int bits;
        Uint32 value;
    } cases[] = {{8, 0xAB}, {16, 0xBEEF}, {24, 0x123456}, {32, 0x89ABCDEF}};
    for (const Case& c : cases) {
        // The 8-bit surface comes from SDL directly with zero masks, which gives a palette
        // surface; the value stored there is an index and not a colour.
        SurfacePtr s(c.bits == 8 ? SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 4, 8, 0, 0, 0, 0)
                                 : makeSurface(c.bits, 5, 4));
        ASSERT_TRUE(s);
        putPixel(s.get(), 3, 2, c.value);
        EXPECT_EQ(getPixel(s.get(), 3, 2), c.value) << c.bits;
        // New surfaces start out zeroed, so a write at a wrong byte offset would show in the left
        // neighbour.
        EXPECT_EQ(getPixel(s.get(), 2, 2), 0u) << c.bits;
    }
    // Three-byte pixels are little-endian whatever the masks say.
    SurfacePtr s24(makeSurface(24, 2, 1));
    putPixel(s24.get(), 1, 0, 0x112233);
    // Pixel 1 starts at byte 3, as each pixel takes three bytes.
    const Uint8* p = static_cast<Uint8*>(s24->pixels) + 3;
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x11);
}

TEST(PixelAccess, PutOutsideWritesNothing) {
    SurfacePtr s(makeSurface(32, 4, 3));
    SDL_FillRect(s.get(), nullptr, 0);
    // One step past each side and two corners. An unchecked write to (4, 0) would land on the
    // start of the next row when rows are 16 bytes, so the whole surface is read back and not just
    // its edge.
    const int outside[][2] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-1, -1}, {4, 3}};
    for (const auto& p : outside)
        putPixel(s.get(), p[0], p[1], 0xFFFFFFFF);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(raw32(s.get(), x, y), 0u) << x << "," << y;
}

TEST(CompositeBlend, PinnedCases) {
    // The last row traced: 0x40 is 64, 64 * 255 >> 8 = 63, and 255 * 63 / 256 = 62.7 gives 0x3E
    // over black. Alpha is the larger of 0x40 and 0xF0. In the opacity 0 row over a visible target
    // the factor is 0, so the colour stays while alpha still rises to 0xC0.
    struct Case {
        const char* what;
        Uint32 s, d;
        int opacity;
        Uint32 expected;
    } cases[] = {
        {"white over black stops at 253", 0xFFFFFFFF, 0xFF000000, 255, 0xFFFDFDFD},
        {"transparent target takes the source", 0xFFFFFFFF, 0x00000000, 255, 0xFFFFFFFF},
        {"transparent target takes it at opacity 0", 0x80123456, 0x00ABCDEF, 0, 0x80123456},
        {"opacity 0 keeps colour, raises alpha", 0xC0FFFFFF, 0x80102030, 0, 0xC0102030},
        {"rounds toward minus infinity", 0xFF000000, 0xFFFFFFFF, 255, 0xFF010101},
        {"alpha is the larger of the two", 0x40FFFFFF, 0xF0000000, 255, 0xF03E3E3E},
    };
    for (const Case& c : cases) {
        // The blitter and the reference are both held to the same fixed values, so the reference
        // can then stand for the expected result in the random tests below.
        EXPECT_EQ(blendOne(blitComposite, c.s, c.d, c.opacity), c.expected) << c.what;
        EXPECT_EQ(referenceComposite(c.s, c.d, c.opacity), c.expected) << c.what;
    }
}

TEST(AdditiveAndSubtractiveBlend, PinnedCases) {
    // The saturating row traced: 192 * 254 / 256 = 190, and 128 + 190 = 318 is cut to 255.
    // Subtracting the same 190 from 64 stops at 0. White less white leaves 2, because the share
    // taken is 253. In each row the target's alpha comes through unchanged.
    struct Case {
        const char* what;
        bool additive;
        Uint32 s, d;
        int opacity;
        Uint32 expected;
    } cases[] = {
        {"white onto black", true, 0xFFFFFFFF, 0x00000000, 255, 0x00FDFDFD},
        {"transparent source adds nothing", true, 0x00FFFFFF, 0x11223344, 128, 0x11223344},
        {"additive saturates", true, 0xFFC0C0C0, 0x7F808080, 255, 0x7FFFFFFF},
        {"subtractive stops at 0", false, 0xFFC0C0C0, 0x7F404040, 255, 0x7F000000},
        {"subtractive of white from white", false, 0xFFFFFFFF, 0xFFFFFFFF, 255, 0xFF020202},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blendOne(c.additive ? blitAdditive : blitSubtractive, c.s, c.d, c.opacity),
                  c.expected)
            << c.what;
        EXPECT_EQ(referenceAddSub(c.s, c.d, c.opacity, c.additive), c.expected) << c.what;
    }
}

TEST(CompositeBlend, SixteenBitTargetDrawsNothingButAdditiveDoes) {
    SurfacePtr src(makeSurface(32, 2, 2, true));
    gfx::fill32(src.get(), 0xFF808080);
    SurfacePtr dst(makeSurface(16, 2, 2));
    SDL_FillRect(dst.get(), nullptr, 0);
    SDL_Rect at = {0, 0, 0, 0};
    // Compositing does nothing on a 16-bit target and reports an empty area, whereas the additive
    // blend has a path for other formats and reports the width it drew.
    blitComposite(src.get(), nullptr, dst.get(), &at, 255);
    EXPECT_EQ(getPixel(dst.get(), 1, 1), 0u);
    EXPECT_EQ(at.w, 0);

    // The blitters write the drawn size into this rectangle, so it is set afresh before the next
    // call.
    at = {0, 0, 0, 0};
    blitAdditive(src.get(), nullptr, dst.get(), &at, 255);
    // 128 * 254 >> 8 = 127 per channel: 5, 6 and 5 bits of it.
    EXPECT_EQ(getPixel(dst.get(), 1, 1), (127u >> 3 << 11) | (127u >> 2 << 5) | (127u >> 3));
    EXPECT_EQ(at.w, 2);
}

TEST(BlendClipping, NegativeSourceWrapsAndIsCut) {
    SurfacePtr src(makeSurface(32, 64, 8, true));
    SurfacePtr dst(makeSurface(32, 100, 100, true));
    BlendBlit b;
    SDL_Rect s = {-10, 0, 20, 8};
    SDL_Rect d = {0, 0, 0, 0};
    // A source x of -10 wraps by the image width of 64 to column 54. From there just 10 of the 20
    // columns asked for remain, and the rest is cut off rather than wrapped round again.
    ASSERT_TRUE(setupBlendBlit(b, src.get(), &s, dst.get(), &d));
    EXPECT_EQ(b.src, static_cast<Uint8*>(src->pixels) + 54 * 4);
    EXPECT_EQ(b.width, 10);
    EXPECT_EQ(d.w, 10);
    // The skip leads from the end of one drawn row to the start of the next: the pitch less 10
    // pixels of 4 bytes.
    EXPECT_EQ(b.srcSkip, src->pitch - 40);
}

TEST(BlendClipping, DestinationEdges) {
    // The width is what remains inside the target and srcX is the first source column used. For
    // the image of 100 at -10, 90 columns reach past the left edge, 64 of them fit, and drawing
    // starts at source column 10. Touching an edge from outside leaves width 0, which counts as
    // nothing to draw.
    struct Case {
        const char* what;
        int srcW, dstW, x;
        bool draws;
        int width, srcX;
    } cases[] = {
        {"left edge cut", 64, 64, -10, true, 54, 10},
        {"right edge cut", 64, 64, 20, true, 44, 0},
        {"wider than the target at a negative x: both edges", 100, 64, -10, true, 64, 10},
        {"exactly at the right edge", 8, 64, 64, false, 0, 0},
        {"beyond the right edge", 8, 64, 65, false, 0, 0},
        {"wholly left of the target", 8, 64, -8, false, 0, 0},
    };
    for (const Case& c : cases) {
        SurfacePtr src(makeSurface(32, c.srcW, 4, true));
        gfx::fill32(src.get(), 0xFFFFFFFF);
        SurfacePtr dst(makeSurface(32, c.dstW, 4, true));
        gfx::fill32(dst.get(), 0);
        BlendBlit b;
        SDL_Rect d = {static_cast<Sint16>(c.x), 0, 0, 0};
        EXPECT_EQ(setupBlendBlit(b, src.get(), nullptr, dst.get(), &d), c.draws) << c.what;
        if (c.draws) {
            EXPECT_EQ(b.width, c.width) << c.what;
            EXPECT_EQ(b.src, static_cast<Uint8*>(src->pixels) + c.srcX * 4) << c.what;
        }
        // The blit itself must stay inside the target (ASan watches).
        SDL_Rect d2 = {static_cast<Sint16>(c.x), 0, 0, 0};
        blitComposite(src.get(), nullptr, dst.get(), &d2, 255);
        // Opaque white on a fully transparent target is copied whole, so each pixel that was drawn
        // is nonzero. Counting them in row 0 gives the width the blit really covered.
        int covered = 0;
        for (int x = 0; x < c.dstW; ++x)
            covered += raw32(dst.get(), x, 0) != 0;
        EXPECT_EQ(covered, c.draws ? c.width : 0) << c.what;
    }
}

TEST(BlendClipping, EmptyImagesAndRectanglesDrawNothing) {
    // An image with no columns gives the wrap nothing to wrap into, so it has to be refused before
    // that step.
    SurfacePtr empty(makeSurface(32, 0, 0, true));
    SurfacePtr src(makeSurface(32, 8, 8, true));
    SurfacePtr dst(makeSurface(32, 8, 8, true));
    BlendBlit b;
    SDL_Rect d = {0, 0, 0, 0};
    EXPECT_FALSE(setupBlendBlit(b, empty.get(), nullptr, dst.get(), &d));
    // The x of -3 could be wrapped to 5, but a width of 0 still means nothing to draw.
    SDL_Rect zeroWide = {-3, 0, 0, 8};
    d = {0, 0, 0, 0};
    EXPECT_FALSE(setupBlendBlit(b, src.get(), &zeroWide, dst.get(), &d));
    SDL_Rect far = {21, 0, 4, 4};  // wraps to 5, cut to 3
    d = {0, 0, 0, 0};
    ASSERT_TRUE(setupBlendBlit(b, src.get(), &far, dst.get(), &d));
    EXPECT_EQ(b.src, static_cast<Uint8*>(src->pixels) + 5 * 4);
    EXPECT_EQ(b.width, 3);
}

// The inner loops run four pixels at a time with a remainder; every width
// from 1 to 9 must give what pixel-by-pixel arithmetic gives.
TEST(BlendLoops, EveryWidthMatchesThePerPixelReference) {
    std::mt19937 rng(12345);
    // Alphas come from a short list of ends and middles, so fully transparent and fully opaque
    // pixels turn up often. Evenly random alphas would rarely reach those special cases.
    const Uint32 alphas[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    auto randomPixel = [&]() { return (alphas[rng() % 6] << 24) | (rng() & 0xFFFFFF); };
    struct Kind {
        const char* name;
        void (*blit)(SDL_Surface*, const SDL_Rect*, SDL_Surface*, SDL_Rect*, int);
        int which;  // 0 composite, 1 additive, 2 subtractive
    } kinds[] = {{"composite", blitComposite, 0},
                 {"additive", blitAdditive, 1},
                 {"subtractive", blitSubtractive, 2}};
    for (const Kind& k : kinds)
        for (int width = 1; width <= 9; ++width)
            for (int opacity : {0, 77, 128, 255}) {
                // The surfaces are wider than the blit: one spare column on the left and two on
                // the right in the source, two and three in the target. A loop that runs too far
                // or starts at the wrong place then changes a pixel that is checked.
                SurfacePtr src(makeSurface(32, width + 3, 3, true));
                SurfacePtr dst(makeSurface(32, width + 5, 3, true));
                for (int y = 0; y < 3; ++y) {
                    for (int x = 0; x < src->w; ++x)
                        setRaw32(src.get(), x, y, randomPixel());
                    for (int x = 0; x < dst->w; ++x)
                        setRaw32(dst.get(), x, y, randomPixel());
                }
                // The blit overwrites its target, so the old pixels are kept for the reference
                // arithmetic and for proving that those outside the area did not change.
                std::vector<Uint32> before;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < dst->w; ++x)
                        before.push_back(raw32(dst.get(), x, y));
                SDL_Rect s = {1, 0, static_cast<Uint16>(width), 3};
                SDL_Rect d = {2, 0, 0, 0};
                k.blit(src.get(), &s, dst.get(), &d, opacity);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < dst->w; ++x) {
                        const Uint32 old = before[y * dst->w + x];
                        Uint32 expected = old;
                        // Columns 2 to 1 + width were drawn; all others must equal their old
                        // value. Target column 2 matches source column 1, hence the x - 1 below.
                        if (x >= 2 && x < 2 + width) {
                            const Uint32 sp = raw32(src.get(), x - 1, y);
                            expected = k.which == 0
                                           ? referenceComposite(sp, old, opacity)
                                           : referenceAddSub(sp, old, opacity, k.which == 1);
                        }
                        ASSERT_EQ(raw32(dst.get(), x, y), expected)
                            << k.name << " width " << width << " opacity " << opacity << " at " << x
                            << "," << y;
                    }
            }
}

// The general path decodes each format: 24- and 16-bit targets, widths 1-9.
TEST(BlendLoops, GeneralPathMatchesDecodedArithmetic) {
    std::mt19937 rng(777);
    for (int bits : {16, 24})
        for (bool additive : {true, false})
            for (int width = 1; width <= 9; ++width) {
                SurfacePtr src(makeSurface(32, width, 1, true));
                SurfacePtr dst(makeSurface(bits, width, 1));
                std::vector<Uint32> old(width);
                for (int x = 0; x < width; ++x) {
                    setRaw32(src.get(), x, 0, static_cast<Uint32>(rng()));
                    // Cut to the bits the target can store, otherwise the kept value would differ
                    // from what is really in the surface.
                    old[x] = static_cast<Uint32>(rng()) & (bits == 16 ? 0xFFFF : 0xFFFFFF);
                    putPixel(dst.get(), x, 0, old[x]);
                }
                SDL_Rect d = {0, 0, 0, 0};
                (additive ? blitAdditive : blitSubtractive)(src.get(), nullptr, dst.get(), &d, 200);
                const SDL_PixelFormat* f = dst->format;
                for (int x = 0; x < width; ++x) {
                    const Uint32 s = raw32(src.get(), x, 0);
                    // Even an opaque source is not added at the full 200: 200 * 255 >> 8 = 199.
                    const int fac = (200 * static_cast<int>(s >> 24)) >> 8;
                    const Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
                    const int shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
                    const int losses[3] = {f->Rloss, f->Gloss, f->Bloss};
                    const int srcChannel[3] = {static_cast<int>((s >> 16) & 0xFF),
                                               static_cast<int>((s >> 8) & 0xFF),
                                               static_cast<int>(s & 0xFF)};
                    Uint32 expected = 0;
                    for (int c = 0; c < 3; ++c) {
                        // The channel is widened to eight bits by shifting, with zeros in the low
                        // bits. A full five-bit channel of 31 therefore reads as 248, not 255.
                        const int dc =
                            static_cast<int>(((old[x] & masks[c]) >> shifts[c]) << losses[c]);
                        const int delta = srcChannel[c] * fac / 256;
                        const int v =
                            additive ? std::min(255, dc + delta) : std::max(0, dc - delta);
                        // Packing drops the low bits again, so small changes can vanish: adding 7
                        // to a five-bit channel at 0 gives 7 >> 3 = 0. The sum has to be limited
                        // first, or it would run into the next channel.
                        expected |= (static_cast<Uint32>(v) >> losses[c]) << shifts[c];
                    }
                    ASSERT_EQ(getPixel(dst.get(), x, 0), expected)
                        << bits << " bits, width " << width << " x " << x;
                }
            }
}

TEST(TintSurface, FactorsSaturateAndSkipTheKey) {
    // Results are cut at 255 and otherwise truncated: 2 * 0x80 = 256 becomes 0xFF, and 0.5 * 255 =
    // 127.5 becomes 0x7F. The last row scales alpha alone.
    struct Case {
        float r, g, b, a;
        Uint32 pixel, expected;
    } cases[] = {
        {2, 2, 2, 1, 0xFF8040C0, 0xFFFF80FF},    {0, 1, 1, 1, 0xFF8040C0, 0xFF0040C0},
        {0.5f, 1, 1, 1, 0xFFFF40C0, 0xFF7F40C0}, {1, 1, 1, 1, 0x80123456, 0x80123456},
        {1, 1, 1, 0.5f, 0x80123456, 0x40123456},
    };
    for (const Case& c : cases) {
        SurfacePtr s(makeSurface(32, 2, 1, true));
        setRaw32(s.get(), 0, 0, c.pixel);
        // The second pixel holds exactly the key value, alpha included. Tinting it would stop it
        // matching the key.
        setRaw32(s.get(), 1, 0, 0xFFFF00FF);
        tintSurface(s.get(), c.r, c.g, c.b, c.a, 0xFFFF00FF);
        EXPECT_EQ(raw32(s.get(), 0, 0), c.expected) << std::hex << c.pixel;
        EXPECT_EQ(raw32(s.get(), 1, 0), 0xFFFF00FFu) << "the key pixel is left alone";
    }
}

TEST(ScaleSurface, SizesTruncateAndEmptyResultsAreRefused) {
    // 33 * 0.5 = 16.5 gives 16, and 5 * 0.1 = 0.5 gives 0. One side of length 0 is enough to
    // refuse the whole result, so an expected width of 0 here stands for a null return.
    struct Case {
        int w, h;
        float fx, fy;
        int ew, eh;
    } cases[] = {{33, 33, 0.5f, 0.5f, 16, 16},
                 {10, 7, 2.0f, 1.0f, 20, 7},
                 {5, 5, 0.1f, 1.0f, 0, 0},
                 {5, 5, 1.0f, 0.0f, 0, 0}};
    for (int bits : {16, 24, 32})
        for (const Case& c : cases) {
            SurfacePtr s(makeSurface(bits, c.w, c.h));
            SurfacePtr scaled(scaleSurface(s.get(), c.fx, c.fy));
            if (c.ew == 0) {
                EXPECT_FALSE(scaled) << bits;
                continue;
            }
            ASSERT_TRUE(scaled);
            EXPECT_EQ(scaled->w, c.ew);
            EXPECT_EQ(scaled->h, c.eh);
            // The scaled copy keeps the depth of its source.
            EXPECT_EQ(scaled->format->BitsPerPixel, bits);
        }
    // Content: doubling the width repeats each column.
    SurfacePtr s(makeSurface(32, 2, 1));
    setRaw32(s.get(), 0, 0, 0x111111);
    setRaw32(s.get(), 1, 0, 0x222222);
    SurfacePtr wide(scaleSurface(s.get(), 2.0f, 1.0f));
    EXPECT_EQ(raw32(wide.get(), 0, 0), 0x111111u);
    EXPECT_EQ(raw32(wide.get(), 1, 0), 0x111111u);
    EXPECT_EQ(raw32(wide.get(), 2, 0), 0x222222u);
    EXPECT_EQ(raw32(wide.get(), 3, 0), 0x222222u);
}

TEST(GrayscaleSurface, WeightsAndKey) {
    ASSERT_TRUE(gfx::ensureVideo());
    SurfacePtr s(makeSurface(32, 6, 1));
    const Uint32 in[6] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x646464, 0xFF00FF};
    // White comes out as 254, which is the sum of the pure channels 76, 150 and 28, and not as
    // 255. The -1 marks the key pixel, which must keep its colour.
    const int grey[6] = {254, 76, 150, 28, 99, -1};
    for (int x = 0; x < 6; ++x)
        setRaw32(s.get(), x, 0, in[x]);
    // The key is mapped through the surface's own format, so that it equals the stored pixel
    // value.
    const Uint32 key = SDL_MapRGB(s->format, 255, 0, 255);
    SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY, key);
    SurfacePtr g(grayscaleSurface(s.get(), key));
    ASSERT_TRUE(g);
    for (int x = 0; x < 6; ++x) {
        Uint8 r, gg, b;
        // Read through the copy's own format, so the check doesn't depend on how the copy lays out
        // its channels.
        SDL_GetRGB(getPixel(g.get(), x, 0), g->format, &r, &gg, &b);
        if (grey[x] < 0) {
            EXPECT_EQ(r, 255);
            EXPECT_EQ(gg, 0);
            EXPECT_EQ(b, 255);
        } else {
            EXPECT_EQ(r, grey[x]) << x;
            EXPECT_EQ(gg, grey[x]) << x;
            EXPECT_EQ(b, grey[x]) << x;
        }
    }
    // The copy must carry the colour key on, or its key pixels would be drawn as visible colour.
    EXPECT_TRUE(g->flags & SDL_SRCCOLORKEY);

    // With per-pixel alpha the copy keeps each pixel's alpha.
    SurfacePtr a(makeSurface(32, 1, 1, true));
    setRaw32(a.get(), 0, 0, 0x40FF0000);
    SurfacePtr ga(grayscaleSurface(a.get(), 0));
    ASSERT_TRUE(ga);
    Uint8 r, gg, b, al;
    SDL_GetRGBA(getPixel(ga.get(), 0, 0), ga->format, &r, &gg, &b, &al);
    EXPECT_EQ(r, 76);
    EXPECT_EQ(al, 0x40);
}

TEST(SavePNG, FailureGoesToTheLog) {
    // Captures what is logged, which is the means by which this test sees a failed save.
    gfx::RecordingApp app;
    testsupport::ScratchFolder dir{"graphics"};
    SurfacePtr s(makeSurface(32, 4, 4, true));
    gfx::fill32(s.get(), 0xFF336699);
    const std::string good = dir.file("ok.png");
    savePNG(s.get(), good.c_str());
    EXPECT_TRUE(std::filesystem::exists(good));
    EXPECT_EQ(app.logged, "");

    // The folder is never created, so the file can't be opened for writing. The save must return
    // normally and log one line with the full path.
    const std::string bad = dir.file("missing-folder/x.png");
    savePNG(s.get(), bad.c_str());
    EXPECT_EQ(app.logged, "Failed to save PNG: " + bad + ": Write Failed\n");
}

TEST(DrawOffset, AddsAndRemoves) {
    // The offset is global and may not be zero here, so the checks are relative to its value at
    // the start. The opposite call at the end also puts it back for other tests.
    const DrawOffset before = drawOffset;
    addDrawOffset(5, -7);
    EXPECT_EQ(drawOffset.x, before.x + 5);
    EXPECT_EQ(drawOffset.y, before.y - 7);
    addDrawOffset(-5, 7);
    EXPECT_EQ(drawOffset.x, before.x);
    EXPECT_EQ(drawOffset.y, before.y);
}

// Opacities outside 0..255 (a configuration can give any number) act as the
// nearest end, the same on the four-pixel and the single-pixel paths.
TEST(BlendLoops, OpacityOutsideTheRangeIsClamped) {
    std::mt19937 rng(99);
    void (*blits[])(SDL_Surface*, const SDL_Rect*, SDL_Surface*, SDL_Rect*, int) = {
        blitComposite, blitAdditive, blitSubtractive};
    // 256 is the closest value above the range and would show without clamping: 255 * 256 >> 8 =
    // 255, where the clamped opacity gives 254.
    const std::pair<int, int> cases[] = {{300, 255}, {256, 255}, {100000, 255}, {-5, 0}};
    for (auto blit : blits)
        for (const auto& c : cases) {
            // Seven pixels make one group of four and three single ones, so both paths run in the
            // same blit.
            SurfacePtr src(makeSurface(32, 7, 1, true));
            SurfacePtr a(makeSurface(32, 7, 1, true));
            SurfacePtr b(makeSurface(32, 7, 1, true));
            for (int x = 0; x < 7; ++x) {
                setRaw32(src.get(), x, 0, static_cast<Uint32>(rng()) | 0xFF000000u);
                // The target alpha is at least 1, because compositing onto a fully transparent
                // pixel ignores the opacity and would hide a difference. Both targets get the same
                // pixel, so just the opacity differs.
                const Uint32 d = static_cast<Uint32>(rng()) | 0x01000000u;
                setRaw32(a.get(), x, 0, d);
                setRaw32(b.get(), x, 0, d);
            }
            SDL_Rect at = {0, 0, 0, 0};
            blit(src.get(), nullptr, a.get(), &at, c.first);
            at = {0, 0, 0, 0};
            blit(src.get(), nullptr, b.get(), &at, c.second);
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(raw32(a.get(), x, 0), raw32(b.get(), x, 0)) << c.first << " at " << x;
        }
}
