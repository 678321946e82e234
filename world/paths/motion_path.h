#pragma once
// An obstacle's own keyframed movement: a chain of timed straight or arc
// segments played in a loop, in world coordinates (Y up).

#include <memory>
#include <vector>

#include "engine/core/vec2.h"

// One "frame" of a motion path.
class MotionSegment {
public:
    MotionSegment() = default;

    float duration = 0.0f;  // seconds
    // A straight segment's displacement; an arc's chord once the path is
    // finalised (whatever the file gave).
    Vec2 delta;
    Vec2 center;         // arc centre, absolute world point
    float angle = 0.0f;  // arc degrees, clockwise with Y up; 0 is straight
    bool sinusoidal = false;
};

class MotionPath {
public:
    explicit MotionPath(const Vec2& start);
    ~MotionPath();
    MotionPath(const MotionPath&) = delete;
    MotionPath& operator=(const MotionPath&) = delete;

    // Takes ownership; the caller finalises afterwards.
    void addSegment(MotionSegment* segment);
    // Sums the durations and turns every arc into its chord, each segment
    // starting where the one before it ended.
    void finalize();
    // Moves the time on, looping over the total duration.
    void advance(float dt);
    // The point at the current time.
    Vec2 position() const;
    // A deep copy, segments included; the caller owns it.
    MotionPath* clone() const;

    int segmentCount() const { return static_cast<int>(segments.size()); }
    const MotionSegment& segment(int index) const { return *segments[index]; }

    float totalDuration = 0.0f;
    float time = 0.0f;
    Vec2 start;
    std::vector<std::unique_ptr<MotionSegment>> segments;
};
