// The pair pass between two systems against the same pass done one pair at a
// time with the distance constraint: the skipping of far records and the
// grouped distance test must never change a bit of the result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/random.h"
#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"
#include "tests/support/effects_fixtures.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Ball {
    float x, y, radius;
    float weight = 1.0f;
    bool free = false;
};

void fill(ParticleSystem& s, const std::vector<Ball>& balls) {
    for (size_t i = 0; i < balls.size(); ++i) {
        Particle& p = s.particles[i];
        p.position.set(balls[i].x, balls[i].y);
        p.previous = p.position;
        p.radius = balls[i].radius;
        p.weight = balls[i].weight;
        if (balls[i].free)
            p.state = Particle::kStateFree;
    }
}

// The pass written the plain way: every live pair, A outer, B inner.
void onePairAtATime(ParticleSystem& a, ParticleSystem& b) {
    for (uint32_t i = 0; i < a.count; ++i) {
        Particle& pa = a.particles[i];
        if (pa.isFree())
            continue;
        for (uint32_t j = 0; j < b.count; ++j) {
            Particle& pb = b.particles[j];
            if (pb.isFree())
                continue;
            const float reach = pa.radius + pb.radius;
            ParticleDistanceConstraint pair(&pa, &pb, reach * reach, AtLeast);
            if (pair.apply()) {
                pa.contactFlags |= b.collisionMask | kContactOther;
                pb.contactFlags |= a.collisionMask | kContactOther;
            }
        }
    }
}

bool sameBits(float x, float y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

void expectSame(const ParticleSystem& got, const ParticleSystem& want, const char* name) {
    for (uint32_t i = 0; i < got.count; ++i) {
        const Particle& g = got.particles[i];
        const Particle& w = want.particles[i];
        EXPECT_TRUE(sameBits(g.position.x, w.position.x) && sameBits(g.position.y, w.position.y))
            << name << " record " << i << ": (" << g.position.x << ", " << g.position.y
            << ") against (" << w.position.x << ", " << w.position.y << ")";
        EXPECT_EQ(g.contactFlags, w.contactFlags) << name << " record " << i;
    }
}

struct PairCase {
    const char* name;
    std::vector<Ball> a;
    std::vector<Ball> b;
    int passes;
};

// Builds the case twice, runs the pair pass on one copy and the plain pass on
// the other, and compares; returns how many A records were flagged so a case
// can show it really made contact.
int runCase(const PairCase& c) {
    LoggingSystem a(static_cast<int>(c.a.size())), b(static_cast<int>(c.b.size()));
    LoggingSystem refA(static_cast<int>(c.a.size())), refB(static_cast<int>(c.b.size()));
    for (LoggingSystem* s : {&a, &refA})
        s->collisionMask = 8, fill(*s, c.a);
    for (LoggingSystem* s : {&b, &refB})
        s->collisionMask = 4, fill(*s, c.b);
    SystemPairCollisions pairs(&a, &b);
    for (int pass = 0; pass < c.passes; ++pass) {
        pairs.apply();
        onePairAtATime(refA, refB);
    }
    expectSame(a, refA, c.name);
    expectSame(b, refB, c.name);
    int flagged = 0;
    for (uint32_t i = 0; i < a.count; ++i)
        flagged += a.particles[i].contactFlags != 0;
    return flagged;
}

TEST(PairCollisions, MatchOnePairAtATimeAtEveryEdge) {
    const float touch = 1.0f;                // radii 0.5 + 0.5
    const float skip = 2.0f * touch + 1.0f;  // the far-record margin for these radii
    const PairCase cases[] = {
        {"exactly touching acts", {{touch, 0, 0.5f}, {0, -touch, 0.5f}}, {{0, 0, 0.5f}}, 1},
        {"just apart",
         {{std::nextafter(touch, 2.0f), 0, 0.5f}, {0, std::nextafter(-touch, -2.0f), 0.5f}},
         {{0, 0, 0.5f}},
         1},
        {"on the skip margin and either side of it",
         {{skip, 0, 0.5f},
          {std::nextafter(skip, 0.0f), 0, 0.5f},
          {std::nextafter(skip, 9.0f), 0, 0.5f},
          {0, -skip, 0.5f},
          {-skip, 0, 0.5f}},
         {{0, 0, 0.5f}},
         1},
        // Squares that round to zero: the plain test sees no distance at all.
        {"zero radii, tiny gaps",
         {{1e-30f, 0, 0}, {0, -1e-23f, 0}, {1e-19f, 0, 0}},
         {{0, 0, 0}},
         2},
        {"NaN and infinite balls",
         {{kNaN, 0, 0.5f}, {kInf, 0, 0.5f}, {0, -kInf, 0.5f}, {0.3f, 0, 0.5f}},
         {{0, 0, 0.5f}, {3, 0, 0.5f}},
         1},
        {"an infinite stroke point",
         {{0.3f, 0, 0.5f}, {50, 50, 0.5f}},
         {{kInf, 0, 0.5f}, {0, 0, 0.5f}},
         1},
        {"negative radius on the stroke",
         {{2, 0, 0.4f}, {20, 0, 0.4f}},
         {{0, 0, -3.0f}, {1, 1, 0.3f}},
         1},
        {"negative radius on a ball", {{5, 0, -9.0f}, {40, 0, 0.4f}}, {{0, 0, 0.3f}}, 1},
        // A heavy stroke point is thrown far by the first ball onto the second,
        // which starts outside the stroke's first bounds.
        {"stroke pushed onto a far ball",
         {{0.5f, 0, 0.5f}, {-15, 0, 0.5f}},
         {{0, 0, 0.5f, 100.0f}},
         1},
        {"free records on both sides, group tails",
         {{0.2f, 0, 0.5f, 1, true}, {0.2f, 0, 0.5f}, {4.1f, 0, 0.5f}},
         {{0, 0, 0.5f}, {1, 0, 0.5f, 1, true}, {2, 0, 0.5f}, {3, 0, 0.5f}, {4, 0, 0.5f}},
         3},
    };
    for (const PairCase& c : cases)
        runCase(c);

    EXPECT_EQ(runCase(cases[0]), 2) << "touching pairs act";
    EXPECT_EQ(runCase(cases[1]), 0) << "apart pairs do not";
}

// A crowded chain with balls falling through it over many passes, group
// sizes from one to past four, so every lane of the grouped test is taken.
TEST(PairCollisions, MatchOnePairAtATimeInACrowdedScene) {
    for (int points : {1, 3, 4, 5, 51}) {
        seedRandom(7 + points);
        PairCase c{"crowd", {}, {}, 1};
        for (int i = 0; i < 300; ++i)
            c.a.push_back({randomFloat(-6, 6), randomFloat(-3, 3), 0.4f, 1.0f, i % 17 == 0});
        for (int i = 0; i < points; ++i)
            c.b.push_back({-5.0f + 10.0f * i / points, 0.5f * (i % 2), 0.3f});
        LoggingSystem a(300), b(points), refA(300), refB(points);
        fill(a, c.a);
        fill(refA, c.a);
        fill(b, c.b);
        fill(refB, c.b);
        SystemPairCollisions pairs(&a, &b);
        for (int pass = 0; pass < 40; ++pass) {
            for (LoggingSystem* s : {&a, &refA})
                for (uint32_t i = 0; i < s->count; ++i)
                    s->particles[i].position.y -= 0.07f;
            pairs.apply();
            onePairAtATime(refA, refB);
        }
        expectSame(a, refA, "crowd balls");
        expectSame(b, refB, "crowd stroke");
    }
}

TEST(PairCollisions, OneSystemAgainstItselfMeetsEachRecordToo) {
    LoggingSystem s(3), ref(3);
    const std::vector<Ball> balls = {{0, 0, 0.5f}, {0.4f, 0, 0.5f}, {9, 0, 0.5f}};
    fill(s, balls);
    fill(ref, balls);
    SystemPairCollisions pairs(&s, &s);
    pairs.apply();
    onePairAtATime(ref, ref);
    expectSame(s, ref, "self");
}

}  // namespace
