#include "world/monsters/rock_monster.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/core/random.h"
#include "world/effects/play_effects.h"
#include "world/entities/entity_def.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/paths/node_path.h"

namespace {

constexpr float Floor = -kBallSquare;
constexpr float RollSpeed = 12.0f;  // units per second along the path
// Three turns in one run along the path.
constexpr float RollDegreesPerRun = 1080.0f;
constexpr float BoulderInterval = 0.4f;
constexpr float BreakInterval = 0.04f;

int groupSize(const EntityDef* def, int g) {
    return def ? std::max(0, def->groupEnd(g) - def->groupStart(g)) : 0;
}

}  // namespace

RockMonster::RockMonster(EntityDef* definition, const Vec2& at)
    : Monster(definition, at, StateCount),
      boulders(new RockChunkParticles(groupSize(definition, Boulders))),
      chunks(new RockChunkParticles(groupSize(definition, Rocks))) {
    boulders->gravity = Vec2(0.0f, -60.0f);
}

RockMonster::~RockMonster() = default;

NodePath* RockMonster::rollPath() {
    if (rollPath_)
        return rollPath_;
    Obstacle* first = part(0);
    if (!first || !first->level)
        return nullptr;
    rollPath_ = first->level->findPath(String("rockMonster"));
    return rollPath_;
}

EntityAnimation* RockMonster::currentAnimation() const {
    return def ? def->animation(static_cast<int>(animationIndex)) : nullptr;
}

bool RockMonster::animationIs(const char* name) const {
    EntityAnimation* animation = currentAnimation();
    return animation && animation->name.equals(name);
}

bool RockMonster::animationFinished() const {
    EntityAnimation* animation = currentAnimation();
    return animation && animation->isFinished(animationTime);
}

void RockMonster::settleOnGround() {
    const int end = std::min(groupEnd(Rocks), partCount());
    if (end <= 0)
        return;
    float lowest = parts[0]->position.y;
    for (int i = 1; i < end; ++i)
        lowest = std::min(lowest, parts[i]->position.y);
    origin.y += Floor - lowest;
}

void RockMonster::stepBoulders() {
    advanceOwnedSystem(*boulders);
    const int first = groupStart(Boulders);
    for (uint32_t k = 0; k < boulders->count; ++k) {
        Obstacle* boulder = part(first + static_cast<int>(k));
        if (boulder && boulder->active && (boulders->particles[k].contactFlags & ContactWall)) {
            monster_fx::startEffect("boulderChunks", boulder->position);
            boulder->active = false;
        }
    }
    boulders->resolveBounces();
    partsFromParticles(boulders.get(), first, groupEnd(Boulders));
}

void RockMonster::update(float dt) {
    Entity::update(dt);
    advanceState(dt);
    const float s = seconds();
    int dustThreshold = 95;
    bool pose = true;
    switch (currentId()) {
        case Form:
            if (animationFinished())
                setState(Breathe);
            break;
        case Breathe:
            updateBreathe(s);
            break;
        case EnterBoulder:
            if (animationFinished()) {
                setState(Roll);
            } else if (s > 1.0f) {
                // Trembling before the roll, around where it stood.
                if (!shakeAnchorSet) {
                    shakeAnchor = origin;
                    shakeAnchorSet = true;
                }
                Vec2 p = shakeAnchor;
                if (randomInt(0, 99) > 75)
                    p.add(Vec2(randomFloat(-0.1f, 0.1f), randomFloat(-0.1f, 0.1f)));
                origin = p;
                dustThreshold = 10;
            }
            break;
        case Roll:
            pose = !updateRoll(s, dt);
            break;
        case Breaking:
            updateBreaking();
            pose = false;
            break;
        default:
            break;
    }
    // Breaking and rolling move the parts themselves; once defeated the
    // monster settles but holds no pose.
    if (pose) {
        settleOnGround();
        EntityAnimation* animation = currentAnimation();
        if (currentId() != Defeated && animation)
            animation->apply(*this);
    }
    stepBoulders();
    shedDust(dustThreshold);
}

void RockMonster::updateBreathe(float s) {
    if (s <= 2.0f)
        return;
    if (!animationIs("hulkSmash")) {
        setAnimation("hulkSmash");
        smashCount += 1;
        return;
    }
    if (s > 3.55f) {
        if (s < 5.55f)
            monster_fx::shake(4.0f, 4.0f, 35.0f, 35.0f, 3.0f);
        if (monster_fx::appClock() - lastBoulderTime > BoulderInterval)
            dropBoulder();
    }
    if (animationFinished())
        setState(smashCount == 2 ? EnterBoulder : Breathe);
}

void RockMonster::dropBoulder() {
    const int first = groupStart(Boulders);
    for (int i = first; i < groupEnd(Boulders) && i < partCount(); ++i) {
        Obstacle* boulder = parts[i];
        if (boulder->active)
            continue;
        boulder->active = true;
        Particle* p = boulders->particle(i - first);
        const Vec2 at(randomFloat(-24.0f, 24.0f), 24.0f);
        p->position = at;
        p->previous = at;
        boulder->position = at;
        lastBoulderTime = monster_fx::appClock();
        return;
    }
}

bool RockMonster::updateRoll(float s, float dt) {
    NodePath* path = rollPath();
    // Without a path there is nothing to roll along: the run is over at once.
    const float length = path ? path->totalLength : 0.0f;
    float w = s - 3.0f;
    if (!path || w * RollSpeed >= length) {
        if (!animationIs("leaveBoulder"))
            setAnimation("leaveBoulder");
        else if (animationFinished())
            setState(Breathe);
        App::instance()->view.startShake(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return false;
    }
    if (s <= 3.0f)
        return false;
    float rate = length > 0.0f ? RollDegreesPerRun / (length / RollSpeed) : 0.0f;
    if (rollReversed) {
        w = -w;
        rate = -rate;
    }
    const Vec2 old = origin;
    origin = path->positionAt(0.0f, w, RollSpeed);
    const int end = std::min(groupEnd(Rocks), partCount());
    for (int i = 0; i < end; ++i) {
        Vec2 v(parts[i]->position.x - old.x, parts[i]->position.y - old.y);
        v.rotateDegrees(rate * dt);
        parts[i]->position = Vec2(origin.x + v.x, origin.y + v.y);
    }
    monster_fx::shake(2.0f, 2.0f, 35.0f, 35.0f, randomFloat(0.1f, 1.0f));
    return true;
}

void RockMonster::updateBreaking() {
    const float now = monster_fx::appClock();
    if (now - lastBreakTime > BreakInterval) {
        if (Obstacle* rock = firstActivePart(groupStart(Rocks), groupEnd(Rocks))) {
            lastBreakTime = now;
            rock->active = false;
            monster_fx::startEffect("boulderChunksSmall", rock->position);
            monster_fx::startEffect("smokeFadeSingle", rock->position);
            monster_fx::playSound("breakStone");
        } else {
            setState(Defeated);
        }
    }
    stepOwnedSystem(*chunks);
    partsFromParticles(chunks.get(), groupStart(Rocks), groupEnd(Rocks));
}

void RockMonster::shedDust(int threshold) {
    if (randomInt(0, 99) <= threshold)
        return;
    const int first = groupStart(Rocks);
    const int end = std::min(groupEnd(Rocks), partCount());
    if (end <= first)
        return;
    Obstacle* rock = parts[randomInt(first, end - 1)];
    monster_fx::attachEffect(rock, "dustFadeSingle");
    monster_fx::attachEffect(rock, "dustGrains");
}

void RockMonster::setRockStates(int index) {
    for (int i = groupStart(Rocks); i < groupEnd(Rocks) && i < partCount(); ++i) {
        Obstacle* rock = parts[i];
        rock->leaveState(true, true);
        rock->enterState(index < 0 ? rock->def->stateCount() - 1 : index, true);
    }
}

void RockMonster::onEnter(int i) {
    switch (i) {
        case Form:
            setAnimation("formFromRubble");
            break;
        case Breathe:
            setAnimation("breathe");
            setRockStates(0);
            break;
        case EnterBoulder:
            setAnimation("enterBoulder");
            shakeAnchorSet = false;
            rollReversed = !rollReversed;
            smashCount = 0;
            break;
        case Roll:
            setRockStates(1);
            break;
        case Breaking: {
            for (int k = groupStart(Body); k < groupEnd(Body) && k < partCount(); ++k)
                parts[k]->active = false;
            const int first = groupStart(Rocks);
            particlesFromParts(chunks.get(), first, groupEnd(Rocks));
            // The rocks fly outward and upward.
            for (uint32_t k = 0; k < chunks->count; ++k) {
                Vec2& p = chunks->particles[k].position;
                p = Vec2(origin.x + (p.x - origin.x) * 1.1f,
                         origin.y + (p.y - origin.y) * 1.1f + 1.5f);
            }
            break;
        }
        case Defeated:
            for (Obstacle* p : parts)
                p->active = false;
            break;
        default:
            break;
    }
}

void RockMonster::onPartHit(Obstacle* part) {
    const int index = static_cast<int>(std::find(parts.begin(), parts.end(), part) - parts.begin());
    if (index >= groupStart(Boulders) && index < groupEnd(Boulders)) {
        // The boulder goes at once: its pieces fly in the effect layer, where
        // they show, not on the part that is switched off.
        monster_fx::startEffect("boulderChunksSmall", part->position);
        part->active = false;
        return;
    }
    if (!firstHitThisStep())
        return;
    hitPoints -= 1;
    if (hitPoints == 0) {
        setState(Breaking);
        return;
    }
    setRockStates(-1);
    for (int i = groupStart(Rocks); i < groupEnd(Rocks) && i < partCount(); ++i) {
        if (i % 3 != 0)
            continue;
        monster_fx::attachEffect(parts[i], "boulderChunksSmall");
        monster_fx::attachEffect(parts[i], "dustFadeSingle");
        monster_fx::attachEffect(parts[i], "dustGrains");
    }
}

void RockMonster::reset() {
    Entity::reset();
    setState(Form);
    settleOnGround();
    if (EntityAnimation* animation = currentAnimation())
        animation->apply(*this);
    hitPoints = 3;
    lastBoulderTime = 0.0f;
    lastBreakTime = 0.0f;
    rollReversed = true;
    smashCount = 0;
    const int first = groupStart(Boulders);
    for (uint32_t k = 0; k < boulders->count; ++k) {
        Particle* p = boulders->particle(static_cast<int>(k));
        p->state = Particle::StateLive;
        const Vec2 at(randomFloat(-kBallSquare, kBallSquare), Floor);
        p->position = at;
        p->previous = at;
        if (Obstacle* boulder = part(first + static_cast<int>(k))) {
            boulder->position = at;
            boulder->active = false;
        }
    }
}
