#pragma once
// The medusa: a body with three snake necks (groups 0, 1 and 2, each ending
// in its head) that stretch out from it; once every head is lost and the
// necks have drawn back, its core (the last part of group 3, whose first
// part is the body) lies open to a bomb.

#include "world/monsters/monster.h"

class Medusa : public Monster {
public:
    enum StateIndex { kActive = 0, kExposed = 1, kRising = 2, kDefeated = 3 };
    static constexpr int kStateCount = 5;
    static constexpr int kNeckCount = 3;

    Medusa(EntityDef* definition, const Vec2& at);

    void onPartHit(Obstacle* part) override;
    void update(float dt) override;
    void reset() override;

    void moveNecks();
    void moveBody();
    Obstacle* body() const { return part(groupStart(3)); }
    Obstacle* core() const { return part(groupEnd(3) - 1); }
    Obstacle* head(int neck) const { return part(groupEnd(neck) - 1); }

    bool headLost[kNeckCount] = {false, false, false};
    float neckExtension[kNeckCount] = {0.0f, 0.0f, 0.0f};
    float wavePhase = 0.0f;
    float bodyPhaseX = 0.0f;
    float bodyPhaseY = 0.0f;
    float wobblePhase = 0.0f;
    Vec2 wobble;

protected:
    void onEnter(int i) override;
};
