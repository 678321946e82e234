/*
 * Carries one obstacle through the numbered states of its type and lets it act on its neighbours.
 * Contacts, bombs, chains, triggers, run-out durations and the exit rule all lead to nextState,
 * which has leaveState give off the old state's effects and enterState take up the new one. Those
 * effects reach other obstacles, whose answers may come back here, so a busy flag guards the
 * leaving. Each update also moves the obstacle along its path and keeps its emitters with it;
 * drawing borrows the sprites of the shared type.
 */
#include "world/obstacles/obstacle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/core/random.h"
#include "engine/files/asked_name.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/sprite.h"
#include "engine/playfield_base.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/font_slot.h"
#include "engine/text/text_label.h"
#include "world/effects/popup.h"
#include "world/entities/entity.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle_def.h"
#include "world/obstacles/obstacle_owner.h"
#include "world/paths/motion_path.h"
#include "world/paths/node_path.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kKeySound(AskedName::kSound, "key");

// The play field's effect layer, where spouts and popups that outlive the
// moment go; none before the play field exists.
EffectLayer* playEffects() {
    if (!App::exists() || !App::instance()->playfield())
        return nullptr;
    return App::instance()->playfield()->effectLayer();
}

// Takes the effect over: without a layer to hold it, it is deleted here, so callers must not use
// it afterwards.
void addPlayEffect(PopupBase* effect) {
    if (EffectLayer* layer = playEffects())
        layer->addEffect(effect);
    else
        delete effect;
}

// The bomb's screen shake.
constexpr float kShakeAmplitude = 6.0f;
constexpr float kShakeFrequencyX = 25.0f;
constexpr float kShakeFrequencyY = 35.0f;
constexpr float kShakeSeconds = 0.2f;

// The score number that rises over an obstacle.
constexpr float kScorePopupSeconds = 3.0f;

}  // namespace

// The definition must not be null, as its path speed is read at once.
Obstacle::Obstacle(ObstacleDef* definition, Level* owningLevel, const Vec2& origin)
    : def(definition), level(owningLevel), position(origin), pathSpeed(definition->pathSpeed) {}

Obstacle::~Obstacle() = default;

// The motion path, emitters and overlay are cloned, while the node path and the owner are shared
// pointers. Position, type, level and trigger name stay this obstacle's own.
void Obstacle::copyFrom(const Obstacle& other) {
    age = other.age;
    orbitTime = other.orbitTime;
    timeInState = other.timeInState;
    active = other.active;
    stateIndex = other.stateIndex;
    angle = other.angle;
    flip = other.flip;
    motionPath.reset(other.motionPath ? other.motionPath->clone() : nullptr);
    nodePath = other.nodePath;
    pathStart = other.pathStart;
    pathReverse = other.pathReverse;
    owner = other.owner;
    clearAttachments();
    for (const auto& emitter : other.attachments)
        attachments.emplace_back(emitter->clone());
    overlaySprite.reset(other.overlaySprite ? other.overlaySprite->clone() : nullptr);
}

void Obstacle::setAngle(int degrees) {
    // Brings any angle into 0 to 359: 450 becomes 90, -90 becomes 359 - 89 = 270, and -360 becomes
    // 0.
    angle = degrees < 0 ? 359 - ((-degrees - 1) % 360) : degrees % 360;
}

void Obstacle::setTriggerName(const char* name) {
    triggerName.assign(name);
}

void Obstacle::setOverlay(Sprite* sprite) {
    overlaySprite.reset(sprite);
}

// Keeps the gap between where the obstacle was placed and where its path starts, so that it does
// not jump when it begins to move. Placed at (5, 5) with a path starting at (3, 4), it rides at
// (2, 1) from the path.
void Obstacle::computePathOffset() {
    if (nodePath) {
        hasPathOffset = true;
        pathOffset = position;
        pathOffset.subtract(nodePath->positionAt(pathStart, 0.0f, pathSpeed));
    } else {
        hasPathOffset = false;
        pathOffset.zero();
    }
}

// The first segment makes the path start at the obstacle's present position, so the position must
// be set before. The path is finalized after each segment and can be used at any point.
void Obstacle::addMotionSegment(MotionSegment* segment) {
    if (!motionPath)
        motionPath.reset(new MotionPath(position));
    motionPath->addSegment(segment);
    motionPath->finalize();
}

// Takes ownership of the emitter. At the limit the one that has run longest is destroyed to make
// room.
void Obstacle::addAttachment(SpoutEmitter* emitter) {
    if (attachmentCount() >= kMaxAttachments) {
        const int oldest =
            longestRunning(attachmentCount(), [this](int i) { return attachments[i].get(); });
        attachments.erase(attachments.begin() + oldest);
    }
    attachments.emplace_back(emitter);
}

SpoutEmitter* Obstacle::attachment(int index) const {
    if (index < 0 || index >= attachmentCount())
        return nullptr;
    return attachments[index].get();
}

void Obstacle::clearAttachments() {
    attachments.clear();
}

ObstacleState* Obstacle::currentState() const {
    return def->state(stateIndex);
}

// Width and height change places only at exactly 90 or 270 degrees.
Vec2 Obstacle::rotatedExtents() const {
    if (angle == 90 || angle == 270)
        return Vec2(def->extents.y, def->extents.x);
    return def->extents;
}

// The turn comes before the mirroring; the other way round a quarter turn would mirror the wrong
// axis.
void Obstacle::orientVector(Vec2& vector) const {
    vector.rotateQuarterTurns(angle);
    if (flip & 1)
        vector.x = -vector.x;
    if (flip & 2)
        vector.y = -vector.y;
}

// A mirroring along the axis of the quarter turn counts as a half turn. At 90 degrees with flip 1
// the index goes from 1 to 3, while with flip 2 it stays 1; at 0 degrees flip 2 gives 2.
int Obstacle::quarterTurnIndex() const {
    const int a = (angle / 90) % 4;
    const bool odd = a == 1 || a == 3;
    if ((odd && (flip & 1)) || (!odd && (flip & 2)))
        return (a + 2) % 4;
    return a;
}

IntPoint Obstacle::screenPosition() const {
    if (!App::exists())
        return IntPoint();
    return App::instance()->view.worldToScreen(position);
}

void Obstacle::activate() {
    active = true;
    age = 0.0f;
    orbitTime = 0.0f;
    // Must come before enterState, which may attach the first state's own emitter.
    clearAttachments();
    enterState(0, true);
    position = startPosition();
    if (motionPath)
        motionPath->time = 0.0f;
}

// A motion path goes before a node path, and an obstacle with neither stays where it is.
Vec2 Obstacle::startPosition() const {
    if (motionPath)
        return motionPath->start;
    if (!nodePath)
        return position;
    Vec2 start = nodePath->positionAt(pathStart, 0.0f, pathSpeed);
    start.add(pathOffset);
    return start;
}

void Obstacle::enterState(int index, bool runCommands) {
    const int count = def->stateCount();
    // A type without states has nothing to enter: the obstacle stays inert.
    if (count == 0) {
        stateIndex = 0;
        timeInState = 0.0f;
        return;
    }
    // Transitory states are passed at most once round the list, so that a
    // type made only of them cannot keep the loop going for ever.
    int passed = 0;
    for (;;) {
        stateIndex = index;
        timeInState = 0.0f;
        // Past the last state there are three ways on. In a type with 3 states, index 3 wraps to 0
        // if the type loops, switches the obstacle off if it is breakable, and otherwise leaves it
        // in state 2.
        if (index >= count) {
            if (def->loopState) {
                index = 0;
                // After a wrap the commands of transitory states run even if the caller asked for
                // none.
                runCommands = true;
                continue;
            }
            if (def->breakable) {
                stateIndex = 0;
                active = false;
            } else {
                stateIndex = count - 1;
            }
            return;
        }
        ObstacleState* st = def->state(index);
        if (st->enterSpout) {
            const IntPoint screen = screenPosition();
            addAttachment(st->enterSpout->newEmitter(screen.x, screen.y));
        }
        if (st->key)
            SoundManager::instance()->playSound(kKeySound, 0);
        if (!st->transitory || passed++ >= count)
            return;
        leaveState(runCommands, true);
        // Taken from stateIndex and not from index, because the effects just set off may have
        // moved the obstacle on.
        index = stateIndex + 1;
    }
}

// Gives off all that the current state does at its end but does not itself choose the next state;
// the caller enters that afterwards.
void Obstacle::leaveState(bool runCommands, bool withSounds) {
    // Drops a call that comes back while this obstacle is still leaving, so two bombs in reach of
    // each other cannot call one another without end.
    if (busy)
        return;
    // Chains, bombs and triggers below may come back here and move
    // stateIndex: the state being left is the one current now.
    ObstacleState* st = currentState();
    if (!st)
        return;
    busy = true;
    if (st->spoutClear)
        clearAttachments();
    // This emitter goes to the field's layer and not to the attachments, so the burst plays on
    // after the obstacle is gone.
    if (st->spout) {
        const IntPoint screen = screenPosition();
        SpoutEmitter* emitter = st->spout->newEmitter(screen.x, screen.y);
        if (EffectLayer* layer = playEffects())
            layer->addEmitter(emitter);
        else
            delete emitter;
    }
    if (withSounds) {
        SoundManager* sounds = SoundManager::instance();
        if (st->sound.length() > 0)
            sounds->playSound(st->sound.c_str(), 0);
        if (st->soundGroup)
            st->soundGroup->playRandom();
        // The state belongs to the shared type, so a clone of its script is run.
        if (st->soundScript)
            sounds->addRunningScript(st->soundScript->clone());
    }
    if (level) {
        const int count = level->obstacleCount();
        if (st->chainEmit)
            for (int i = 0; i < count; ++i) {
                Obstacle* other = level->obstacle(i);
                // Read afresh for each neighbour, since reactions earlier in this loop may already
                // have changed its state.
                ObstacleState* os = other->currentState();
                if (other != this && other->active && os && os->chainReceive &&
                    other->touchesCircle(position, kChainRadius))
                    other->onChain();
            }
        // Everything active within the radius is told, whatever its state; onBomb decides what
        // comes of it.
        if (st->bomb) {
            for (int i = 0; i < count; ++i) {
                Obstacle* other = level->obstacle(i);
                if (other != this && other->active && other->touchesCircle(position, kBombRadius))
                    other->onBomb();
            }
        }
        // An empty name neither sends nor receives, so unnamed obstacles do not set each other
        // off.
        if (st->triggerSend && triggerName.length() > 0)
            for (int i = 0; i < count; ++i) {
                Obstacle* other = level->obstacle(i);
                ObstacleState* os = other->currentState();
                if (other != this && other->active && os && os->triggerReceive &&
                    other->triggerName.length() > 0 && other->triggerName.equalsString(triggerName))
                    other->trigger();
            }
    }
    if (st->bomb && App::exists())
        App::instance()->view.startShake(kShakeAmplitude, kShakeAmplitude, kShakeFrequencyX,
                                         kShakeFrequencyY, kShakeSeconds);
    if (st->score != 0) {
        if (App::exists())
            App::instance()->addScore(st->score);
        if (def->showScore)
            showScorePopup(st->score);
    }
    if (runCommands)
        st->runCommands(this);
    // Cleared before the caller enters the next state, because enterState leaves transitory states
    // through this same method.
    busy = false;
}

void Obstacle::showScorePopup(int points) {
    const IntPoint screen = screenPosition();
    // The longest int takes 11 characters and the terminator, so 16 are enough.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", points);
    // The label outlives this call and is told to own its text, so the digits need a heap copy.
    char* text = new char[std::strlen(digits) + 1];
    std::strcpy(text, digits);
    TextLabel* label = new TextLabel;
    label->setText(text, kFontLatinPop);
    label->ownsText = true;
    Popup* popup = new Popup(kScorePopupSeconds, screen.x, screen.y);
    popup->accelerated = true;
    popup->acceleration.set(0.0f, randomFloat(-160.0f, -140.0f));
    popup->delay = randomFloat(0.4f, 0.6f);
    popup->setLabel(label);
    addPlayEffect(popup);
}

void Obstacle::nextState(bool runCommands, bool withSounds) {
    // A blast, chain or trigger that comes back here while this obstacle is
    // still leaving its state (its own blast set off a neighbour, whose blast
    // reaches back) takes no step of its own: the step under way already
    // moves it on, and a second one would carry a looping type round to its
    // first state again.
    if (busy)
        return;
    leaveState(runCommands, withSounds);
    // stateIndex is read only after the leaving, so the step goes on from wherever the effects
    // left the obstacle.
    enterState(stateIndex + 1, runCommands);
}

void Obstacle::advanceWithEffects() {
    nextState(true, true);
}

void Obstacle::trigger() {
    if (active)
        advanceWithEffects();
}

void Obstacle::onChain() {
    ObstacleState* st = currentState();
    if (!active || !st || !st->chainReceive)
        return;
    // A chain moves the obstacle on with sounds but without the state's commands.
    nextState(false, true);
}

void Obstacle::onBomb() {
    if (!active)
        return;
    ObstacleState* st = currentState();
    // Types with a key state are not moved on by bombs, nor are states that only fire can change.
    if (st && st->nextStateOnContact && !def->hasKeyState && !st->burnableOnly)
        nextState(false, true);
    // The owner is told even if the state stayed the same, and the part may already have been
    // switched off by the step above.
    if (owner)
        owner->onPartHit(this);
}

void Obstacle::onParticleContact(ParticleSystem* system, int index) {
    // The system reacts first because it may change the particle's flags, which decide what
    // follows.
    system->onObstacleHit(this, index);
    // Read after the system's own reaction (water puts a fire out) and before
    // a kill frees the record.
    const Particle& p = *system->particle(index);
    const bool miniball = p.miniball;
    const bool burning = p.burning;
    const bool satellite = p.noBounce;
    ObstacleState* st = currentState();
    // A node multiplier of 0 can kill the particle, 1 leaves it alone, and a higher one splits it.
    if (killsOnTouch(p))
        system->killParticle(index);
    else if (active && st && st->nodeMultiplier > 1)
        system->splitParticle(index, st->nodeMultiplier);
    // A state for bombs only ignores touches, one for fire only needs a burning particle, and one
    // may ignore miniballs. Miniballs also move the obstacle on without its commands.
    if (active && st && st->nextStateOnContact && !st->bombableOnly &&
        (!st->burnableOnly || burning) && (!st->ignoreMiniball || !miniball))
        nextState(!miniball, !(satellite && !def->breakable));
    // The particle at this index may have been killed by now, so the owner cannot count on a live
    // record.
    if (owner)
        owner->onPartContact(this, system, index);
    if (index == 0 && def->tooltipContact != 0 && App::exists()) {
        App* app = App::instance();
        if (!app->isTooltipSeen(def->tooltipContact))
            app->showTooltip(def->tooltipContact);
    }
}

// Only a state with node multiplier 0 kills. A particle with a bomb level is spared by a state for
// bombs only, and a burning one by a state for fire only.
bool Obstacle::killsOnTouch(const Particle& ball) const {
    const ObstacleState* st = currentState();
    if (!active || !st || st->nodeMultiplier != 0)
        return false;
    return !(ball.bombLevel > 0 && st->bombableOnly) && !(ball.burning && st->burnableOnly);
}

// A type with a key state holds the exit until its current state is a key state; switched off, it
// no longer counts.
bool Obstacle::keepsExitShut() const {
    if (!active || !def->hasKeyState)
        return false;
    const ObstacleState* st = currentState();
    return !st || !st->key;
}

bool Obstacle::isBlockLeft() const {
    return active && def->breakable && !def->name.equals("sandBlock");
}

void Obstacle::update(float dt) {
    if (!active)
        return;
    age += dt;
    timeInState += dt;
    ObstacleState* st = currentState();
    if (!st)
        return;
    // enterState passes transitory states itself but stops after one round; an obstacle left in
    // one moves on here.
    if (st->transitory)
        advanceWithEffects();
    moveAlongPaths(dt);
    applyExitRule();
    updateAttachments(dt);
    if (overlaySprite)
        overlaySprite->update(dt);
    // Read again, since the steps above may have changed the state and so restarted timeInState.
    st = currentState();
    // The limit has to be exceeded: with steps of 0.5 and a duration of 2, the state ends at 2.5.
    if (st && st->hasDuration && timeInState > st->duration)
        advanceWithEffects();
}

// A frozen state stops the path's clock, not the placing, so the obstacle is held at the same
// point of the path.
void Obstacle::moveAlongPaths(float dt) {
    ObstacleState* st = currentState();
    const bool frozen = st && st->frozen;
    if (motionPath) {
        if (!frozen)
            motionPath->advance(dt);
        position = motionPath->position();
        return;
    }
    if (!nodePath)
        return;
    if (!frozen)
        orbitTime += dt;
    Vec2 p = nodePath->positionAt(pathStart, pathReverse ? -orbitTime : orbitTime, pathSpeed);
    if (hasPathOffset)
        p.add(pathOffset);
    if (def->orientToPath) {
        // The direction is the step from the old position, so position may be written only at the
        // end. A step of (1, -2) has slope -2 and gives angle 90 unmirrored; (2, 1) is flat enough
        // for angle 0.
        const Vec2 d(p.x - position.x, p.y - position.y);
        if (d.x <= 0.0f)
            flip |= 1;
        else
            flip &= ~1;
        // Avoids dividing by zero on a vertical step: a rise of 0.01 counts as slope 10 and so as
        // steep, while no movement at all gives 0 and so angle 0.
        const float slope = d.x == 0.0f ? 1000.0f * d.y : d.y / d.x;
        if (std::fabs(slope) <= 1.0f)
            angle = 0;
        else
            angle = d.y < 0.0f ? 90 : 270;
    }
    position = p;
}

// One obstacle or entity is enough to hold the exit. Without a level nothing holds it.
bool Obstacle::exitHeldClosed() const {
    if (!level)
        return false;
    for (int i = 0; i < level->obstacleCount(); ++i)
        if (level->obstacle(i)->keepsExitShut())
            return true;
    for (int i = 0; i < level->entityCount(); ++i)
        if (level->entity(i)->blocksExit())
            return true;
    return false;
}

// Once nothing holds the exit, steps through the states in one update until an exit state is
// reached. From state 0 to an exit state 2 it takes two steps, and states 0 and 1 each give off
// their leaving effects.
void Obstacle::applyExitRule() {
    ObstacleState* st = currentState();
    if (!def->hasExitState || !st || st->exit || exitHeldClosed())
        return;
    // One pass round the states at most: a type whose exit states all lie
    // behind it and that cannot wrap would otherwise never stop.
    for (int steps = def->stateCount(); steps > 0; --steps) {
        advanceWithEffects();
        st = currentState();
        if (!active || !st || st->exit)
            return;
    }
}

void Obstacle::updateAttachments(float dt) {
    const IntPoint screen = screenPosition();
    for (size_t i = 0; i < attachments.size();) {
        SpoutEmitter* emitter = attachments[i].get();
        // Set anew at each step, so the emitters follow a moving obstacle.
        emitter->setOrigin(screen.x, screen.y);
        emitter->update(dt);
        // The index stays put after a removal, because the emitter moved into the gap has not been
        // updated yet.
        if (emitter->isFinished()) {
            // The last one moves into the gap and is updated in this pass.
            attachments[i] = std::move(attachments.back());
            attachments.pop_back();
        } else {
            ++i;
        }
    }
}

void Obstacle::drawSprite(Canvas& canvas, Sprite* sprite, const IntPoint& screen, bool turned) {
    // The sprite is the type's, shared by every obstacle of it: whatever is
    // changed for this one is put back.
    const int x = sprite->x, y = sprite->y, spriteAngle = sprite->angle;
    const Uint8 spriteFlip = sprite->flip;
    sprite->x = x + screen.x;
    sprite->y = y + screen.y;
    if (turned) {
        sprite->setAngle(spriteAngle + angle);
        // Exclusive or lets two mirrorings cancel: a mirrored sprite on an obstacle mirrored the
        // same way is drawn unmirrored.
        sprite->flip = static_cast<Uint8>(spriteFlip ^ flip);
    }
    sprite->draw(canvas);
    sprite->x = x;
    sprite->y = y;
    sprite->angle = spriteAngle;
    sprite->flip = spriteFlip;
}

// Draws from back to front: the state's image, its overlays, the obstacle's own overlay, then the
// emitters. Only the image turns and mirrors with the obstacle.
void Obstacle::draw(Canvas& canvas) {
    if (!active)
        return;
    const IntPoint screen = screenPosition();
    if (ObstacleState* st = currentState()) {
        // Timed by age, an image runs on through a change of state; timed by the state, it starts
        // again.
        const float time = st->synchImageToAge ? age : timeInState;
        if (Sprite* image = st->image.get()) {
            AnimatedSprite* animation = dynamic_cast<AnimatedSprite*>(image);
            if (image->isRandomImage() && animation && animation->frameCount() > 0) {
                // Picked once; a later state may have fewer frames.
                if (randomFrame < 0)
                    randomFrame = randomInt(0, animation->frameCount() - 1);
                // Frame 7 picked from 8 shows as frame 3 in a state with only 4, and as 7 again in
                // a state that has it.
                animation->showFrame(std::min(randomFrame, animation->frameCount() - 1));
            } else {
                image->setTime(time);
            }
            drawSprite(canvas, image, screen, true);
        }
        for (auto& overlay : st->overlays)
            if (overlay) {
                overlay->setTime(time);
                drawSprite(canvas, overlay.get(), screen, false);
            }
    }
    if (overlaySprite)
        drawSprite(canvas, overlaySprite.get(), screen, false);
    for (auto& emitter : attachments)
        emitter->draw(canvas);
}
