/*
 * Moves a point along a looping chain of timed straight and arc segments. After the segments are
 * added, finalize has to run, since it sums the durations and works out the arcs' chords; advance
 * then moves only the clock, and position walks the chain from the start to find the segment that
 * the clock falls in.
 */
#include "world/paths/motion_path.h"

#include <cmath>

namespace {

// Eased progress: slow at both ends of the segment.
float ease(float f) {
    // The cosine starts half a turn in, so 0 gives 0, 0.25 gives about 0.15, 0.5 gives 0.5 and 1
    // gives 1.
    return (std::cos(f * static_cast<float>(M_PI) + static_cast<float>(M_PI)) + 1.0f) / 2.0f;
}

}  // namespace

MotionPath::MotionPath(const Vec2& start_) : start(start_) {}

MotionPath::~MotionPath() = default;

void MotionPath::addSegment(MotionSegment* segment) {
    segments.emplace_back(segment);
}

void MotionPath::finalize() {
    Vec2 p = start;
    totalDuration = 0.0f;
    for (auto& segment : segments) {
        totalDuration += segment->duration;
        if (segment->angle != 0.0f) {
            // The arc's end follows from its start, centre and angle.
            Vec2 radius = p;
            radius.subtract(segment->center);
            radius.rotateDegrees(segment->angle);
            radius.add(segment->center);
            radius.subtract(p);
            segment->delta = radius;
        }
        p.add(segment->delta);
    }
}

void MotionPath::advance(float dt) {
    time += dt;
    // Frames adding up to no time at all would never wrap: such a path stays
    // at its start.
    if (!(totalDuration > 0.0f)) {
        time = 0.0f;
        return;
    }
    if (time >= totalDuration)
        time = std::fmod(time, totalDuration);
    if (time < 0.0f)
        time += totalDuration;
}

Vec2 MotionPath::position() const {
    Vec2 p = start;
    float a = 0.0f;
    for (const auto& segment : segments) {
        // With durations 2 and 3 at time 3.5, the first segment is passed and the second gives f =
        // 1.5 / 3 = 0.5. A segment of no duration is passed too, but its delta still shifts p.
        if (a + segment->duration > time) {
            float f = time == a ? 0.0f : (time - a) / segment->duration;
            if (segment->sinusoidal)
                f = ease(f);
            if (segment->angle == 0.0f)
                return Vec2(p.x + segment->delta.x * f, p.y + segment->delta.y * f);
            Vec2 arm = p;
            arm.subtract(segment->center);
            arm.rotateDegrees(f * segment->angle);
            arm.add(segment->center);
            return arm;
        }
        p.add(segment->delta);
        a += segment->duration;
    }
    return p;
}

MotionPath* MotionPath::clone() const {
    MotionPath* copy = new MotionPath(start);
    // Total, time and finalised deltas are carried over, so the copy needs no finalize of its own.
    copy->totalDuration = totalDuration;
    copy->time = time;
    for (const auto& segment : segments)
        copy->segments.emplace_back(new MotionSegment(*segment));
    return copy;
}
