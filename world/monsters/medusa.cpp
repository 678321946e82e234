/*
 * Places necks and body as offsets from the origin, computed from running phases and a length
 * factor per neck. A run goes from rising to active when the necks are out, to exposed when each
 * head is lost and its neck drawn in, and to defeated by a hit on the core. onPartHit marks the
 * lost heads and update acts on those marks, so the two share headLost.
 */
#include "world/monsters/medusa.h"

#include <algorithm>
#include <cmath>

#include "world/obstacles/obstacle.h"

Medusa::Medusa(EntityDef* definition, const Vec2& at) : Monster(definition, at, kStateCount) {
    // Index 0 is kActive, so the start in rising has to be set by hand; no entry actions run.
    state = kRising;
}

void Medusa::moveNecks() {
    for (int g = 0; g < kNeckCount; ++g) {
        const float t = neckExtension[g];
        const int first = groupStart(g);
        for (int i = first; i < groupEnd(g) && i < partCount(); ++i) {
            const float k = static_cast<float>(i - first);
            // The wave widens toward the head and scales with the extension: for k = 3 at full
            // length it swings 2.2 to each side at a reach of 10.
            const float w = std::sin(0.7f * k - 4.0f * wavePhase) * 5.0f * t * (0.08f * k + 0.2f);
            const float reach = (2.0f * k + 4.0f) * t;
            Vec2 offset;
            if (g == 0)
                offset = Vec2(-reach, w);  // to the left
            else if (g == 1)
                offset = Vec2(w, reach);  // upward
            else
                offset = Vec2(reach, -w);  // to the right
            parts[i]->position =
                Vec2(origin.x + offset.x + wobble.x, origin.y + offset.y + wobble.y);
        }
    }
}

void Medusa::moveBody() {
    if (Obstacle* b = body())
        b->position = Vec2(1.5f * std::sin(bodyPhaseX) + wobble.x + origin.x,
                           1.5f * std::sin(2.0f * bodyPhaseY) - 0.5f + wobble.y + origin.y);
}

void Medusa::update(float dt) {
    Entity::update(dt);
    advanceState(dt);
    switch (state) {
        case kRising:
            wavePhase += dt;
            for (int g = 0; g < kNeckCount; ++g) {
                neckExtension[g] = std::min(1.0f, neckExtension[g] + dt);
                if (neckExtension[g] >= 1.0f)
                    setState(kActive);
            }
            moveNecks();
            break;
        case kActive: {
            wavePhase += dt;
            bodyPhaseX += 1.5f * dt;
            bodyPhaseY += 1.5f * dt;
            wobblePhase += dt;
            const float sway = 5.0f * std::sin(wobblePhase);
            wobble = Vec2(sway, sway);
            bool allGone = true;
            for (int g = 0; g < kNeckCount; ++g) {
                if (headLost[g])
                    neckExtension[g] = std::max(0.0f, neckExtension[g] - dt);
                // The clamp yields exactly 0.0, so this equality does come true.
                allGone = allGone && headLost[g] && neckExtension[g] == 0.0f;
            }
            if (allGone)
                setState(kExposed);
            moveNecks();
            moveBody();
            break;
        }
        case kExposed:
            bodyPhaseX += 2.0f * dt;
            bodyPhaseY += 2.0f * dt;
            // wobble keeps its last value, so the body does not jump when this state begins.
            moveBody();
            break;
        default:
            break;
    }
}

void Medusa::onEnter(int i) {
    if (i != kExposed)
        return;
    if (Obstacle* c = core()) {
        c->leaveState(false, true);
        c->enterState(2, true);
    }
    // Switches off the parts before the body's group: the necks with their heads.
    for (int k = 0; k < groupStart(3) && k < partCount(); ++k)
        parts[k]->active = false;
}

void Medusa::onPartHit(Obstacle* part) {
    Obstacle* c = core();
    if (part == c && currentId() == kExposed) {
        c->nextState(true, true);
        setState(kDefeated);
        return;
    }
    // A head goes through its own states; it is noticed here, at the next
    // hit of any part.
    bool newlyLost = false;
    for (int g = 0; g < kNeckCount; ++g) {
        Obstacle* h = head(g);
        if (h && !h->active && !headLost[g]) {
            headLost[g] = true;
            newlyLost = true;
        }
    }
    // Once exposed, the heads are already marked, so a hit elsewhere does not take the core out of
    // its open state.
    if (newlyLost && c) {
        c->leaveState(false, true);
        c->enterState(0, true);
    }
}

void Medusa::reset() {
    Entity::reset();
    setState(kRising);
    wavePhase = bodyPhaseX = bodyPhaseY = wobblePhase = 0.0f;
    wobble = Vec2();
    for (int g = 0; g < kNeckCount; ++g) {
        headLost[g] = false;
        neckExtension[g] = 0.0f;
    }
    // With extensions and wobble at zero, every neck part falls back onto the origin.
    moveNecks();
    if (Obstacle* c = core())
        c->enterState(1, false);
}
