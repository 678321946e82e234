#pragma once
// The astrolabe: a core (part 0) with four ring pieces (the first parts of
// groups 1 to 4) circling it; they spin faster as the core loses hit points,
// and after the last one they slow down and burst one by one.

#include "world/monsters/monster.h"

class Astrolabe : public Monster {
public:
    enum StateIndex { kSpinning = 0, kDying = 1, kDead = 2 };
    static constexpr int kStateCount = 3;

    Astrolabe(EntityDef* definition, const Vec2& at);

    // Balls touching its parts are not passed on: a bomb ball does not go
    // off on them.
    void onPartContact(Obstacle* part, ParticleSystem* system, int index) override;
    void onPartHit(Obstacle* part) override;
    void update(float dt) override;
    void reset() override;

    void moveRings();
    Obstacle* core() const { return part(0); }
    Obstacle* ring(int n) const { return part(groupStart(n)); }
    // Radians per second while spinning at the current hit points.
    float spinRate() const;

    int32_t hitPoints = 3;
    float clock = 0.0f;
    float angle = 0.0f;
    float spin = 0.0f;
    float lastExplosionTime = 0.0f;

protected:
    void onEnter(int i) override;

private:
    void updateDying(float dt);
};
