/*
 * Moves a leader and its followers as one particle system with a record for each part. While the
 * swarm is moving, each update puts the leader's particle on a swaying curve, steps the system and
 * copies the particles back to the parts. A hit changes the obstacle states of the parts and marks
 * the struck one's particle as released, which turns its pull toward the leader into a fall. reset
 * gathers the flock round the start point again.
 */
#include "world/monsters/swarm.h"

#include <cmath>

#include "engine/core/random.h"
#include "world/effects/play_effects.h"
#include "world/monsters/rock_chunk_particles.h"
#include "world/obstacles/obstacle.h"

namespace {
constexpr float kPull = 40.0f;    // toward the leader
constexpr float kFall = -90.0f;   // a released follower's gravity
constexpr float kScatter = 4.0f;  // followers start this near the leader
constexpr int kHitState = 2;      // a follower's state once bombed
constexpr int kStartState = 1;    // a follower's state after a reset
}  // namespace

SwarmParticles::SwarmParticles(int n) : bounds_(this, kBallSquare, kBallSquare) {
    allocateParticles(n > 0 ? static_cast<uint32_t>(n) : 0);
    setUpStoneParticles(*this, n);
    // Pinned, the leader goes only where moveLeader puts it. A swarm without parts has no record 0
    // to pin.
    if (n > 0)
        particles[0].pinned = true;
}

void SwarmParticles::draw(Canvas&) {}

// Accelerations are stored already multiplied by dt squared, as a shift per step: at dt 0.01 the
// pull is 0.004. It is equally strong at any distance.
void SwarmParticles::applyForces(float dt) {
    if (count == 0)
        return;
    const Vec2 leader = particles[0].position;
    for (uint32_t i = 1; i < count; ++i) {
        Particle& p = particles[i];
        if (p.state == Particle::kStateLive) {
            Vec2 toward(leader.x - p.position.x, leader.y - p.position.y);
            // A follower exactly on the leader has no direction; normalizing would divide by a
            // zero length.
            if (toward.x != 0.0f || toward.y != 0.0f)
                toward.normalize();
            p.acceleration.set(toward.x * kPull * dt * dt, toward.y * kPull * dt * dt);
        } else if (p.state == kStateReleased) {
            p.acceleration.set(0.0f, kFall * dt * dt);
        }
    }
}

void SwarmParticles::collide() {
    bounds_.apply();
}

Swarm::Swarm(EntityDef* definition, const Vec2& at) : Monster(definition, at, kStateCount) {
    // One particle per part, the leader's first.
    flock = std::make_unique<SwarmParticles>(partCount());
}

Swarm::~Swarm() = default;

// Sways 15 to either side and bobs 0.2 up and down four times as fast. Both phases start at 0, so
// the curve begins at the start origin.
void Swarm::moveLeader() {
    if (flock->count == 0)
        return;
    flock->particles[0].position = Vec2(startOrigin.x + 15.0f * std::sin(swayPhase),
                                        startOrigin.y + 0.2f * std::sin(4.0f * bobPhase));
}

void Swarm::stepFlock() {
    stepOwnedSystem(*flock);
    partsFromParticles(flock.get(), 0, static_cast<uint32_t>(partCount()));
    if (partCount() == 0)
        return;
    const float leaderX = parts[0]->position.x;
    // Released followers are skipped and keep the facing they had when hit.
    for (int i = 0; i < partCount() && i < static_cast<int>(flock->count); ++i)
        if (flock->particles[i].state == Particle::kStateLive)
            parts[i]->flip = parts[i]->position.x >= leaderX ? 1 : 0;
}

void Swarm::update(float dt) {
    Entity::update(dt);
    advanceState(dt);
    if (state == kMoving) {
        swayPhase += dt;
        bobPhase += dt;
        // The leader moves first, so the pull in this step already aims at its new place.
        moveLeader();
        stepFlock();
    }
}

void Swarm::onPartHit(Obstacle* part) {
    part->leaveState(false, true);
    part->enterState(kHitState, true);
    // The struck part is already in its hit state here, so the loop releases it together with any
    // other still in that state, and sends all other active parts to state 0.
    for (int i = 0; i < partCount(); ++i) {
        Obstacle* p = parts[i];
        if (!p->active)
            continue;
        if (p->stateIndex == kHitState) {
            if (i < static_cast<int>(flock->count))
                flock->particles[i].state = SwarmParticles::kStateReleased;
        } else {
            p->leaveState(false, true);
            p->enterState(0, true);
        }
    }
}

void Swarm::reset() {
    Entity::reset();
    setState(kMoving);
    swayPhase = 0.0f;
    bobPhase = 0.0f;
    if (flock->count == 0)
        return;
    Particle& leader = flock->particles[0];
    leader.position = startOrigin;
    leader.previous = startOrigin;
    // Record 0 is the leader. Each follower starts without speed somewhere in a square of side 8
    // around it.
    for (uint32_t i = 1; i < flock->count; ++i) {
        Particle& p = flock->particles[i];
        p.state = Particle::kStateLive;
        const Vec2 at(leader.position.x + randomFloat(-kScatter, kScatter),
                      leader.position.y + randomFloat(-kScatter, kScatter));
        p.position = at;
        p.previous = at;
        if (Obstacle* follower = part(static_cast<int>(i))) {
            follower->position = at;
            follower->enterState(kStartState, true);
        }
    }
}
