#pragma once
// The medusa: a body with three snake necks (groups 0, 1 and 2, each ending
// in its head) that stretch out from it; once every head is lost and the
// necks have drawn back, its core (the last part of group 3, whose first
// part is the body) lies open to a bomb.

#include "world/monsters/monster.h"

class Medusa : public Monster {
public:
    enum StateIndex { Active = 0, Exposed = 1, Rising = 2, Defeated = 3 };
    static constexpr int StateCount = 5;
    static constexpr int NeckCount = 3;

    Medusa(EntityDef* definition, const Vec2& at);

    void onPartHit(Obstacle* part) override;
    void update(float dt) override;
    void reset() override;

    void moveNecks();
    void moveBody();
    Obstacle* body() const { return part(groupStart(3)); }
    Obstacle* core() const { return part(groupEnd(3) - 1); }
    Obstacle* head(int neck) const { return part(groupEnd(neck) - 1); }

    bool headLost[NeckCount] = {false, false, false};
    float neckExtension[NeckCount] = {0.0f, 0.0f, 0.0f};
    float wavePhase = 0.0f;
    float bodyPhaseX = 0.0f;
    float bodyPhaseY = 0.0f;
    float wobblePhase = 0.0f;
    Vec2 wobble;

protected:
    void onEnter(int i) override;
};
