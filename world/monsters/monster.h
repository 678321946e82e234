#pragma once
// What the monsters share: their numbered states and the switch between
// them, the once-per-step count of hits, part groups, and the effects,
// sounds and screen shake they start.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vec2.h"
#include "world/entities/entity.h"
#include "world/state.h"

class Obstacle;

// One state of a monster; its id equals its index in the monster's list.
class MonsterState : public State {
public:
    explicit MonsterState(int32_t stateId) : stateId(stateId) {}
    int id() override { return stateId; }

    int32_t stateId;
};

class Monster : public Entity {
public:
    Monster(EntityDef* definition, const Vec2& at, int stateCount);
    ~Monster() override;

    // Leaves the current state, makes state i current, enters it with the
    // old state as its previous one, then runs the monster's own entry
    // actions for i. Switching to the state already current does all of
    // this too: its seconds start again and its entry actions run again.
    void setState(int i);
    MonsterState* currentState() const { return states[state].get(); }
    int currentId() const { return currentState()->id(); }
    // Seconds in the current state.
    float seconds() const { return currentState()->seconds; }

    // A ball in its launch's grace (PlayfieldBase::ballInLaunchGrace)
    // passes the monster untouched, so that a ball launched mid-attack, or
    // while the monster roams across its way, has its start: every part
    // that would take it or that the monster throws, and its body too
    // unless the ball carries a bomb.
    bool letsPass(const Obstacle& part, ParticleSystem* system, int index) override;

    // First part of group g and one past its last.
    int groupStart(int g) const;
    int groupEnd(int g) const;
    // The first active part from first up to (not including) end, or null:
    // the next to break while a monster falls apart.
    Obstacle* firstActivePart(int first, int end) const;

    int32_t state = 0;
    std::vector<std::unique_ptr<MonsterState>> states;

protected:
    // The monster's own actions on entering state i.
    virtual void onEnter(int i) { (void)i; }
    // Whether the part is one the monster throws (no part of the body).
    virtual bool throws(const Obstacle& part) const {
        (void)part;
        return false;
    }
    // Advances the current state's seconds; a monster's update does this
    // before it decides anything.
    void advanceState(float dt) { currentState()->update(dt); }
    // One bomb whose blast covers several parts is one hit: only the first
    // hit of an App step counts. Stores the step of a hit that counts.
    bool firstHitThisStep();

    int32_t lastHitStep = 0;
};

// Effects, sounds and shake as the monsters start them. Nothing happens for
// a spout or sound that is not defined.
namespace monster_fx {

// The named spout at the world point, in the App's effect layer.
void startEffect(const char* name, const Vec2& world);
// The named spout attached to the part at its screen point moved by the
// offset in pixels. Attachments of an inactive part are neither run nor
// drawn and would only pile up, so an inactive part gets none.
void attachEffect(Obstacle* part, const char* name, int offsetX = 0, int offsetY = 0);
void playSound(const char* name);
// Screen shake, unless the view is already shaking.
void shake(float amplitudeX, float amplitudeY, float frequencyX, float frequencyY, float seconds);
// The App's clock.
float appClock();

}  // namespace monster_fx
