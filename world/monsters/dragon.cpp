/*
 * Steers only the head of a chain and lets the parts behind it trail after. Each update advances
 * the clock and the state's seconds, then the current state moves its sine phases; followChain
 * pulls the parts along and slither sets the head and the fire column from those phases. Time and
 * the head's distance to the side start the fire. A counted hit leads to hurt or, at the third, to
 * dying, where the parts break one by one. Actions tied to a switch sit in onEnter, which setState
 * calls.
 */
#include "world/monsters/dragon.h"

#include <algorithm>
#include <cmath>

#include "engine/files/asked_name.h"
#include "engine/fx/spout.h"
#include "world/effects/play_effects.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kBreakStoneSound(AskedName::kSound, "breakStone");
const AskedName kDragonBounceSmokeSpout(AskedName::kSpout, "dragonBounceSmoke");
const AskedName kDragonFireSpout(AskedName::kSpout, "dragonFire");
const AskedName kStoneChunksSpout(AskedName::kSpout, "stoneChunks");

// The head breathes fire only this far or farther from the centre line.
constexpr float kFireReach = 16.0f;
constexpr float kFloor = -kBallSquare;
constexpr float kFireHalfWidth = 2.0f;
constexpr float kFireMaxLength = 26.0f;
constexpr float kFireGrowth = 20.0f;  // units per second

}  // namespace

Dragon::Dragon(EntityDef* definition, const Vec2& at) : Monster(definition, at, kStateCount) {}

Dragon::~Dragon() = default;

void Dragon::followChain(float fx, float fy) {
    // The bound leaves out the head and the fire column: with 6 parts, 0 to 3 move. Going up from
    // the tail, each part aims at where its neighbour stood before this call.
    for (int i = 0; i + 2 < partCount(); ++i) {
        const Vec2& next = parts[i + 1]->position;
        Vec2& p = parts[i]->position;
        p.add(Vec2((next.x - p.x) * fx, (next.y - p.y) * fy));
    }
}

void Dragon::slither() {
    if (partCount() < 2)
        return;
    const Vec2 target(startOrigin.x + 20.0f * std::sin(slitherPhase),
                      startOrigin.y + 5.0f * std::sin(4.0f * bobPhase));
    head()->position = target;
    // The column's centre goes half its height below the head, so that its top edge stays at the
    // head whatever the length.
    const Vec2 e = fire()->rotatedExtents();
    fire()->position = Vec2(target.x, target.y - e.y);
}

void Dragon::setFireLength(float length) {
    if (partCount() >= 2)
        fire()->def->extents = Vec2(kFireHalfWidth, length);
}

void Dragon::update(float dt) {
    Entity::update(dt);
    clock += dt;
    advanceState(dt);
    const float s = seconds();
    if (partCount() >= 2) {
        switch (state) {
            case kSlither:
                slitherPhase += dt;
                bobPhase += dt;
                // From a start at x 0, a reach of 16 needs a sine beyond 0.8, so the fire can
                // begin later than 7 seconds.
                if (s > 7.0f && std::fabs(head()->position.x) > kFireReach) {
                    setState(kFire);
                } else {
                    followChain(0.3f, 0.3f);
                    slither();
                }
                break;
            case kFire:
                updateFire(s, dt);
                break;
            case kHurt:
                if (s > 1.5f) {
                    setState(kSlither);
                } else {
                    // slitherPhase stands still here, so the head keeps its sideways place and
                    // bobs at twice the usual rate.
                    bobPhase += 2.0f * dt;
                    followChain(0.3f, 0.3f);
                    slither();
                }
                break;
            case kDying:
                updateDying(s);
                break;
            default:
                break;
        }
    }
    // Runs in every state, so smoke begun by the fire can fade out after the state has changed.
    if (bounceSmoke) {
        bounceSmoke->update(dt);
        if (bounceSmoke->isFinished())
            bounceSmoke.reset();
    }
}

void Dragon::updateFire(float s, float dt) {
    if (s > 6.0f) {
        setState(kSlither);
    } else if (s < 1.0f) {
        // The sideways sweep slows to a halt over this first second; the last branch brings it
        // back to speed the same way.
        slitherPhase += (1.0f - s) * dt;
        bobPhase += dt;
        followChain(0.3f, 0.3f);
        slither();
    } else if (s < 5.0f) {
        bobPhase += dt;
        // With the head halted sideways, the small first fraction keeps the body from quickly
        // gathering at its x.
        followChain(0.02f, 0.3f);
        slither();
        // Half the column's length: 20 at s = 2 and the limit of 26 from s = 2.3, when the column
        // hangs 52 below the head.
        const float length = std::min((s - 1.0f) * kFireGrowth, kFireMaxLength);
        setFireLength(length);
        const Vec2 at = head()->position;
        if (at.y - 2.0f * length < kFloor && !bounceSmoke)
            bounceSmoke.reset(
                newSpoutEmitter(kDragonBounceSmokeSpout, screenPoint(Vec2(at.x, kFloor))));
        if (!fireStarted) {
            fireStarted = true;
            monster_fx::attachEffect(head(), kDragonFireSpout, 0, 24);
            fire()->active = true;
        }
    } else {
        slitherPhase += (s - 5.0f) * dt;
        bobPhase += dt;
        followChain(0.3f, 0.3f);
        slither();
        setFireLength(kFireHalfWidth);
        fire()->active = false;
    }
}

void Dragon::updateDying(float s) {
    if (s <= 2.5f || clock - lastBreakTime <= 0.05f)
        return;
    // The end leaves out the fire column; parts go from the tail up to the head.
    Obstacle* p = firstActivePart(0, partCount() - 1);
    if (!p) {
        setState(kDead);
        return;
    }
    lastBreakTime = clock;
    monster_fx::startEffect(kStoneChunksSpout, p->position);
    monster_fx::playSound(kBreakStoneSound);
    p->active = false;
}

void Dragon::onEnter(int i) {
    if (partCount() < 2)
        return;
    switch (i) {
        case kFire:
            fireStarted = false;
            break;
        case kHurt:
            setFireLength(kFireHalfWidth);
            fire()->active = false;
            head()->clearAttachments();
            if (bounceSmoke)
                bounceSmoke->expire();
            break;
        case kDying:
            for (int k = 0; k < head()->attachmentCount(); ++k)
                head()->attachment(k)->expire();
            for (int k = 0; k + 1 < partCount(); ++k) {
                parts[k]->leaveState(true, true);
                parts[k]->enterState(1, true);
            }
            fire()->active = false;
            break;
        default:
            break;
    }
}

void Dragon::onPartHit(Obstacle* part) {
    (void)part;
    // Once dying, a hit must not send the dragon back to Hurt: it would
    // never die and a level whose exit waits for it could not be won.
    if (state == kDying || state == kDead)
        return;
    if (!firstHitThisStep())
        return;
    hitPoints -= 1;
    if (hitPoints == 0) {
        setState(kDying);
        return;
    }
    for (int k = 0; k + 1 < partCount(); ++k) {
        Obstacle* p = parts[k];
        p->leaveState(true, true);
        p->enterState(p->def->stateCount() - 1, true);
    }
    // A hit during hurt counts too and starts its 1.5 seconds again.
    setState(kHurt);
}

void Dragon::draw(Canvas& canvas) {
    if (bounceSmoke)
        bounceSmoke->draw(canvas);
}

void Dragon::reset() {
    Entity::reset();
    setState(kSlither);
    clock = 0.0f;
    lastBreakTime = 0.0f;
    slitherPhase = 0.0f;
    bobPhase = 0.0f;
    hitPoints = 3;
    if (partCount() >= 2)
        fire()->active = false;
}
