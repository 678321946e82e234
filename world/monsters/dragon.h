#pragma once
// The dragon: a chain of body parts led by its head, slithering from side to
// side and now and then breathing a column of fire down to the floor. The
// last part is the fire column, the one before it the head, the first the
// tail end.

#include <memory>

#include "world/monsters/monster.h"

class SpoutEmitter;

class Dragon : public Monster {
public:
    enum StateIndex { kSlither = 0, kFire = 1, kHurt = 2, kDying = 3, kDead = 4 };
    static constexpr int kStateCount = 5;

    Dragon(EntityDef* definition, const Vec2& at);
    ~Dragon() override;

    void onPartHit(Obstacle* part) override;
    void draw(Canvas& canvas) override;
    void update(float dt) override;
    void reset() override;

    Obstacle* head() const { return part(partCount() - 2); }
    Obstacle* fire() const { return part(partCount() - 1); }
    // Every body part moves the fractions fx, fy of the way to the next one.
    void followChain(float fx, float fy);
    // The head to its place on the slither curve, the fire column under it.
    void slither();

    int32_t hitPoints = 3;
    float clock = 0.0f;
    float slitherPhase = 0.0f;
    float bobPhase = 0.0f;
    float lastBreakTime = 0.0f;
    bool fireStarted = false;
    std::unique_ptr<SpoutEmitter> bounceSmoke;

protected:
    void onEnter(int i) override;

private:
    void updateFire(float s, float dt);
    void updateDying(float s);
    // The fire column's half extents: its type is shared, the column is
    // its only user.
    void setFireLength(float length);
};
