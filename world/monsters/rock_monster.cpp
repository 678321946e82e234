/*
 * Runs a monster built of obstacles as a chain of states: form, breathe and smash, tremble, roll,
 * and at last break apart and go dark. Each update advances the state clock, lets the current
 * state act, then settles and poses the parts unless the roll or the break-up has moved them
 * itself; boulders and dust come last. The one-off work of a state change sits in onEnter. Two
 * particle systems stand beside the parts: record k of each belongs to the k-th part of its group,
 * and positions are copied between them. reset starts the first state and puts the boulders away.
 */
#include "world/monsters/rock_monster.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/core/random.h"
#include "engine/files/asked_name.h"
#include "engine/playfield_base.h"
#include "world/effects/play_effects.h"
#include "world/entities/entity_def.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/paths/node_path.h"
#include "world/play/ball_set.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kBreakStoneSound(AskedName::kSound, "breakStone");
const AskedName kBoulderChunksSmallSpout(AskedName::kSpout, "boulderChunksSmall");
const AskedName kBoulderChunksSpout(AskedName::kSpout, "boulderChunks");
const AskedName kSmokeFadeSingleSpout(AskedName::kSpout, "smokeFadeSingle");
const AskedName kDustFadeSingleSpout(AskedName::kSpout, "dustFadeSingle");
const AskedName kDustGrainsSpout(AskedName::kSpout, "dustGrains");

constexpr float kFloor = -kBallSquare;
constexpr float kRollSpeed = 12.0f;  // units per second along the path
// Three turns in one run along the path.
constexpr float kRollDegreesPerRun = 1080.0f;
// Seconds between two boulders; dropBoulder restarts the wait only when it really drops one.
constexpr float kBoulderInterval = 0.4f;
// Boulders drop at rest across the top of the world, within this of the
// centre, and fall straight down.
constexpr float kBoulderSpan = 24.0f;
constexpr float kBoulderTop = 24.0f;
// Room kept clear of a falling boulder beside a waiting ball.
constexpr float kBoulderMargin = 0.5f;
// Seconds between two rocks vanishing. With 20 rocks, defeat comes at least 0.8 seconds after the
// first one goes.
constexpr float kBreakInterval = 0.04f;
// The states of a rock: standing (and back from its hurt look) and rolling,
// in which it takes a ball.
constexpr int kRockStanding = 0;
constexpr int kRockRolling = 1;

// Clamped at 0, so a missing definition or a reversed group gives an empty particle system instead
// of a negative size.
int groupSize(const EntityDef* def, int g) {
    return def ? std::max(0, def->groupEnd(g) - def->groupStart(g)) : 0;
}

}  // namespace

// The systems are sized from the definition while the loops below walk the parts, which is why
// those loops check partCount() or a null part as well.
RockMonster::RockMonster(EntityDef* definition, const Vec2& at)
    : Monster(definition, at, kStateCount),
      boulders(new RockChunkParticles(groupSize(definition, kBoulders))),
      chunks(new RockChunkParticles(groupSize(definition, kRocks))) {
    boulders->gravity = Vec2(0.0f, -60.0f);
}

RockMonster::~RockMonster() = default;

// The level is reached through part 0, so a monster without parts, or whose first part has no
// level, has no path; updateRoll then ends the roll at once.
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

// Without an animation the answer is no, so a state that waits for the end of its animation stays
// as it is.
bool RockMonster::animationFinished() const {
    EntityAnimation* animation = currentAnimation();
    return animation && animation->isFinished(animationTime);
}

// Measures part centres, boulders left out, and moves only the origin: if the lowest part is 2
// above the floor, the origin goes down by 2. No part is touched here, which is why update and
// reset settle first and apply the pose afterwards.
void RockMonster::settleOnGround() {
    const int end = std::min(groupEnd(kRocks), partCount());
    if (end <= 0)
        return;
    float lowest = parts[0]->position.y;
    for (int i = 1; i < end; ++i)
        lowest = std::min(lowest, parts[i]->position.y);
    origin.y += kFloor - lowest;
}

// The contact flags are read between the advance and the bounces. Switched-off boulders keep their
// particles moving, so the active test is what stops one lying on the floor from bursting again at
// each step.
void RockMonster::stepBoulders() {
    advanceOwnedSystem(*boulders);
    const int first = groupStart(kBoulders);
    for (uint32_t k = 0; k < boulders->count; ++k) {
        Obstacle* boulder = part(first + static_cast<int>(k));
        if (boulder && boulder->active && (boulders->particles[k].contactFlags & kContactWall)) {
            // The part still has its position from the step before, as the particles are copied to
            // the parts only at the end.
            monster_fx::startEffect(kBoulderChunksSpout, boulder->position);
            boulder->active = false;
        }
    }
    boulders->resolveBounces();
    partsFromParticles(boulders.get(), first, groupEnd(kBoulders));
}

void RockMonster::update(float dt) {
    Entity::update(dt);
    advanceState(dt);
    const float s = seconds();
    int dustThreshold = 95;
    bool pose = true;
    switch (currentId()) {
        case kForm:
            if (animationFinished())
                setState(kBreathe);
            break;
        case kBreathe:
            updateBreathe(s);
            break;
        case kEnterBoulder:
            if (animationFinished()) {
                setState(kRoll);
            } else if (s > 1.0f) {
                // Trembling before the roll, around where it stood.
                if (!shakeAnchorSet) {
                    shakeAnchor = origin;
                    shakeAnchorSet = true;
                }
                // The offset is taken from the anchor and not from the current origin, so the
                // jolts cannot add up to a drift. About one step in four is jolted by up to 0.1;
                // in the others the monster is back on the anchor.
                Vec2 p = shakeAnchor;
                if (randomInt(0, 99) > 75)
                    p.add(Vec2(randomFloat(-0.1f, 0.1f), randomFloat(-0.1f, 0.1f)));
                origin = p;
                dustThreshold = 10;
            }
            break;
        case kRoll:
            resumeRolling();
            pose = !updateRoll(s, dt);
            break;
        case kBreaking:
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
        if (currentId() != kDefeated && animation)
            animation->apply(*this);
    }
    // Stepped in every state, so boulders still in the air when a smash ends go on falling.
    stepBoulders();
    shedDust(dustThreshold);
}

// One visit to the state holds one smash. For 2 seconds it only breathes, then the smash animation
// starts; after 3.55 seconds boulders drop until that animation ends, and the screen shakes until
// 5.55. The first smash ends with smashCount 1 and enters the state anew, the second ends with 2
// and leads to the roll.
void RockMonster::updateBreathe(float s) {
    if (s <= 2.0f)
        return;
    // Entering the state puts "breathe" back, so this block runs once per visit and counts the
    // smash once.
    if (!animationIs("hulkSmash")) {
        setAnimation("hulkSmash");
        smashCount += 1;
        return;
    }
    if (s > 3.55f) {
        if (s < 5.55f)
            monster_fx::shake(4.0f, 4.0f, 35.0f, 35.0f, 3.0f);
        if (monster_fx::appClock() - lastBoulderTime > kBoulderInterval)
            dropBoulder();
    }
    if (animationFinished())
        setState(smashCount == 2 ? kEnterBoulder : kBreathe);
}

// Compared by address, so another obstacle of the same type that is not one of these parts does
// not count.
bool RockMonster::throws(const Obstacle& part) const {
    for (int i = groupStart(kBoulders); i < groupEnd(kBoulders) && i < partCount(); ++i)
        if (parts[i] == &part)
            return true;
    return false;
}

// Takes the first boulder that is switched off. When all are in the air nothing happens and the
// clock is left alone, so the next step tries again.
void RockMonster::dropBoulder() {
    const int first = groupStart(kBoulders);
    for (int i = first; i < groupEnd(kBoulders) && i < partCount(); ++i) {
        Obstacle* boulder = parts[i];
        if (boulder->active)
            continue;
        boulder->active = true;
        Particle* p = boulders->particle(i - first);
        const Vec2 at(boulderDropX(), kBoulderTop);
        p->position = at;
        // Previous equal to position means no speed, as the particles carry their velocity as the
        // difference between the two.
        p->previous = at;
        boulder->position = at;
        lastBoulderTime = monster_fx::appClock();
        return;
    }
}

float RockMonster::boulderDropX() const {
    PlayfieldBase* field = App::instance()->playfield();
    if (!field || !field->mainBallWaits())
        return randomFloat(-kBoulderSpan, kBoulderSpan);
    // One draw as always, over the span less the band around the ball: a
    // boulder (of the group's first type) and the ball pass side by side.
    const Obstacle* first = parts[groupStart(kBoulders)];
    // Called only from inside dropBoulder's loop, so the group is known to have a first part.
    const float reach = first->def->radius + BallSet::kBallRadius + kBoulderMargin;
    const float ballX = field->firstBallPosition().x;
    const float low = std::max(-kBoulderSpan, ballX - reach);
    const float high = std::min(kBoulderSpan, ballX + reach);
    // A ball far outside the span makes high smaller than low; the band is then 0 and the whole
    // span stays open.
    const float band = std::max(0.0f, high - low);
    const float x = randomFloat(-kBoulderSpan, kBoulderSpan - band);
    // With reach 3 and the ball at 10, the band runs from 7 to 13. The draw lies between -24 and
    // 18: below 7 it stands, and from 7 to 18 it moves up by 6 to land between 13 and 24.
    return x < low ? x : x + band;
}

bool RockMonster::updateRoll(float s, float dt) {
    NodePath* path = rollPath();
    // Without a path there is nothing to roll along: the run is over at once.
    const float length = path ? path->totalLength : 0.0f;
    // The first 3 seconds are a pause. On a path 60 long the run then takes 5 seconds, so it is
    // over at s = 8.
    float w = s - 3.0f;
    if (!path || w * kRollSpeed >= length) {
        if (!animationIs("leaveBoulder"))
            setAnimation("leaveBoulder");
        else if (animationFinished())
            setState(kBreathe);
        // A shake of no strength and no length replaces the last one the roll started.
        App::instance()->view.startShake(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return false;
    }
    if (s <= 3.0f)
        return false;
    // A path 60 long takes 5 seconds, which gives 216 degrees per second; a longer path turns the
    // rocks more slowly, so the whole run still makes three turns.
    float rate = length > 0.0f ? kRollDegreesPerRun / (length / kRollSpeed) : 0.0f;
    if (rollReversed) {
        w = -w;
        rate = -rate;
    }
    // The old origin is kept because each part's offset from it is turned and then set on the new
    // origin. Body and rocks so travel and spin as one rigid shape.
    const Vec2 old = origin;
    origin = path->positionAt(0.0f, w, kRollSpeed);
    const int end = std::min(groupEnd(kRocks), partCount());
    for (int i = 0; i < end; ++i) {
        Vec2 v(parts[i]->position.x - old.x, parts[i]->position.y - old.y);
        v.rotateDegrees(rate * dt);
        parts[i]->position = Vec2(origin.x + v.x, origin.y + v.y);
    }
    monster_fx::shake(2.0f, 2.0f, 35.0f, 35.0f, randomFloat(0.1f, 1.0f));
    return true;
}

// The active flags of the rocks are the countdown: one goes out per interval, and the first
// interval that finds none left means defeat. The particles are stepped in between, so the
// remaining rocks keep flying.
void RockMonster::updateBreaking() {
    const float now = monster_fx::appClock();
    if (now - lastBreakTime > kBreakInterval) {
        if (Obstacle* rock = firstActivePart(groupStart(kRocks), groupEnd(kRocks))) {
            lastBreakTime = now;
            rock->active = false;
            monster_fx::startEffect(kBoulderChunksSmallSpout, rock->position);
            monster_fx::startEffect(kSmokeFadeSingleSpout, rock->position);
            monster_fx::playSound(kBreakStoneSound);
        } else {
            setState(kDefeated);
        }
    }
    stepOwnedSystem(*chunks);
    partsFromParticles(chunks.get(), groupStart(kRocks), groupEnd(kRocks));
}

// Draws above the threshold shed dust: with 95 about 4 steps in 100, with 10 about 89.
void RockMonster::shedDust(int threshold) {
    if (randomInt(0, 99) <= threshold)
        return;
    const int first = groupStart(kRocks);
    const int end = std::min(groupEnd(kRocks), partCount());
    if (end <= first)
        return;
    Obstacle* rock = parts[randomInt(first, end - 1)];
    monster_fx::attachEffect(rock, kDustFadeSingleSpout);
    monster_fx::attachEffect(rock, kDustGrainsSpout);
}

void RockMonster::resumeRolling() {
    for (int i = groupStart(kRocks); i < groupEnd(kRocks) && i < partCount(); ++i)
        if (parts[i]->active && parts[i]->stateIndex == kRockStanding)
            parts[i]->enterState(kRockRolling, true);
}

// Leaving runs the old state's commands and sounds before the new state is entered. With -1 the
// last state is worked out for each rock from its own type, as the types may differ in length.
void RockMonster::setRockStates(int index) {
    for (int i = groupStart(kRocks); i < groupEnd(kRocks) && i < partCount(); ++i) {
        Obstacle* rock = parts[i];
        rock->leaveState(true, true);
        rock->enterState(index < 0 ? rock->def->stateCount() - 1 : index, true);
    }
}

void RockMonster::onEnter(int i) {
    switch (i) {
        case kForm:
            setAnimation("formFromRubble");
            break;
        case kBreathe:
            setAnimation("breathe");
            setRockStates(kRockStanding);
            break;
        case kEnterBoulder:
            setAnimation("enterBoulder");
            shakeAnchorSet = false;
            // reset sets this to true, so the first roll goes forward and the later ones
            // alternate.
            rollReversed = !rollReversed;
            smashCount = 0;
            break;
        case kRoll:
            setRockStates(kRockRolling);
            break;
        case kBreaking: {
            // The roll's hazard ends with it: the rocks break apart standing.
            setRockStates(kRockStanding);
            // Only the rocks have particles to fly with, so the body disappears at once.
            for (int k = groupStart(kBody); k < groupEnd(kBody) && k < partCount(); ++k)
                parts[k]->active = false;
            const int first = groupStart(kRocks);
            particlesFromParts(chunks.get(), first, groupEnd(kRocks));
            // The rocks fly outward and upward.
            for (uint32_t k = 0; k < chunks->count; ++k) {
                // Only the position is moved and previous stays behind, so the gap also acts as
                // launch speed. A rock 10 to the right of the origin is put 11 to the right and
                // 1.5 higher.
                Vec2& p = chunks->particles[k].position;
                p = Vec2(origin.x + (p.x - origin.x) * 1.1f,
                         origin.y + (p.y - origin.y) * 1.1f + 1.5f);
            }
            break;
        }
        case kDefeated:
            // Boulders still falling go too. From this state on blocksExit answers false.
            for (Obstacle* p : parts)
                p->active = false;
            break;
        default:
            break;
    }
}

// Bombs arrive here through Obstacle::onBomb, once for each part in reach. A boulder just bursts
// and costs no hit point.
void RockMonster::onPartHit(Obstacle* part) {
    const int index = static_cast<int>(std::find(parts.begin(), parts.end(), part) - parts.begin());
    if (index >= groupStart(kBoulders) && index < groupEnd(kBoulders)) {
        // The boulder goes at once: its pieces fly in the effect layer, where
        // they show, not on the part that is switched off.
        monster_fx::startEffect(kBoulderChunksSmallSpout, part->position);
        part->active = false;
        return;
    }
    // One blast can reach many rocks in the same step; only the first of them costs a hit point.
    if (!firstHitThisStep())
        return;
    hitPoints -= 1;
    // Tested for exactly 0, so later hits, which count below it, do not start the break-up again.
    if (hitPoints == 0) {
        setState(kBreaking);
        return;
    }
    setRockStates(-1);
    for (int i = groupStart(kRocks); i < groupEnd(kRocks) && i < partCount(); ++i) {
        // Counted over part indices, not places in the group: rocks 4 to 12 give effects on 6, 9
        // and 12.
        if (i % 3 != 0)
            continue;
        monster_fx::attachEffect(parts[i], kBoulderChunksSmallSpout);
        monster_fx::attachEffect(parts[i], kDustFadeSingleSpout);
        monster_fx::attachEffect(parts[i], kDustGrainsSpout);
    }
}

void RockMonster::reset() {
    Entity::reset();
    setState(kForm);
    // Comes after setState, which chooses the forming animation, and before that animation is
    // applied from the settled origin.
    settleOnGround();
    if (EntityAnimation* animation = currentAnimation())
        animation->apply(*this);
    hitPoints = 3;
    lastBoulderTime = 0.0f;
    lastBreakTime = 0.0f;
    rollReversed = true;
    smashCount = 0;
    const int first = groupStart(kBoulders);
    for (uint32_t k = 0; k < boulders->count; ++k) {
        Particle* p = boulders->particle(static_cast<int>(k));
        p->state = Particle::kStateLive;
        // Spread along the floor, since particles laid on one spot would push one another apart.
        const Vec2 at(randomFloat(-kBallSquare, kBallSquare), kFloor);
        p->position = at;
        p->previous = at;
        if (Obstacle* boulder = part(first + static_cast<int>(k))) {
            boulder->position = at;
            boulder->active = false;
        }
    }
}
