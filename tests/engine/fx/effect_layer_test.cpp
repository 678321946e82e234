// The effect layer runs what play starts and leaves to end: however long its
// spouts spawn and their particles live, what it holds and draws stays
// bounded, the oldest effects giving way to the newest.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "tests/support/effects_fixtures.h"

namespace {

constexpr float kStep = 0.033f;

int liveParticles(const EffectLayer& layer) {
    int n = 0;
    for (int i = 0; i < layer.emitterCount(); ++i)
        for (int k = 0; k < SpoutEmitter::kRingSize; ++k)
            n += layer.emitter(i)->alive[k] ? 1 : 0;
    return n;
}

struct Pace {
    const char* what;
    int seconds;    // of play at the fixed step
    int perUpdate;  // emitters started each update
};

TEST(EffectLayerBound, SpoutsThatNeverEndStayWithinTheLayersShare) {
    // The edge of what a spout may be: it spawns each update, never ends,
    // and its particles live an hour.
    std::vector<DrawRecord> draws;
    SpoutDef edge("edge", new RecordingSprite(4, 4, &draws));
    edge.spawnDelay = 0.0f;
    edge.particleLifespan = 3600.0f;
    edge.initialParticles = 10000;
    const Pace paces[] = {
        {"a stroke's sparkles, one a step", 60, 1},
        {"a bomb's burst beside them, four a step", 30, 4},
        {"the whole of a long level", 300, 1},
    };
    for (const Pace& pace : paces) {
        SCOPED_TRACE(pace.what);
        seedRandom(7);
        EffectLayer layer;
        Canvas canvas(nullptr);
        const int updates = static_cast<int>(pace.seconds / kStep);
        int started = 0;
        for (int u = 0; u < updates; ++u) {
            for (int e = 0; e < pace.perUpdate; ++e, ++started) {
                SpoutEmitter* emitter = edge.newEmitter(300, 200);
                emitter->front = (started % 2) == 0;
                layer.addEmitter(emitter);
            }
            layer.update(kStep);
            ASSERT_LE(layer.emitterCount(), EffectLayer::kMaxEmitters) << "update " << u;
        }
        EXPECT_EQ(layer.emitterCount(), EffectLayer::kMaxEmitters);
        EXPECT_LE(liveParticles(layer), EffectLayer::kMaxEmitters * SpoutEmitter::kRingSize);
        // What runs is the newest: every emitter kept is younger than the
        // ones started before the last kMaxEmitters.
        const float newest = (EffectLayer::kMaxEmitters / pace.perUpdate + 1) * kStep;
        for (int i = 0; i < layer.emitterCount(); ++i)
            EXPECT_LE(layer.emitter(i)->age, newest + 1e-3f) << i;
        draws.clear();
        layer.drawBackground(canvas);
        layer.drawForeground(canvas);
        EXPECT_EQ(static_cast<int>(draws.size()), liveParticles(layer));
    }
}

TEST(EffectLayerBound, EmittersThatEndLeaveOnTheirOwnBeforeTheShareIsReached) {
    // The content's kind: a short burst that ends; none is pushed out.
    SpoutDef burst("burst", nullptr);
    burst.initialParticles = 3;
    burst.maxParticles = 3;
    burst.particleLifespan = 0.4f;
    EffectLayer layer;
    for (int u = 0; u < 300; ++u) {
        layer.addEmitter(burst.newEmitter(300, 200));
        layer.update(kStep);
    }
    // Each lives 0.4 s: about 13 run at once.
    EXPECT_LE(layer.emitterCount(), 14);
    EXPECT_GE(layer.emitterCount(), 12);
}

}  // namespace
