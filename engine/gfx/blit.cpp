/*
 * Edits and blends SDL surfaces by direct pixel access. The three blend blitters all go through
 * blendWith, which rejects unsuitable formats, locks both surfaces, has setupBlendBlit clip the
 * request into a BlendBlit, and hands that to a row walker with the opacity held to 0..255. Pairs
 * of 32-bit surfaces use packed integer kernels, four pixels at a time where SSE2 is available;
 * add and subtract on other depths decode and re-encode each pixel. Tinting and greying instead
 * visit the surface through forEachUnkeyedPixel, which holds one lock for the whole walk. The
 * global draw offset is kept here too, but no blitter here applies it.
 */
#include "engine/gfx/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/files/error_box.h"
#include "engine/files/image_codec.h"
#include "engine/gfx/screen_host.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

DrawOffset drawOffset;

// The change is relative, so a caller undoes its own shift by passing the same values negated, and
// nested shifts add up.
void addDrawOffset(int dx, int dy) {
    drawOffset.x += dx;
    drawOffset.y += dy;
}

// locked_ is true only when SDL asked for a lock and granted it, so the destructor never unlocks a
// surface this object did not lock. A null surface is accepted and does nothing.
SurfaceLock::SurfaceLock(SDL_Surface* surface)
    : surface_(surface),
      locked_(surface && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0) {}

SurfaceLock::~SurfaceLock() {
    if (locked_)
        SDL_UnlockSurface(surface_);
}

namespace {

// Rows are pitch bytes apart, which can be more than width times pixel size. With 4 bytes per
// pixel and a pitch of 64, (3, 2) lies 2 * 64 + 3 * 4 = 140 bytes past the start of the pixels.
inline Uint8* pixelAddress(SDL_Surface* surface, int x, int y) {
    return static_cast<Uint8*>(surface->pixels) + surface->offset + y * surface->pitch +
           x * surface->format->BytesPerPixel;
}

inline Uint32 readPixel(const Uint8* p, int bytes) {
    switch (bytes) {
        case 1:
            return *p;
        case 2: {
            // Copying through memcpy avoids reading a Uint16 through a pointer that may be
            // misaligned or of another type.
            Uint16 v;
            std::memcpy(&v, p, 2);
            return v;
        }
        // Three-byte pixels are put together lowest byte first; writePixel takes them apart in the
        // same order, so a value survives a read and a write.
        case 3:
            return static_cast<Uint32>(p[0]) | (static_cast<Uint32>(p[1]) << 8) |
                   (static_cast<Uint32>(p[2]) << 16);
        case 4: {
            Uint32 v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default:
            return 0;
    }
}

inline void writePixel(Uint8* p, int bytes, Uint32 value) {
    switch (bytes) {
        case 1:
            *p = static_cast<Uint8>(value);
            break;
        case 2: {
            const Uint16 v = static_cast<Uint16>(value);
            std::memcpy(p, &v, 2);
            break;
        }
        case 3:
            p[0] = static_cast<Uint8>(value);
            p[1] = static_cast<Uint8>(value >> 8);
            p[2] = static_cast<Uint8>(value >> 16);
            break;
        case 4:
            std::memcpy(p, &value, 4);
            break;
        default:
            break;
    }
}

// Calls fn(x, y, raw) for every pixel whose raw value is not the key.
template <typename Fn>
void forEachUnkeyedPixel(SDL_Surface* surface, Uint32 key, Fn fn) {
    // getPixel and putPixel do not lock, so the lock has to span the whole walk. The raw value is
    // read before fn runs, which lets fn overwrite the pixel it was given.
    SurfaceLock lock(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            // The comparison covers the complete raw value, alpha bits included, so the key must
            // be in this surface's own format.
            const Uint32 raw = getPixel(surface, x, y);
            if (raw != key)
                fn(x, y, raw);
        }
}

// The limit is tested while the value is still a float: 200 * 1.5 gives 300 and returns 255, while
// 200 * 0.5 returns 100. Fractions are cut off.
inline int clampFactor(Uint8 channel, float factor) {
    const float v = static_cast<float>(channel) * factor;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

// ---- 32-bit blend kernels: alpha in bits 24-31, colours in the lower bytes.

inline Uint32 compositePixel(Uint32 s, Uint32 d, Uint32 opacity) {
    // The effective alpha is source alpha times opacity over 256. Source alpha 128 at opacity 255
    // gives 32640 >> 8 = 127, so a source channel of 200 over 100 becomes (200 * 127 + 100 * 129)
    // >> 8 = 149.
    const Uint32 a = ((s >> 24) * opacity) >> 8;
    if (a == 255 || (d >> 24) == 0)
        return s;
    // d + floor((s - d) * a / 256) equals floor((s * a + d * (256 - a)) / 256),
    // whose terms never go negative, so two channels share one word.
    const Uint32 ia = 256 - a;
    // The two channels sit 16 bits apart, and each weighted sum is at most 255 * 256 = 65280, so
    // the lower one cannot carry into the upper. The final mask removes the fraction bits the
    // upper channel shifts down.
    const Uint32 rb = (((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
    const Uint32 g = (((s & 0x0000FF00u) * a + (d & 0x0000FF00u) * ia) >> 8) & 0x0000FF00u;
    const Uint32 sa = s & 0xFF000000u;
    const Uint32 da = d & 0xFF000000u;
    // Alpha is not blended: the larger of the two stays, so drawing over an opaque pixel leaves it
    // opaque.
    return rb | g | (sa > da ? sa : da);
}

// Returns the colour bytes with a zero alpha byte. The factor must not exceed 256, or the products
// would spill into the neighbouring channel.
inline Uint32 scaledColour(Uint32 s, Uint32 factor) {
    const Uint32 rb = (((s & 0x00FF00FFu) * factor) >> 8) & 0x00FF00FFu;
    const Uint32 g = (((s & 0x0000FF00u) * factor) >> 8) & 0x0000FF00u;
    return rb | g;
}

// The destination keeps its own alpha and each colour stops at 255. A source channel of 200 with
// alpha and opacity both 255 has factor 254 and adds 198; on a destination of 100 the sum of 298
// is stored as 255.
inline Uint32 additivePixel(Uint32 s, Uint32 d, Uint32 opacity) {
    const Uint32 f = ((s >> 24) * opacity) >> 8;
    const Uint32 add = scaledColour(s, f);
    Uint32 out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const Uint32 v = ((d >> shift) & 0xFF) + ((add >> shift) & 0xFF);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

inline Uint32 subtractivePixel(Uint32 s, Uint32 d, Uint32 opacity) {
    const Uint32 f = ((s >> 24) * opacity) >> 8;
    const Uint32 sub = scaledColour(s, f);
    Uint32 out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        // The difference is taken in signed ints so that 10 - 30 is seen as negative and stored as
        // 0; unsigned arithmetic would wrap to a huge value.
        const int v =
            static_cast<int>((d >> shift) & 0xFF) - static_cast<int>((sub >> shift) & 0xFF);
        out |= static_cast<Uint32>(v < 0 ? 0 : v) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Four pixels at once; the same integer arithmetic as the one-pixel kernels.

// Each pixel's 32-bit lane value spread over the four 16-bit lanes of that
// pixel: low half for pixels 0-1, high half for pixels 2-3.
inline void spreadPerPixel(__m128i lanes, __m128i& lo, __m128i& hi) {
    // For lanes a b c d, the pack gives a b c d a b c d, the first unpack a a b b c c d d, and the
    // last two a a a a b b b b and c c c c d d d d. The signed pack leaves the values unchanged
    // because they are at most 255.
    const __m128i w = _mm_packs_epi32(lanes, lanes);
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    lo = _mm_unpacklo_epi32(pairs, pairs);
    hi = _mm_unpackhi_epi32(pairs, pairs);
}

// A 16-bit multiply is enough: both factors fit in 8 bits with zeros above them, so the product is
// at most 65025 and stays in the low half of its 32-bit lane.
inline __m128i alphaTimesOpacity(__m128i s, __m128i opacity) {
    return _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), opacity), 8);
}

// Lanes cannot branch separately, so both outcomes of compositePixel are computed for all four
// pixels and a mask chooses between them at the end. A change to one of the two versions must be
// made in the other, or the last pixels of a row will differ from the rest.
struct CompositeQuad {
    __m128i opacity;
    explicit CompositeQuad(int o) : opacity(_mm_set1_epi32(o)) {}
    __m128i operator()(__m128i s, __m128i d) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = alphaTimesOpacity(s, opacity);
        // The comparisons give all ones or all zeros per pixel, marking where the source pixel is
        // taken whole.
        const __m128i takeSource = _mm_or_si128(_mm_cmpeq_epi32(a, _mm_set1_epi32(255)),
                                                _mm_cmpeq_epi32(_mm_srli_epi32(d, 24), zero));
        __m128i aLo, aHi;
        spreadPerPixel(a, aLo, aHi);
        const __m128i c256 = _mm_set1_epi16(256);
        const __m128i iaLo = _mm_sub_epi16(c256, aLo);
        const __m128i iaHi = _mm_sub_epi16(c256, aHi);
        // The sums reach 65280, which sets the top bit of a 16-bit lane, so the shift must be the
        // logical one; an arithmetic shift would treat them as negative.
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLo),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), iaLo)),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHi),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), iaHi)),
                           8);
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        // The maximum is taken for every byte, but the mask keeps just the alpha byte of it; the
        // colours come from the packed blend.
        const __m128i blended = _mm_or_si128(_mm_andnot_si128(alphaMask, _mm_packus_epi16(lo, hi)),
                                             _mm_and_si128(alphaMask, _mm_max_epu8(s, d)));
        return _mm_or_si128(_mm_and_si128(takeSource, s), _mm_andnot_si128(takeSource, blended));
    }
};

// The colour bytes of s scaled by (source alpha * opacity) >> 8; alpha byte 0.
inline __m128i scaledColourQuad(__m128i s, __m128i opacity) {
    const __m128i zero = _mm_setzero_si128();
    __m128i fLo, fHi;
    spreadPerPixel(alphaTimesOpacity(s, opacity), fLo, fHi);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), fLo), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), fHi), 8);
    // Clearing the alpha byte is what lets the add and subtract below work on whole pixels and
    // still leave the destination's alpha as it was.
    return _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
}

// The saturating byte add stops each channel at 255, matching the clamp in additivePixel.
struct AdditiveQuad {
    __m128i opacity;
    explicit AdditiveQuad(int o) : opacity(_mm_set1_epi32(o)) {}
    __m128i operator()(__m128i s, __m128i d) const {
        return _mm_adds_epu8(d, scaledColourQuad(s, opacity));
    }
};

// The saturating byte subtract stops at 0, as subtractivePixel does.
struct SubtractiveQuad {
    __m128i opacity;
    explicit SubtractiveQuad(int o) : opacity(_mm_set1_epi32(o)) {}
    __m128i operator()(__m128i s, __m128i d) const {
        return _mm_subs_epu8(d, scaledColourQuad(s, opacity));
    }
};
#endif

// Walks a prepared 32-bit blit four pixels at a time, then the remainder.
template <typename PixelFn, typename QuadFn>
void runBlit32(const BlendBlit& b, Uint32 opacity, PixelFn pixel, const QuadFn& quad) {
    Uint8* src = b.src;
    Uint8* dst = b.dst;
    for (int row = 0; row < b.height; ++row) {
        Uint32* s = reinterpret_cast<Uint32*>(src);
        Uint32* d = reinterpret_cast<Uint32*>(dst);
        int n = b.width;
        for (; n >= 4; n -= 4, s += 4, d += 4) {
#if defined(__SSE2__)
            // Unaligned loads and stores are needed because clipping can start a row at any pixel,
            // not just on a 16-byte boundary.
            const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), quad(vs, vd));
#else
            (void)quad;
            d[0] = pixel(s[0], d[0], opacity);
            d[1] = pixel(s[1], d[1], opacity);
            d[2] = pixel(s[2], d[2], opacity);
            d[3] = pixel(s[3], d[3], opacity);
#endif
        }
        // s and d already stand past the groups of four, so the one to three pixels left are
        // indexed from there. With n = 3 the cases fall through and handle pixels 2, 1 and 0.
        switch (n) {
            case 3:
                d[2] = pixel(s[2], d[2], opacity);
                [[fallthrough]];
            case 2:
                d[1] = pixel(s[1], d[1], opacity);
                [[fallthrough]];
            case 1:
                d[0] = pixel(s[0], d[0], opacity);
                break;
            default:
                break;
        }
        // src and dst stay at the row's start while s and d move, so this step adds up to one full
        // pitch. With a pitch of 256 and 10 pixels drawn, the skip is 216 and 40 + 216 = 256.
        src += b.width * 4 + b.srcSkip;
        dst += b.width * 4 + b.dstSkip;
    }
}

#if !defined(__SSE2__)
// Stands in for the quad types in builds without SSE2, so the calls to runBlit32 read the same;
// the walker then ignores it and uses the one-pixel kernel throughout.
struct NoQuad {
    explicit NoQuad(int) {}
};
using CompositeQuad = NoQuad;
using AdditiveQuad = NoQuad;
using SubtractiveQuad = NoQuad;
#endif

// ---- General path for 2 to 4 bytes per pixel, decoding each format.

struct Channels {
    // Ints rather than bytes, so a sum can pass 255 or a difference drop below 0 before it is
    // clamped.
    int r, g, b, a;
};

// Widens each channel to the 0..255 scale by shifting, without filling the low bits: a 5-bit 31
// becomes 31 << 3 = 248, not 255. A format without an alpha mask counts as opaque.
inline Channels decode(Uint32 pixel, const SDL_PixelFormat* f) {
    Channels c;
    c.r = static_cast<int>(((pixel & f->Rmask) >> f->Rshift) << f->Rloss);
    c.g = static_cast<int>(((pixel & f->Gmask) >> f->Gshift) << f->Gloss);
    c.b = static_cast<int>(((pixel & f->Bmask) >> f->Bshift) << f->Bloss);
    c.a = f->Amask ? static_cast<int>(((pixel & f->Amask) >> f->Ashift) << f->Aloss) : 255;
    return c;
}

// The reverse of decode. Channels must already lie in 0..255, since a larger value would run into
// its neighbour's bits. The low bits that do not fit are dropped, and masking with Amask leaves no
// alpha bits in a format that has none.
inline Uint32 encode(const Channels& c, const SDL_PixelFormat* f) {
    return ((static_cast<Uint32>(c.r) >> f->Rloss) << f->Rshift) |
           ((static_cast<Uint32>(c.g) >> f->Gloss) << f->Gshift) |
           ((static_cast<Uint32>(c.b) >> f->Bloss) << f->Bshift) |
           (((static_cast<Uint32>(c.a) >> f->Aloss) << f->Ashift) & f->Amask);
}

// Only r, g and b of the destination change; its alpha goes back as read. An opaque 5-bit red of
// 248 at opacity 255 has factor 254 and adds 246; on a destination red of 8 that makes 254, stored
// as 31.
template <bool Additive>
inline void generalPixel(const Uint8* s, int sBytes, const SDL_PixelFormat* sf, Uint8* d,
                         int dBytes, const SDL_PixelFormat* df, int opacity) {
    const Channels sc = decode(readPixel(s, sBytes), sf);
    Channels dc = decode(readPixel(d, dBytes), df);
    const int f = (opacity * sc.a) >> 8;
    if (Additive) {
        dc.r = std::min(255, dc.r + ((sc.r * f) >> 8));
        dc.g = std::min(255, dc.g + ((sc.g * f) >> 8));
        dc.b = std::min(255, dc.b + ((sc.b * f) >> 8));
    } else {
        dc.r = std::max(0, dc.r - ((sc.r * f) >> 8));
        dc.g = std::max(0, dc.g - ((sc.g * f) >> 8));
        dc.b = std::max(0, dc.b - ((sc.b * f) >> 8));
    }
    writePixel(d, dBytes, encode(dc, df));
}

template <bool Additive>
void runBlitGeneral(const BlendBlit& b, int opacity) {
    // The two sides may have different pixel sizes, so source and destination advance by their own
    // byte counts throughout.
    const int sBytes = b.srcFormat->BytesPerPixel;
    const int dBytes = b.dstFormat->BytesPerPixel;
    Uint8* src = b.src;
    Uint8* dst = b.dst;
    for (int row = 0; row < b.height; ++row) {
        const Uint8* s = src;
        Uint8* d = dst;
        int n = b.width;
        for (; n >= 4; n -= 4) {
            generalPixel<Additive>(s, sBytes, b.srcFormat, d, dBytes, b.dstFormat, opacity);
            generalPixel<Additive>(s + sBytes, sBytes, b.srcFormat, d + dBytes, dBytes, b.dstFormat,
                                   opacity);
            generalPixel<Additive>(s + 2 * sBytes, sBytes, b.srcFormat, d + 2 * dBytes, dBytes,
                                   b.dstFormat, opacity);
            generalPixel<Additive>(s + 3 * sBytes, sBytes, b.srcFormat, d + 3 * dBytes, dBytes,
                                   b.dstFormat, opacity);
            s += 4 * sBytes;
            d += 4 * dBytes;
        }
        for (; n > 0; --n, s += sBytes, d += dBytes)
            generalPixel<Additive>(s, sBytes, b.srcFormat, d, dBytes, b.dstFormat, opacity);
        src += b.width * sBytes + b.srcSkip;
        dst += b.width * dBytes + b.dstSkip;
    }
}

// One-byte surfaces are left out because their pixels are palette indexes, on which colour
// arithmetic has no meaning.
inline bool isBlendable(const SDL_Surface* s) {
    const int bytes = s->format->BytesPerPixel;
    return bytes >= 2 && bytes <= 4;
}

// Only the depth is tested. The 32-bit kernels do not consult the masks; they take alpha from bits
// 24-31.
inline bool is32(const SDL_Surface* s) {
    return s->format->BitsPerPixel == 32;
}

// Configuration files may give any number; outside 0..255 the products
// would leave the range the arithmetic is built for.
inline int clampOpacity(int opacity) {
    return opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;
}

// A zero size is how a caller learns that nothing was drawn; the position is left as it was.
inline void markNothingDrawn(SDL_Rect* dstRect) {
    if (dstRect) {
        dstRect->w = 0;
        dstRect->h = 0;
    }
}

// The frame of every blend blitter: formats accepted, both surfaces locked,
// the blit clipped and prepared; run(blit, opacity) then walks it.
template <typename Run>
void blendWith(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
               int opacity, bool (*accepts)(const SDL_Surface*), Run run) {
    // The null tests come first because the format checks read through the surface pointers.
    if (!src || !dst || !accepts(src) || !accepts(dst)) {
        markNothingDrawn(dstRect);
        return;
    }
    // Both locks are taken before setup, since the prepared blit holds raw addresses into the
    // pixels, and they last until run has returned.
    SurfaceLock srcLock(src);
    SurfaceLock dstLock(dst);
    BlendBlit b;
    if (setupBlendBlit(b, src, srcRect, dst, dstRect))
        run(b, clampOpacity(opacity));
}

template <bool Additive>
void blitAddOrSubtract(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst,
                       SDL_Rect* dstRect, int opacity) {
    blendWith(src, srcRect, dst, dstRect, opacity, isBlendable, [&](const BlendBlit& b, int o) {
        // The fast kernels need 32 bits on both sides; one surface of another depth sends the
        // whole blit down the general path.
        if (!is32(src) || !is32(dst))
            runBlitGeneral<Additive>(b, o);
        else if (Additive)
            runBlit32(b, static_cast<Uint32>(o), additivePixel, AdditiveQuad(o));
        else
            runBlit32(b, static_cast<Uint32>(o), subtractivePixel, SubtractiveQuad(o));
    });
}

}  // namespace

Uint32 getPixel(SDL_Surface* surface, int x, int y) {
    return readPixel(pixelAddress(surface, x, y), surface->format->BytesPerPixel);
}

// Coordinates outside the surface are ignored, so callers need not clip. The surface itself must
// not be null, and must be locked if SDL requires it.
void putPixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return;
    writePixel(pixelAddress(surface, x, y), surface->format->BytesPerPixel, value);
}

void tintSurface(SDL_Surface* surface, float red, float green, float blue, float alpha,
                 Uint32 key) {
    if (!surface)
        return;
    // Factors apply to decoded 0..255 channels, so the same tint works in any pixel format: a red
    // factor of 1.5 turns 100 into 150 and 200 into 255.
    SDL_PixelFormat* f = surface->format;
    forEachUnkeyedPixel(surface, key, [&](int x, int y, Uint32 raw) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(raw, f, &r, &g, &b, &a);
        putPixel(surface, x, y,
                 SDL_MapRGBA(f, static_cast<Uint8>(clampFactor(r, red)),
                             static_cast<Uint8>(clampFactor(g, green)),
                             static_cast<Uint8>(clampFactor(b, blue)),
                             static_cast<Uint8>(clampFactor(a, alpha))));
    });
}

// The host's screen takes precedence; SDL's own video surface is used only when the host has none.
SDL_Surface* displaySurface() {
    if (SDL_Surface* screen = ScreenHost::instance()->screen())
        return screen;
    return SDL_GetVideoSurface();
}

// The model must not be null, as its format is read at once. The caller owns the new surface and
// must be ready for null if SDL cannot create it.
SDL_Surface* createSurfaceLike(SDL_Surface* model, int width, int height) {
    const SDL_PixelFormat* f = model->format;
    return SDL_CreateRGBSurface(model->flags, width, height, f->BitsPerPixel, f->Rmask, f->Gmask,
                                f->Bmask, f->Amask);
}

SDL_Surface* scaleSurface(SDL_Surface* surface, float xFactor, float yFactor) {
    if (!surface)
        return nullptr;
    // Sizes are cut, not rounded: a width of 15 at 0.5 gives 7, and at 0.05 gives 0, which returns
    // null below.
    const int w = static_cast<int>(static_cast<float>(surface->w) * xFactor);
    const int h = static_cast<int>(static_cast<float>(surface->h) * yFactor);
    // SDL's stretch divides by the destination size.
    if (w <= 0 || h <= 0)
        return nullptr;
    // The stretch needs both surfaces to have the same pixel format, hence a target modelled on
    // the source.
    SDL_Surface* scaled = createSurfaceLike(surface, w, h);
    if (!scaled)
        return nullptr;
    SDL_SoftStretch(surface, nullptr, scaled, nullptr);
    return scaled;
}

SDL_Surface* grayscaleSurface(SDL_Surface* surface, Uint32 key) {
    if (!surface)
        return nullptr;
    // The conversion comes before the key test, so the key is compared with raw values in the
    // display format, not in the source's. The source surface is untouched and the caller owns the
    // copy.
    SDL_Surface* copy = (surface->flags & SDL_SRCALPHA) ? SDL_DisplayFormatAlpha(surface)
                                                        : SDL_DisplayFormat(surface);
    if (!copy)
        return nullptr;
    // The weights are the 32-bit floats the game has always used; they add
    // up to slightly less than 1, so white comes out as 254.
    const double wr = 0.3f, wg = 0.59f, wb = 0.11f;
    SDL_PixelFormat* f = copy->format;
    forEachUnkeyedPixel(copy, key, [&](int x, int y, Uint32 raw) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(raw, f, &r, &g, &b, &a);
        // The sum is cut to a whole number: pure red of 255 gives 76.5 and is stored as 76. Alpha
        // passes through unchanged.
        const Uint8 grey = static_cast<Uint8>(r * wr + g * wg + b * wb);
        putPixel(copy, x, y, SDL_MapRGBA(f, grey, grey, grey, a));
    });
    return copy;
}

bool savePNG(SDL_Surface* surface, const char* path) {
    if (writePNG(path, surface))
        return true;
    ErrorBoxHost* app = ErrorBoxHost::instance();
    // The pieces are logged in order to form a single message with the path in the middle.
    app->log("Failed to save PNG: ");
    app->log(path);
    app->log(": Write Failed");
    app->log("\n");
    return false;
}

// The order matters: the source position is wrapped, the size trimmed to the source image, and
// only then is the result clipped to the destination. The blit is filled in only on success.
// Neither surface may be null.
bool setupBlendBlit(BlendBlit& blit, SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst,
                    SDL_Rect* dstRect) {
    const int sw = src->w, sh = src->h;
    int sx = 0, sy = 0, w = sw, h = sh;
    if (srcRect) {
        sx = srcRect->x;
        sy = srcRect->y;
        w = srcRect->w;
        h = srcRect->h;
    }
    // Wrap a position outside the image back into it; an empty image has
    // nothing to wrap into (and nothing to draw).
    if (sw <= 0 || sh <= 0) {
        markNothingDrawn(dstRect);
        return false;
    }
    // Adds the smallest number of whole widths that brings the position to 0 or above. For a width
    // of 32, -5 gives (5 + 31) / 32 = 1 width and becomes 27, while -32 becomes exactly 0.
    if (sx < 0)
        sx += ((-sx + sw - 1) / sw) * sw;
    if (sy < 0)
        sy += ((-sy + sh - 1) / sh) * sh;
    // For a width of 32, a position of 70 loses 69 / 32 = 2 widths and becomes 6.
    if (sx > sw)
        sx -= ((sx - 1) / sw) * sw;
    if (sy > sh)
        sy -= ((sy - 1) / sh) * sh;
    // The image is not repeated: a 32-wide request starting at 27 in a 32-wide image is cut to the
    // 5 columns left.
    if (sx + w > sw)
        w = sw - sx;
    if (sy + h > sh)
        h = sh - sy;

    int dx = dstRect ? dstRect->x : 0;
    int dy = dstRect ? dstRect->y : 0;
    if (dx > dst->w || dy > dst->h) {
        markNothingDrawn(dstRect);
        return false;
    }
    // Both edges are clipped: a source wider than the target drawn at a
    // negative position must not run past the row's end.
    if (dx < 0) {
        // The source start moves by the amount cut off, so the visible part stays in place: at dx
        // = -4, a width of 10 becomes 6 and reading starts 4 columns further in. sx + w does not
        // change, so the source limit set above still holds.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dx + w > dst->w)
        w = dst->w - dx;
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dy + h > dst->h)
        h = dst->h - dy;

    // Clipping can leave a negative size, for example -10 for a 10-wide image at -20. This must be
    // caught before the casts to Uint16, which would turn it into a large one.
    if (w <= 0 || h <= 0) {
        markNothingDrawn(dstRect);
        return false;
    }
    if (dstRect) {
        // The position is overwritten with the clipped one too, so a caller that reuses the
        // rectangle for another draw must set x and y again.
        dstRect->x = static_cast<Sint16>(dx);
        dstRect->y = static_cast<Sint16>(dy);
        dstRect->w = static_cast<Uint16>(w);
        dstRect->h = static_cast<Uint16>(h);
    }
    const int sBytes = src->format->BytesPerPixel;
    const int dBytes = dst->format->BytesPerPixel;
    blit.src = pixelAddress(src, sx, sy);
    blit.width = w;
    blit.height = h;
    // The skip is the part of the pitch not drawn: a pitch of 400 with 60 four-byte pixels leaves
    // 160. The source and destination skips are worked out separately because their pitches and
    // pixel sizes can differ.
    blit.srcSkip = src->pitch - w * sBytes;
    blit.srcFormat = src->format;
    blit.dst = pixelAddress(dst, dx, dy);
    // Blends never scale, so both sides have the same size in pixels.
    blit.dstWidth = w;
    blit.dstHeight = h;
    blit.dstSkip = dst->pitch - w * dBytes;
    blit.dstFormat = dst->format;
    return true;
}

void blitComposite(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                   int opacity) {
    // Passing is32 as the format test is what allows the packed kernel to be used without a
    // general path.
    blendWith(src, srcRect, dst, dstRect, opacity, is32, [](const BlendBlit& b, int o) {
        runBlit32(b, static_cast<Uint32>(o), compositePixel, CompositeQuad(o));
    });
}

void blitAdditive(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                  int opacity) {
    blitAddOrSubtract<true>(src, srcRect, dst, dstRect, opacity);
}

void blitSubtractive(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                     int opacity) {
    blitAddOrSubtract<false>(src, srcRect, dst, dstRect, opacity);
}
