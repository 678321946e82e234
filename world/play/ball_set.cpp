/*
 * Runs a fixed set of balls on top of the particle system, adding bombs, fire, satellites and the
 * level's exit. Obstacle hits and entity contacts come in through onObstacleHit and onContact,
 * which set off or put out the ball concerned; update refreshes the visuals, fires bombs whose
 * sprite has finished and places the satellites. Ball 0 is the centre of satellite mode, and the
 * other balls are switched live or free around it.
 */
#include "world/play/ball_set.h"

#include <cmath>

#include "engine/app.h"
#include "engine/core/ptr_list.h"
#include "engine/files/asked_name.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "world/effects/play_effects.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/play_host.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kDieSound(AskedName::kSound, "die");
const AskedName kExitScript(AskedName::kSoundScript, "exit");
const AskedName kExplosionSound(AskedName::kSound, "explosion");
const AskedName kSteamSound(AskedName::kSound, "steam");
const AskedName kSteamSpout(AskedName::kSpout, "steam");
const AskedName kMiniballDieSpout(AskedName::kSpout, "miniballDie");
const AskedName kBallDieSpout(AskedName::kSpout, "ballDie");
const AskedName kBombSmokeSuperSpout(AskedName::kSpout, "bombSmokeSuper");
const AskedName kBombSmokeSpout(AskedName::kSpout, "bombSmoke");
const AskedName kBombFlashSuperSpout(AskedName::kSpout, "bombFlashSuper");
const AskedName kBombFlashSpout(AskedName::kSpout, "bombFlash");
const AskedName kLockedKeyBlockSpout(AskedName::kSpout, "lockedKeyBlock");
const AskedName kBounceWoodSound(AskedName::kSound, "bounceWood");

}  // namespace

const DrawnImage kBallImage(DrawnImage::kAlpha, "ball");

namespace {
// A third of a turn: three satellites sit 120 degrees apart.
constexpr float kSatelliteSpacing = 2.0943952f;
// At this rate a full turn takes about 2 * pi / 8 = 0.79 seconds.
constexpr float kSatelliteTurnRate = 8.0f;  // radians per second
constexpr float kSatelliteDistance = 4.0f;
}  // namespace

BallSet::BallSet() {
    allocateParticles(kBallCount);
    bounceMask = 2;
    collisionMask = 8;
    fixedSpeed = true;
    speed = kNormalSpeed;
    gravityOn = false;
    visible = false;
    setContactSound(kBounceWoodSound);
    // Every slot gets its radius and sprite up front, and starts free until something puts it into
    // play.
    for (uint32_t i = 0; i < count; ++i) {
        Particle& ball = particles[i];
        ball.radius = kBallRadius;
        ball.sprite.reset(newImageSprite(kBallImage));
        ball.state = Particle::kStateFree;
    }
}

void BallSet::draw(Canvas& canvas) {
    drawBallParticles(*this, canvas);
}

void BallSet::collide() {
    collideWithLevel(*this);
}

// An indestructible ball ignores the call altogether, with no spout and no sound. For the others
// the effects come before the base class's kill, while the ball's position is still the one where
// it died.
void BallSet::killParticle(int index) {
    Particle& ball = particles[index];
    if (ball.indestructible)
        return;
    const char* spout = (ball.miniball || ball.noBounce) ? kMiniballDieSpout : kBallDieSpout;
    startSpout(spout, screenPoint(ball.position), App::instance()->effectLayer());
    playSoundOnce(kDieSound);
    ParticleSystem::killParticle(index);
}

// The reset comes first: it ends satellite mode, frees every ball but ball 0 and strips all
// special powers, so that the split starts from plain balls at normal speed.
void BallSet::splitParticle(int index, int n) {
    resetBalls();
    ParticleSystem::splitParticle(index, n);
}

void BallSet::onObstacleHit(Obstacle* obstacle, int index) {
    Particle& ball = particles[index];
    ObstacleState* state = obstacle->currentState();
    if (!state)
        return;
    if (ball.bombLevel > 0 && state->bombableOnly)
        explodeBomb(index);
    if (ball.burning && state->water)
        extinguish(index);
    // Satellites carry noBounce, so neither they nor miniballs can finish the level or light up
    // the keys; the bomb and water checks above still apply to them.
    if (!obstacle->def->hasExitState || ball.noBounce || ball.miniball)
        return;
    if (state->exit) {
        if (levelCompleteSent)
            return;
        // Set before the event goes out, so that further hits on the open exit, by this ball or
        // another, do not report the level complete twice.
        levelCompleteSent = true;
        SoundManager::instance()->runScript(kExitScript);
        App::instance()->handleEvent(String("level complete"));
        return;
    }
    // The exit is shut: show which keys still hold it.
    PtrList<Obstacle>* obstacles = levelObstacles();
    for (int i = 0; obstacles && i < obstacles->size(); ++i) {
        Obstacle* key = obstacles->at(i);
        if (!key->keepsExitShut())
            continue;
        SpoutEmitter* emitter = newSpoutEmitter(kLockedKeyBlockSpout, screenPoint(key->position));
        if (emitter)
            key->addAttachment(emitter);
    }
}

void BallSet::onContact(Entity* entity, int index) {
    (void)entity;
    Particle& ball = particles[index];
    if (!ball.isFree() && ball.bombLevel > 0)
        explodeBomb(index);
}

// Sets off the ball's bomb: effects first, then onBomb for each obstacle in reach, and last the
// return to an ordinary ball. The ball itself is not killed. Level 0 does nothing, so callers may
// ask without knowing whether a bomb is left.
void BallSet::explodeBomb(int index) {
    Particle& ball = particles[index];
    int level = ball.bombLevel;
    if (level == 0)
        return;
    // Level 2 is the super bomb, with a stronger, longer shake and a reach of 12 world units; any
    // other nonzero level reaches 6.
    bool super = level == 2;
    IntPoint at = screenPoint(ball.position);
    EffectLayer* layer = App::instance()->effectLayer();
    // The flash goes in after the smoke so that it draws over it.
    startSpout(super ? kBombSmokeSuperSpout : kBombSmokeSpout, at, layer);
    startSpout(super ? kBombFlashSuperSpout : kBombFlashSpout, at, layer);
    if (super)
        App::instance()->view.startShake(8, 8, 25, 35, 0.4f);
    else
        App::instance()->view.startShake(6, 6, 25, 35, 0.2f);
    playSoundOnce(kExplosionSound);
    float radius = super ? 12.0f : 6.0f;
    PtrList<Obstacle>* obstacles = levelObstacles();
    for (int i = 0; obstacles && i < obstacles->size(); ++i) {
        Obstacle* obstacle = obstacles->at(i);
        ObstacleState* state = obstacle->currentState();
        // Only active obstacles whose current state is tangible are bombed; the cheap tests come
        // before the shape test, and the state is checked for null before it is read.
        if (obstacle->active && state && state->tangible &&
            obstacle->touchesCircle(ball.position, radius))
            obstacle->onBomb();
    }
    ball.bombLevel = 0;
    replaceSprite(ball, newImageSprite(kBallImage));
    replaceEmitter(ball, nullptr);
}

void BallSet::extinguish(int index) {
    Particle& ball = particles[index];
    if (!ball.burning)
        return;
    // The steam follows the ball in place of its fire trail.
    replaceEmitter(ball, newSpoutEmitter(kSteamSpout, screenPoint(ball.position)));
    playSoundOnce(kSteamSound);
    ball.burning = false;
    // The fire's passThrough goes out with it, so the two flags are cleared together.
    ball.passThrough = false;
    replaceSprite(ball, newImageSprite(kBallImage));
}

void BallSet::setSatelliteMode(bool on) {
    satelliteMode = on;
    // Starts at 1 because ball 0 is the one circled. Turning the mode off frees all the others,
    // whatever they were doing.
    for (uint32_t i = 1; i < count; ++i) {
        Particle& ball = particles[i];
        ball.noBounce = on;
        if (on) {
            ball.state = Particle::kStateLive;
            ball.position = particles[0].position;
            // Both positions are set to ball 0's, so that a satellite does not appear to have
            // travelled from wherever its slot was last used.
            ball.previous = particles[0].position;
        } else {
            ball.state = Particle::kStateFree;
        }
    }
}

void BallSet::resetBalls() {
    speed = kNormalSpeed;
    // This also clears noBounce on every ball but ball 0, whose flag is left as it is.
    setSatelliteMode(false);
    // Free balls are reset too, so no slot keeps an old power for its next use.
    for (uint32_t i = 0; i < count; ++i) {
        Particle& ball = particles[i];
        ball.passThrough = false;
        ball.indestructible = false;
        ball.miniball = false;
        ball.burning = false;
        ball.bombLevel = 0;
        replaceSprite(ball, newImageSprite(kBallImage));
        replaceEmitter(ball, nullptr);
    }
}

void BallSet::update(float dt) {
    for (uint32_t i = 0; i < count; ++i) {
        Particle& ball = particles[i];
        if (ball.isFree())
            continue;
        updateParticleVisual(ball, dt);
        // The sprite serves as the fuse: a bomb that has hit nothing goes off when its animation
        // ends.
        if (ball.bombLevel > 0 && ball.sprite && ball.sprite->isFinished())
            explodeBomb(static_cast<int>(i));
        if (satelliteMode && i > 0) {
            // The angle comes from the level clock rather than from summed frame times, so the
            // satellites cannot drift apart. At clock 0, ball 1 has the angle 2.094 and sits at
            // about (-2, 3.46) from ball 0.
            float angle = kSatelliteTurnRate * PlayHost::instance()->levelClock() +
                          static_cast<float>(i) * kSatelliteSpacing;
            ball.position = particles[0].position;
            ball.position.add(
                Vec2(kSatelliteDistance * std::cos(angle), kSatelliteDistance * std::sin(angle)));
            // Keeping previous equal to position leaves no movement between the two for the orbit
            // step.
            ball.previous = ball.position;
        }
    }
}
