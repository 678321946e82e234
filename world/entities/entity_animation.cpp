/*
 * Turns a clock value into a pose for an entity's parts. Frames and their transforms are added
 * first, then finalize works out the deltas and the total duration, which setTime and apply depend
 * on. On each apply, setTime finds the keyframe and the fraction of the way to the next, and the
 * parts are placed along the delta. Time, frame index and fraction are stored in the animation,
 * which belongs to the definition and is shared by its entities, so they hold only for the latest
 * call.
 */
#include "world/entities/entity_animation.h"

#include <algorithm>
#include <cmath>

#include "world/entities/entity.h"
#include "world/obstacles/obstacle.h"

EntityFrame::EntityFrame(int partCount) {
    // A negative count cast to size_t would become a huge reservation.
    if (partCount > 0)
        transforms.reserve(static_cast<size_t>(partCount));
}

ObstacleTransform* EntityFrame::transform(int index) const {
    return index >= 0 && index < transformCount() ? transforms[index].get() : nullptr;
}

ObstacleTransform* EntityFrame::addTransform() {
    transforms.push_back(std::make_unique<ObstacleTransform>());
    // Each transform has its own allocation, so this pointer stays valid while the vector grows.
    return transforms.back().get();
}

EntityAnimation::EntityAnimation(const char* animationName) : name(animationName) {}

EntityFrame* EntityAnimation::frame(int index) const {
    return index >= 0 && index < frameCount() ? frames[index].get() : nullptr;
}

EntityFrame* EntityAnimation::addFrame(int partCount) {
    frames.push_back(std::make_unique<EntityFrame>(partCount));
    return frames.back().get();
}

// The loop flag must be settled before this runs. Three keyframes of 1 second last 3 seconds when
// looping and 2 when not. Starting from zero makes a repeated call harmless to the total.
void EntityAnimation::finalize() {
    duration = 0.0f;
    const int count = frameCount();
    for (int i = 0; i < count; ++i) {
        const int j = i + 1;
        if (j == count && !loop)
            break;
        EntityFrame* current = frames[i].get();
        // The modulo makes the last keyframe of a loop lead back to the first; a single keyframe
        // leads to itself, with zero deltas.
        const EntityFrame* next = frames[j % count].get();
        for (int k = 0; k < current->transformCount(); ++k) {
            ObstacleTransform* t = current->transforms[k].get();
            // A keyframe that lacks the part's transform leaves the part where
            // this one puts it.
            const ObstacleTransform* target = next->transform(k);
            t->delta = Vec2();
            if (target) {
                t->delta = target->origin;
                t->delta.subtract(t->origin);
            }
        }
        duration += current->duration;
    }
}

void EntityAnimation::setTime(float t) {
    time = t;
    if (frames.empty())
        return;
    if (loop && t >= duration) {
        // A loop of no length has nowhere to wrap to; and a time far past the
        // end would never come down by subtracting one duration at a time.
        if (duration <= 0.0f) {
            time = 0.0f;
            frameIndex = 0;
            fraction = 0.0f;
            return;
        }
        time = std::fmod(t, duration);
        // The negated test also catches NaN, which fmod returns for an infinite time.
        if (!(time < duration) || time < 0.0f)
            time = 0.0f;
    } else if (!loop && t >= duration) {
        // Past the end, fraction 0 holds the parts exactly on the last keyframe.
        frameIndex = frameCount() - 1;
        fraction = 0.0f;
        return;
    }
    float start = 0.0f;
    for (int i = 0; i < frameCount(); ++i) {
        const EntityFrame* f = frames[i].get();
        // With durations 1 and 2 in a loop, time 1.5 passes the first keyframe and lands in the
        // second at fraction 0.25. The strict comparison gives an exact boundary to the later
        // keyframe and skips keyframes of no length.
        if (start + f->duration > time) {
            frameIndex = i;
            fraction = f->duration != 0.0f ? (time - start) / f->duration : 0.0f;
            // Easing keeps 0, 0.5 and 1 in place but slows both ends: 0.25 becomes about 0.146.
            if (f->sinusoidal)
                fraction =
                    (std::cos(fraction * static_cast<float>(M_PI) + static_cast<float>(M_PI)) +
                     1.0f) *
                    0.5f;
            return;
        }
        start += f->duration;
    }
}

void EntityAnimation::apply(Entity& entity) {
    setTime(entity.animationTime);
    const EntityFrame* current = frame(frameIndex);
    if (!current)
        return;
    // A keyframe with fewer transforms than parts leaves the rest where they
    // are; transforms past the last part have nothing to move.
    const int count = std::min(current->transformCount(), entity.partCount());
    for (int k = 0; k < count; ++k) {
        const ObstacleTransform* t = current->transforms[k].get();
        Obstacle* part = entity.part(k);
        // Works on a copy, as delta is reused on every call. From origin (2, 0) with delta (4, 0),
        // fraction 0.25 puts the part at (3, 0) plus the entity's origin.
        Vec2 step = t->delta;
        step.scale(fraction);
        part->position = t->origin;
        part->position.add(step);
        part->position.add(entity.origin);
        // Angle and flip are not blended; they switch at once when the keyframe changes.
        part->setAngle(t->rotation);
        part->flip = t->flip;
        if (t->activate)
            part->active = true;
        else if (t->deactivate)
            part->active = false;
    }
}
