// Speed of the blend blitters against SDL 1.2's own blits on a full
// 640x480 frame: a 32-bit image with per-pixel alpha onto a 32-bit surface
// in the screen's format. Prints megapixels per second and the ratios.
//
// Composite and additive are compared with SDL_BlitSurface of an SDL_SRCALPHA
// source (SDL's per-pixel alpha blend, the nearest thing SDL has to either).
// Additive and subtractive are also shown against SDL's plain opaque copy of
// the same image as a reference of the cheapest possible blit.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

#include "engine/gfx/blit.h"

namespace {

const int kWidth = 640;
const int kHeight = 480;

SDL_Surface* makeSource() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SRCALPHA, kWidth, kHeight, 32, 0xFF0000, 0x00FF00,
                                          0x0000FF, 0xFF000000u);
    std::mt19937 rng(2024);
    for (int y = 0; y < kHeight; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kWidth; ++x) {
            // A sprite-like mix: a third transparent, a third opaque, the
            // rest partly see-through.
            const Uint32 pick = rng() % 3;
            const Uint32 alpha = pick == 0 ? 0 : pick == 1 ? 255 : 1 + rng() % 254;
            row[x] = (alpha << 24) | (rng() & 0xFFFFFF);
        }
    }
    return s;
}

// The screen's format: 32 bits, no alpha mask. The top byte is set so that
// the composite blends rather than copying onto "transparent" pixels.
SDL_Surface* makeScreenLike(Uint32 fill) {
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kWidth, kHeight, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    for (int y = 0; y < kHeight; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kWidth; ++x)
            row[x] = fill;
    }
    return s;
}

// Megapixels per second of the best of several timed rounds.
double measure(const std::function<void()>& blit) {
    const int perRound = 50;
    const int rounds = 7;
    for (int i = 0; i < 5; ++i)
        blit();
    double best = 0.0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perRound; ++i)
            blit();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const double mps = perRound * static_cast<double>(kWidth) * kHeight / took.count() / 1e6;
        if (mps > best)
            best = mps;
    }
    return best;
}

typedef void (*Blitter)(SDL_Surface*, const SDL_Rect*, SDL_Surface*, SDL_Rect*, int);

// One of our blitters over the whole frame at full opacity.
double measureOurs(Blitter blit, SDL_Surface* src, SDL_Surface* dst) {
    return measure([=] {
        SDL_Rect at = {0, 0, 0, 0};
        blit(src, nullptr, dst, &at, 255);
    });
}

double measureSDL(SDL_Surface* src, SDL_Surface* dst) {
    return measure([=] {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(src, nullptr, dst, &at);
    });
}

void report(const char* ours, double oursSpeed, const char* theirs, double theirSpeed) {
    std::printf("  %-34s %9.1f Mpixel/s\n", ours, oursSpeed);
    std::printf("  %-34s %9.1f Mpixel/s\n", theirs, theirSpeed);
    std::printf("  ratio ours / SDL                   %9.2f\n\n", oursSpeed / theirSpeed);
}

}  // namespace

int main() {
    SDL_Surface* src = makeSource();
    SDL_Surface* dst = makeScreenLike(0xFF404040u);
    SDL_Surface* clearDst = makeScreenLike(0x00404040u);

    std::printf(
        "640x480, 32-bit source with per-pixel alpha onto a 32-bit screen-format surface\n\n");

    std::printf("Composite blend (opacity 255) vs SDL per-pixel alpha blit:\n");
    const double composite = measureOurs(blitComposite, src, dst);
    SDL_SetAlpha(src, SDL_SRCALPHA, 255);
    const double sdlAlpha = measureSDL(src, dst);
    report("blitComposite", composite, "SDL_BlitSurface (SDL_SRCALPHA)", sdlAlpha);

    std::printf("Composite onto a target whose alpha byte is 0 (copies):\n");
    const double compositeCopy = measureOurs(blitComposite, src, clearDst);
    report("blitComposite, target alpha 0", compositeCopy, "SDL_BlitSurface (SDL_SRCALPHA)",
           sdlAlpha);

    std::printf("Additive blend (opacity 255) vs SDL per-pixel alpha blit:\n");
    const double additive = measureOurs(blitAdditive, src, dst);
    report("blitAdditive", additive, "SDL_BlitSurface (SDL_SRCALPHA)", sdlAlpha);

    SDL_SetAlpha(src, 0, 255);
    const double sdlCopy = measureSDL(src, dst);
    std::printf(
        "Additive blend vs SDL opaque copy (SDL has no additive blit; the copy\n"
        "is only a reference for the cheapest blit):\n");
    report("blitAdditive", additive, "SDL_BlitSurface (opaque copy)", sdlCopy);

    std::printf("Subtractive blend (opacity 255) vs the same reference:\n");
    const double subtractive = measureOurs(blitSubtractive, src, dst);
    report("blitSubtractive", subtractive, "SDL_BlitSurface (opaque copy)", sdlCopy);

    SDL_Surface* dst16 =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kWidth, kHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
    std::printf("Additive onto a 16-bit target (general path) vs SDL opaque copy to 16 bits:\n");
    const double additive16 = measureOurs(blitAdditive, src, dst16);
    const double sdlCopy16 = measureSDL(src, dst16);
    report("blitAdditive, 16-bit target", additive16, "SDL_BlitSurface (copy to 16 bits)",
           sdlCopy16);

    SDL_FreeSurface(dst16);
    SDL_FreeSurface(clearDst);
    SDL_FreeSurface(dst);
    SDL_FreeSurface(src);
    return 0;
}
