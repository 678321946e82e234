#pragma once
// The ink stroke the player draws with the mouse: a chain of up to fifty
// pinned segments off which the balls bounce.

#include <memory>
#include <vector>

#include "engine/fx/particle_system.h"

class AlphaSurfaceSprite;
class SpoutDef;
class SystemPairCollisions;

class Paddle : public ParticleSystem {
public:
    static constexpr int kSegmentCount = 50;
    // The last this many segments of a long stroke are drawn faint.
    static constexpr int kFaintSegments = 8;
    static constexpr int kInkImageCount = 6;

    // Registers the constraint that pushes the balls off the stroke.
    explicit Paddle(ParticleSystem* balls);
    ~Paddle() override;

    void draw(Canvas& canvas) override;
    void collide() override {}

    // Begins a new stroke at the point; always true.
    bool startStroke(const Vec2& point);
    // Lays segments from the stroke's end toward the target.
    void extendStroke(const Vec2& target);
    // Starts the laying sparkle at the point.
    void sparkleAt(const Vec2& point);
    // Whether a segment at the point lies in the area strokes may cover.
    bool inStrokeArea(const Vec2& point) const;

    // Which of the six ink pictures segment i shows: "ink01" to "ink04" in
    // turn, then "inkFaint01" and "inkFaint02" for the last segments.
    static int inkImageIndex(int segment);
    static const char* const kInkImageNames[kInkImageCount];

    int lastSegment = 0;
    SystemPairCollisions* collision;  // owned
    std::vector<SpoutDef*> effectSpouts;

private:
    // Lays segment lastSegment at the point: live in the stroke area (with
    // its sparkle), freed outside it.
    void laySegment(const Vec2& point);

    // Made on the first draw and kept: a missing ink image is reported once.
    std::unique_ptr<AlphaSurfaceSprite> inkSprites_[kInkImageCount];
    bool inkSpritesMade_ = false;
};
