/*
 * Turns one angle into the places of four ring pieces and lets hits on the core drive the rest.
 * While spinning, each update adds to the angle at a rate that the hit points choose, then places
 * the pieces anew. The core's last hit switches to dying, where the turn fades and the parts
 * outside the core are switched off one by one until the state becomes dead. One clock runs
 * through all states and spaces the bursts.
 */
#include "world/monsters/astrolabe.h"

#include <cmath>

#include "engine/app.h"
#include "engine/files/asked_name.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kExplosionHighSound(AskedName::kSound, "explosionHigh");
const AskedName kBombFlashSpout(AskedName::kSpout, "bombFlash");
const AskedName kSmokeFadeSingleSpout(AskedName::kSpout, "smokeFadeSingle");
const AskedName kStoneChunksSpout(AskedName::kSpout, "stoneChunks");

// One ring piece at its circle around a centre.
void placeOnCircle(Obstacle* piece, const Vec2& centre, float radius, float a) {
    if (piece)
        piece->position = Vec2(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
}

}  // namespace

Astrolabe::Astrolabe(EntityDef* definition, const Vec2& at)
    : Monster(definition, at, kStateCount) {}

void Astrolabe::onPartContact(Obstacle*, ParticleSystem*, int) {}

float Astrolabe::spinRate() const {
    switch (hitPoints) {
        case 3:
            return 0.8f;
        case 2:
            return 1.5f;
        case 1:
            return 2.0f;
        default:
            return 0.0f;
    }
}

// At angle 0 pieces 1, 2 and 4 lie 11, 15 and 20 units to the right of the origin, piece 3 almost
// opposite at 3 radians; the different factors then pull them apart.
void Astrolabe::moveRings() {
    const float a = angle;
    const Vec2 p1(origin.x + 11.0f * std::cos(a), origin.y + 11.0f * std::sin(a));
    placeOnCircle(ring(1), origin, 11.0f, a);
    // Circles the first piece the other way.
    placeOnCircle(ring(2), p1, 4.0f, -1.5f * a);
    placeOnCircle(ring(3), origin, 15.0f, 0.8f * a + 3.0f);
    placeOnCircle(ring(4), origin, 20.0f, 0.6f * a);
}

void Astrolabe::update(float dt) {
    Entity::update(dt);
    clock += dt;
    advanceState(dt);
    if (state == kSpinning) {
        angle += spinRate() * dt;
        moveRings();
    } else if (state == kDying) {
        updateDying(dt);
    }
}

void Astrolabe::updateDying(float dt) {
    angle += dt * spin;
    // The fade is per update, not per second: from 1.0 it falls below 0.1 at the 57th update, and
    // the bursts wait for that.
    spin *= 0.96f;
    moveRings();
    monster_fx::shake(1.0f, 1.0f, 45.0f, 45.0f, 3.0f);
    if (spin >= 0.1f || clock - lastExplosionTime <= 0.2f)
        return;
    // The core never bursts.
    Obstacle* piece = firstActivePart(1, partCount());
    if (!piece) {
        setState(kDead);
        return;
    }
    lastExplosionTime = clock;
    // Each burst shakes the screen anew, even while it shakes.
    App::instance()->view.startShake(2.0f, 2.0f, 45.0f, 45.0f, 0.5f);
    monster_fx::startEffect(kStoneChunksSpout, piece->position);
    monster_fx::startEffect(kSmokeFadeSingleSpout, piece->position);
    monster_fx::startEffect(kBombFlashSpout, piece->position);
    monster_fx::playSound(kExplosionHighSound);
    piece->active = false;
}

void Astrolabe::onEnter(int i) {
    if (i != kDying)
        return;
    spin = 1.0f;
    if (Obstacle* c = core())
        c->enterState(1, false);
}

void Astrolabe::onPartHit(Obstacle* part) {
    // Every hit of the core counts, even several in one step.
    Obstacle* c = core();
    if (part != c)
        return;
    hitPoints -= 1;
    // Equality matters: further hits count below zero, so dying is entered once and the fade is
    // not restarted.
    if (hitPoints == 0) {
        setState(kDying);
        return;
    }
    c->leaveState(true, true);
    c->enterState(c->def->stateCount() - 1, true);
}

void Astrolabe::reset() {
    Entity::reset();
    setState(kSpinning);
    clock = 0.0f;
    lastExplosionTime = 0.0f;
    angle = 0.0f;
    hitPoints = 3;
    // Comes last because it reads the angle just cleared.
    moveRings();
}
