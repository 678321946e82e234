#pragma once
// Keyframe animation of an entity's parts: where each part stands in each
// keyframe, and the named animations that move between keyframes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/string.h"
#include "engine/core/vec2.h"

class Entity;

// Where one part stands in one keyframe (relative to the entity's origin).
struct ObstacleTransform {
    Vec2 origin;
    // The next keyframe's origin minus this one, filled by finalize.
    Vec2 delta;
    int32_t rotation = 0;
    uint8_t flip = 0;
    bool activate = false;
    // Only when activate is not set.
    bool deactivate = false;
};

// One keyframe: transform k belongs to part k of the entity.
class EntityFrame {
public:
    // Room for as many transforms as the definition has parts so far.
    explicit EntityFrame(int partCount);

    ObstacleTransform* transform(int index) const;
    int transformCount() const { return static_cast<int>(transforms.size()); }
    ObstacleTransform* addTransform();

    float duration = 1.0f;
    // The movement toward the next keyframe eases in and out.
    bool sinusoidal = false;
    std::vector<std::unique_ptr<ObstacleTransform>> transforms;
};

// One named animation of an entity definition.
class EntityAnimation {
public:
    explicit EntityAnimation(const char* animationName);

    EntityFrame* frame(int index) const;
    int frameCount() const { return static_cast<int>(frames.size()); }
    EntityFrame* addFrame(int partCount);

    // Fills every transform's delta and the total duration; the last keyframe
    // of an animation that does not loop adds nothing (there is no next one).
    void finalize();
    // Picks the keyframe in effect at t and the progress toward the next.
    void setTime(float t);
    // Poses the entity's parts for its animationTime.
    void apply(Entity& entity);
    bool isFinished(float t) const { return !loop && t >= duration; }

    String name;
    float time = 0.0f;
    float duration = 0.0f;
    int32_t frameIndex = 0;
    float fraction = 0.0f;
    std::vector<std::unique_ptr<EntityFrame>> frames;
    bool loop = true;
};
