#pragma once
// The four collision shapes of placed obstacles. Each pushes the particles of
// a system out of itself (moving `position` onto its surface, so that the
// system's bounce pass turns the correction into a reflected velocity) and
// reports each contact; all coordinates are world units with Y up.

#include "world/obstacles/obstacle.h"

struct Particle;

// An axis-aligned box of the type's half extents (swapped when turned by a
// quarter); a conveyer box carries balls along its direction.
class BoxObstacle : public Obstacle {
public:
    using Obstacle::Obstacle;

    Obstacle* clone() const override;
    void collide(ParticleSystem* system, bool notify) override;
    bool touchesParticle(ParticleSystem* system, int index, float margin) override;
    bool touchesCircle(const Vec2& point, float circleRadius) override;
    // Draws the particle onto the conveyer's centre line and sends it along
    // the conveyer's direction at its own speed.
    void convey(Particle& particle);

    // How deep boxes straddling seams may nest within one collide.
    static constexpr int kMaxSeamDepth = 10;

private:
    void collideAtDepth(ParticleSystem* system, bool notify, int seamDepth);
    bool entersConveyer(const Particle& particle) const;
};

// A circle of the type's radius.
class SphereObstacle : public Obstacle {
public:
    using Obstacle::Obstacle;

    Obstacle* clone() const override;
    void collide(ParticleSystem* system, bool notify) override;
    bool touchesParticle(ParticleSystem* system, int index, float margin) override;
    bool touchesCircle(const Vec2& point, float circleRadius) override;
};

// A right-angled wedge filling half the box of the type's half extents; the
// angle and flips choose the corner that carries the right angle.
class CornerObstacle : public Obstacle {
public:
    using Obstacle::Obstacle;

    Obstacle* clone() const override;
    void collide(ParticleSystem* system, bool notify) override;
    bool touchesParticle(ParticleSystem* system, int index, float margin) override;
    bool touchesCircle(const Vec2& point, float circleRadius) override;

    // Which corner of the box carries the right angle.
    enum RightAngle { kBottomLeft = 0, kTopRight = 1, kTopLeft = 2, kBottomRight = 3 };
    RightAngle rightAngle() const;
};

// A segment between the type's start and end points grown by its radius.
class CapsuleObstacle : public Obstacle {
public:
    using Obstacle::Obstacle;

    Obstacle* clone() const override;
    void collide(ParticleSystem* system, bool notify) override;
    bool touchesParticle(ParticleSystem* system, int index, float margin) override;
    bool touchesCircle(const Vec2& point, float circleRadius) override;
};
