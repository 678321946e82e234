/*
 * Carries what the separate monsters build on: the state switch, the launch-grace test, part-group
 * bounds and hit counting, plus helpers that start effects. The constructor fills the state list
 * before a state can be entered, and setState then ends in the subclass's onEnter. Hit counting,
 * effects and shake work through the App instance, which has to exist by then; letsPass checks for
 * it.
 */
#include "world/monsters/monster.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/playfield_base.h"
#include "world/effects/play_effects.h"
#include "world/entities/entity_def.h"
#include "world/obstacles/obstacle.h"

Monster::Monster(EntityDef* definition, const Vec2& at, int stateCount) : Entity(definition, at) {
    for (int i = 0; i < stateCount; ++i)
        states.push_back(std::make_unique<MonsterState>(i));
}

Monster::~Monster() = default;

void Monster::setState(int i) {
    MonsterState* old = currentState();
    old->leave();
    // The index changes between leave and enter, so onEnter and whatever it calls already see the
    // new state as current.
    state = i;
    currentState()->enter(old);
    onEnter(i);
}

bool Monster::letsPass(const Obstacle& part, ParticleSystem* system, int index) {
    if (!App::exists())
        return false;
    PlayfieldBase* field = App::instance()->playfield();
    if (!field || !field->ballInLaunchGrace(system, index))
        return false;
    // A ball that carries a bomb still bursts on the monster's body: the
    // player's attack is not wasted.
    const Particle& ball = *system->particle(index);
    // A bomb ball thus gets false for a body part that does not kill it, and passes the rest.
    return ball.bombLevel == 0 || throws(part) || part.killsOnTouch(ball);
}

int Monster::groupStart(int g) const {
    return def ? def->groupStart(g) : 0;
}

int Monster::groupEnd(int g) const {
    return def ? def->groupEnd(g) : 0;
}

Obstacle* Monster::firstActivePart(int first, int end) const {
    // Clamped at both ends, so first may be negative and end may lie past the list.
    for (int i = std::max(0, first); i < end && i < partCount(); ++i)
        if (parts[i]->active)
            return parts[i];
    return nullptr;
}

bool Monster::firstHitThisStep() {
    const int step = App::instance()->stepCount;
    // With three parts hit in step 500, the first stores 500 and counts; the other two find it
    // stored.
    if (step == lastHitStep)
        return false;
    lastHitStep = step;
    return true;
}

namespace monster_fx {

void startEffect(const char* name, const Vec2& world) {
    startSpout(name, screenPoint(world), App::instance()->effectLayer());
}

void attachEffect(Obstacle* part, const char* name, int offsetX, int offsetY) {
    if (!part || !part->active)
        return;
    IntPoint at = part->screenPosition();
    at.x += offsetX;
    at.y += offsetY;
    if (SpoutEmitter* emitter = newSpoutEmitter(name, at))
        part->addAttachment(emitter);
}

void playSound(const char* name) {
    playSoundOnce(name);
}

void shake(float amplitudeX, float amplitudeY, float frequencyX, float frequencyY, float seconds) {
    ViewTransform& view = App::instance()->view;
    // A caller may ask every step: the running shake finishes before another starts.
    if (!view.isShaking())
        view.startShake(amplitudeX, amplitudeY, frequencyX, frequencyY, seconds);
}

float appClock() {
    return App::instance()->clock;
}

}  // namespace monster_fx
