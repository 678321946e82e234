// Keyframe timing of entity animations: durations, wrapping, easing and
// the animations that have nothing to play.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "world/entities/entity_animation.h"

namespace {

// An animation of keyframes of the given durations, each moving its one
// part one unit further along x.
EntityAnimation makeAnimation(std::initializer_list<float> durations, bool loop,
                              bool sinusoidal = false) {
    EntityAnimation a("walk");
    a.loop = loop;
    float x = 0;
    for (float d : durations) {
        EntityFrame* f = a.addFrame(1);
        f->duration = d;
        f->sinusoidal = sinusoidal;
        f->addTransform()->origin = Vec2(x, 0);
        x += 1;
    }
    // Must come after the last keyframe is added, since the total duration and the step from each
    // keyframe to the next are worked out from the complete list.
    a.finalize();
    return a;
}

TEST(EntityAnimation, FinalizeSumsDurationsAndPairsEachKeyframeWithTheNext) {
    EntityAnimation once = makeAnimation({1, 2, 3}, false);
    // The last keyframe of an animation that stops there has nowhere to go.
    EXPECT_FLOAT_EQ(3.0f, once.duration);
    // The parts sit at x 0, 1 and 2, so each step to the next keyframe is 1. The total is 1 + 2,
    // without the 3 of the last keyframe.
    EXPECT_FLOAT_EQ(1.0f, once.frame(0)->transform(0)->delta.x);
    EXPECT_FLOAT_EQ(0.0f, once.frame(2)->transform(0)->delta.x);

    EntityAnimation looping = makeAnimation({1, 2, 3}, true);
    EXPECT_FLOAT_EQ(6.0f, looping.duration);
    // A loop moves from its last keyframe back to its first.
    EXPECT_FLOAT_EQ(-2.0f, looping.frame(2)->transform(0)->delta.x);
}

TEST(EntityAnimation, SetTimePicksKeyframeAndFraction) {
    // The eased form of a plain fraction of 0.25: (cos(1.25 pi) + 1) / 2 is about 0.146, so the
    // movement starts slowly.
    const float eased = (std::cos(1.25f * static_cast<float>(M_PI)) + 1.0f) / 2.0f;
    struct Case {
        const char* what;
        std::initializer_list<float> durations;
        bool loop, sinusoidal;
        float t;
        int frame;
        float fraction;
    };
    // The fraction is the time spent in the keyframe over its duration: at 2.0 the first keyframe
    // took 1 second, and 1 of the second one's 2 seconds gives 0.5. Loops take the time modulo
    // their total first, so 2.25 in a loop of 2 seconds is 0.25. Keyframes or totals of zero
    // length must not lead to a division by zero.
    const Case cases[] = {
        {"inside the second keyframe", {1, 2, 3}, false, false, 2.0f, 1, 0.5f},
        {"end of a one-shot shows its last keyframe", {1, 2, 3}, false, false, 3.0f, 2, 0.0f},
        {"past the end of a one-shot", {1, 2, 3}, false, false, 7.5f, 2, 0.0f},
        {"a loop wraps to keyframe 0", {1, 1}, true, false, 2.25f, 0, 0.25f},
        {"eased keyframe", {1, 1}, true, true, 2.25f, 0, eased},
        {"far past the end still wraps", {1, 1}, true, false, 2000000.5f, 0, 0.5f},
        {"a zero-length keyframe is skipped", {0, 1, 1}, false, false, 0.5f, 1, 0.5f},
        {"a loop of no length stays at its start", {0, 0}, true, false, 3.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EntityAnimation a = makeAnimation(c.durations, c.loop, c.sinusoidal);
        a.setTime(c.t);
        EXPECT_EQ(c.frame, a.frameIndex) << c.what;
        EXPECT_NEAR(c.fraction, a.fraction, 1e-4f) << c.what;
    }
}

TEST(EntityAnimation, OnlyAOneShotFinishes) {
    EntityAnimation once = makeAnimation({1, 2, 3}, false);
    EXPECT_FALSE(once.isFinished(2.99f));
    // Reaching the duration is enough to finish, and that duration is 3, not 6, because the last
    // keyframe does not count.
    EXPECT_TRUE(once.isFinished(3.0f));
    EntityAnimation looping = makeAnimation({1, 2, 3}, true);
    EXPECT_FALSE(looping.isFinished(100.0f));
}

TEST(EntityAnimation, AnimationWithoutKeyframesKeepsItsPose) {
    for (bool loop : {false, true}) {
        EntityAnimation empty("idle");
        empty.loop = loop;
        empty.finalize();
        // With no keyframes there is neither an index to pick nor a length to wrap by, so index
        // and fraction have to stay 0 for both kinds.
        empty.setTime(5.0f);
        EXPECT_EQ(0, empty.frameIndex) << "loop " << loop;
        EXPECT_FLOAT_EQ(0.0f, empty.fraction) << "loop " << loop;
    }
}

TEST(EntityAnimation, KeyframeWithFewerTransformsThanTheNextGetsNoDeltaForTheMissingPart) {
    EntityAnimation a("uneven");
    EntityFrame* first = a.addFrame(2);
    first->addTransform()->origin = Vec2(0, 0);
    first->addTransform()->origin = Vec2(5, 5);
    EntityFrame* second = a.addFrame(2);
    // Only one of the two places is filled. Part 1 of the first keyframe therefore has no partner,
    // and its delta stays zero instead of being taken from a null transform.
    second->addTransform()->origin = Vec2(1, 0);
    a.finalize();
    EXPECT_FLOAT_EQ(1.0f, first->transform(0)->delta.x);
    EXPECT_TRUE(first->transform(1)->delta.equals(Vec2()));
    EXPECT_EQ(nullptr, second->transform(1));
}

}  // namespace
