#pragma once
// The swarm: a leader (part 0) swaying across the field and followers that
// flock around it; a bombed follower drops out and falls to the floor.

#include <memory>

#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"
#include "world/monsters/monster.h"

// The followers' physics: each live follower is pulled toward the pinned
// particle 0, a released one (state 1) falls. They stay in the world box and
// pass through one another. The swarm steps it; it draws nothing.
class SwarmParticles : public ParticleSystem {
public:
    // A follower dropped out by a hit; still simulated, unlike a free record.
    static constexpr int32_t kStateReleased = 1;

    explicit SwarmParticles(int n);

    void draw(Canvas& canvas) override;
    void applyForces(float dt) override;
    void collide() override;

private:
    WorldBoundsConstraint bounds_;
};

class Swarm : public Monster {
public:
    enum StateIndex { kMoving = 0 };
    static constexpr int kStateCount = 2;

    Swarm(EntityDef* definition, const Vec2& at);
    ~Swarm() override;

    void onPartHit(Obstacle* part) override;
    void update(float dt) override;
    void reset() override;

    void moveLeader();
    // One step of the flock; the parts follow their particles and the live
    // followers face the leader.
    void stepFlock();

    float swayPhase = 0.0f;
    float bobPhase = 0.0f;
    std::unique_ptr<SwarmParticles> flock;
};
