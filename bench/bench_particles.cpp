// Costs of the particle physics and the sprite-particle effects, per particle:
// one physics step of 1,000 balls in a world box against a 50-segment ink
// stroke (pinned chain), and one update and draw of an effect layer holding
// 20 spouts with full rings (32 particles each) onto a 640x480 32-bit image.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/ptr_list.h"
#include "engine/core/random.h"
#include "engine/fx/constraints.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBalls = 1000;
constexpr int kSegments = 50;
constexpr int kSpouts = 20;
constexpr int kRounds = 200;
// The same step serves the physics and the effect layer; 0.033 is about 30 steps to the second.
constexpr float kStep = 0.033f;

class Balls : public ParticleSystem {
public:
    Balls() {
        allocateParticles(kBalls);
        // The 4 here is the Stroke's collisionMask, so a change to either value has to be matched
        // in the other class.
        bounceMask = 2 | 4;
        collisionMask = 8;
        for (uint32_t i = 0; i < count; ++i) {
            Particle& p = particles[i];
            p.radius = 0.4f;
            p.restitution = 0.8f;
            p.position.set(randomFloat(-25, 25), randomFloat(-25, 25));
            // The previous position lies up to 0.3 from the current one on each axis, so the balls
            // don't begin at rest.
            p.previous.set(p.position.x - randomFloat(-0.3f, 0.3f),
                           p.position.y - randomFloat(-0.3f, 0.3f));
        }
    }
    void draw(Canvas&) override {}
    void collide() override {}
};

// The ink stroke: a chain of pinned points across the box.
class Stroke : public ParticleSystem {
public:
    Stroke() {
        // A chain of 50 segments has 51 end points, hence the extra particle.
        allocateParticles(kSegments + 1);
        collisionMask = 4;
        for (uint32_t i = 0; i < count; ++i) {
            Particle& p = particles[i];
            p.pinned = true;
            p.radius = 0.3f;
            // The points zigzag from left to right: i = 0 gives (-20, -5), i = 1 gives (-19.2, -2)
            // and i = 50 gives (20, -5). The float factor comes first, so i / kSegments is never
            // an integer division.
            p.position.set(-20.0f + 40.0f * i / kSegments, -5.0f + 3.0f * (i % 2));
            p.previous = p.position;
        }
    }
    void draw(Canvas&) override {}
    void collide() override {}
};

template <typename Work>
double bestSeconds(Work work) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// A small soft dot with per-pixel alpha, like a sparkle.
SDL_Surface* makeDot(int size) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, size, size, 32, 0x00ff0000,
                                          0x0000ff00, 0x000000ff, 0xff000000);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // This is the squared distance from the centre over the squared radius, so no root is
            // needed. With size 9, c is 4: the centre gets alpha 255, a pixel two away has d =
            // 0.25 and alpha 191, and the edge midpoints and corners get 0. A size of 1 would make
            // c zero and divide by it.
            const float d = ((x - c) * (x - c) + (y - c) * (y - c)) / (c * c);
            const int a = d >= 1.0f ? 0 : static_cast<int>(255 * (1.0f - d));
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, 255, 220, 120, a);
        }
    return s;
}

}  // namespace

int main() {
    // Must come before the Balls are built, as their positions are drawn from this generator; a
    // fixed seed repeats the same layout on each run.
    seedRandom(2026);

    // Physics.
    PtrList<ParticleSystem> systems;
    PtrList<Constraint> constraints;
    Balls* balls = new Balls();
    Stroke* stroke = new Stroke();
    systems.push(balls);
    systems.push(stroke);
    // Both constraints live on the stack and point at the heap systems, which are therefore
    // deleted only after the timed steps.
    WorldBoundsConstraint box(balls, 26.0f, 26.0f);
    SystemPairCollisions strokeHits(balls, stroke);
    constraints.push(&strokeHits);
    constraints.push(&box);
    const double physics =
        bestSeconds([&] { stepParticleWorld(systems, constraints, kStep, nullptr); });
    std::printf("physics step: %d balls, %d-segment stroke, world box\n", kBalls, kSegments);
    std::printf("  %.1f us per step, %.1f ns per ball\n", physics * 1e6, physics * 1e9 / kBalls);
    delete balls;
    delete stroke;

    // Effects.
    SDL_Surface* dot = makeDot(9);
    SDL_Surface* screen =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    AlphaSurfaceSprite* image = new AlphaSurfaceSprite();
    image->setSurface(dot);
    image->blend = BlendComposite;
    SpoutDef def("bench", image);
    def.spawnDelay = 0.0f;  // one spawn per update keeps the ring full
    def.initialParticles = SpoutEmitter::kRingSize;
    // The 200 timed updates advance 6.6 in total, far below this lifespan, so no particle reaches
    // its end during the run.
    def.particleLifespan = 100.0f;
    def.spawnRange.set(40.0f, 40.0f);
    def.force.set(0.0f, 20.0f);
    def.fade = kFadeInOut;
    def.worldBounce = true;
    EffectLayer layer;
    for (int i = 0; i < kSpouts; ++i) {
        // Lays the spouts out in five columns and four rows, 90 apart: i = 7 lands at (400, 170).
        SpoutEmitter* e = def.newEmitter(220 + (i % 5) * 90, 80 + (i / 5) * 90);
        e->front = i % 2 == 0;
        layer.addEmitter(e);
    }
    Canvas canvas(screen);
    const int particles = kSpouts * SpoutEmitter::kRingSize;
    const double update = bestSeconds([&] { layer.update(kStep); });
    // Both passes are timed together because the front flag alternates between spouts. The screen
    // isn't cleared between rounds, so dots blend over earlier ones.
    const double draw = bestSeconds([&] {
        layer.drawBackground(canvas);
        layer.drawForeground(canvas);
    });
    std::printf("effect layer: %d spouts, %d particles, 9x9 composite image\n", kSpouts, particles);
    std::printf("  update %.1f us (%.1f ns per particle), draw %.1f us (%.1f ns per particle)\n",
                update * 1e6, update * 1e9 / particles, draw * 1e6, draw * 1e9 / particles);
    std::printf("  update + draw %.1f ns per particle\n", (update + draw) * 1e9 / particles);

    // The emitters go before the surfaces that their image and the canvas were given.
    layer.clear();
    SDL_FreeSurface(screen);
    SDL_FreeSurface(dot);
    return 0;
}
