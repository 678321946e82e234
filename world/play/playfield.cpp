#include "world/play/playfield.h"

#include <cmath>

#include "engine/app.h"
#include "engine/core/ptr_vector.h"
#include "engine/core/random.h"
#include "engine/files/asked_name.h"
#include "engine/fx/constraints.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/sprite.h"
#include "engine/input_event.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/menu.h"
#include "world/effects/play_effects.h"
#include "world/effects/popup.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/obstacles/obstacle_owner.h"
#include "world/play/ball_set.h"
#include "world/play/lightning_set.h"
#include "world/play/lives.h"
#include "world/play/paddle.h"
#include "world/play/play_host.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kSpawnSound(AskedName::kSound, "spawn");
const AskedName kBallSpawnSpout(AskedName::kSpout, "ballSpawn");
const AskedName kStartArrowAnimation(AskedName::kAnimation, "startArrow");
const AskedName kThunderballMidAnimation(AskedName::kAnimation, "thunderballMid");
const AskedName kBombSuperAnimation(AskedName::kAnimation, "bombSuper");
const AskedName kBombAnimation(AskedName::kAnimation, "bomb");
const AskedName kBombFuseSuperSpout(AskedName::kSpout, "bombFuseSuper");
const AskedName kBombFuseSpout(AskedName::kSpout, "bombFuse");
const AskedName kFastballSpout(AskedName::kSpout, "fastball");
const AskedName kFireballSpout(AskedName::kSpout, "fireball");
const AskedName kSatelliteSpout(AskedName::kSpout, "satellite");
const AskedName kMusicHappySound(AskedName::kSound, "musicHappy");

// The balls' looks under their power-ups.
const DrawnImage kSatelliteImage(DrawnImage::kAlpha, "ballSatellite");
const DrawnImage kFastBallImage(DrawnImage::kAlpha, "ballPurple");
const DrawnImage kFireballImage(DrawnImage::kAlpha, "ballRed");
const DrawnImage kShieldGlowImage(DrawnImage::kAlpha, "glowBlue");
const DrawnImage kShieldBallImage(DrawnImage::kAlpha, "ballBlue");
const DrawnImage kThunderballImage(DrawnImage::kAlpha, "thunderball");

// Overlap beyond which a ball counts as stuck in an obstacle.
constexpr float kStuckOverlap = 0.2f;
constexpr float kFastSpeed = 0.8f;
constexpr float kSuperFastSpeed = 1.4f;
constexpr float kSlowSpeed = 0.35f;
constexpr float kCaptionSeconds = 3.0f;
constexpr float kCaptionDelay = 0.5f;
constexpr float kCaptionRise = -150.0f;  // pixels per second squared, upward

// "点击球开始"
const char kStartHint[] = "\xb5\xe3\xbb\xf7\xc7\xf2\xbf\xaa\xca\xbc";
// "快速球"
const char kFastCaption[] = "\xbf\xec\xcb\xd9\xc7\xf2";
// "超级快速球"
const char kSuperFastCaption[] = "\xb3\xac\xbc\xb6\xbf\xec\xcb\xd9\xc7\xf2";
// "慢速球"
const char kSlowCaption[] = "\xc2\xfd\xcb\xd9\xc7\xf2";
// "奖励生命"
const char kAddLifeCaption[] = "\xbd\xb1\xc0\xf8\xc9\xfa\xc3\xfc";
// "卫星"
const char kSatelliteCaption[] = "\xce\xc0\xd0\xc7";
// "超级卫星"
const char kSuperSatelliteCaption[] = "\xb3\xac\xbc\xb6\xce\xc0\xd0\xc7";
// "火球"
const char kFireballCaption[] = "\xbb\xf0\xc7\xf2";
// "盾"
const char kShieldCaption[] = "\xb6\xdc";
// "炸药"
const char kBombCaption[] = "\xd5\xa8\xd2\xa9";
// "超级炸药"
const char kSuperBombCaption[] = "\xb3\xac\xbc\xb6\xd5\xa8\xd2\xa9";
// "闪电球"
const char kThunderballCaption[] = "\xc9\xc1\xb5\xe7\xc7\xf2";
// "分身球"
const char kMultiballCaption[] = "\xb7\xd6\xc9\xed\xc7\xf2";
// "超级分身球"
const char kSuperMultiballCaption[] = "\xb3\xac\xbc\xb6\xb7\xd6\xc9\xed\xc7\xf2";

PlayHost* host() {
    return PlayHost::instance();
}

Vec2 randomOffset() {
    // Two draws in a fixed order: x first, then y.
    float x = randomFloat(-1.0f, 1.0f);
    float y = randomFloat(-1.0f, 1.0f);
    return Vec2(x, y);
}

float squaredDistance(const Vec2& a, const Vec2& b) {
    Vec2 d = a;
    d.subtract(b);
    return d.dot(d);
}

// Whether the ball flies through the obstacle as it is now.
bool passesThrough(const Particle& ball, Obstacle* obstacle, ObstacleState* state) {
    return ball.passThrough && obstacle->def->breakable && !state->bombableOnly;
}

bool isStatic(Obstacle* obstacle) {
    return !obstacle->def->conveyer && !obstacle->motionPath && !obstacle->nodePath;
}
}  // namespace

Playfield::Playfield() {
    balls = new BallSet;
    host()->addParticleSystem(balls);
    paddle = new Paddle(balls);
    host()->addParticleSystem(paddle);
    lightning = new LightningSet;
    host()->addParticleSystem(lightning);
    hintLabel.visible = false;
}

Playfield::~Playfield() = default;

void Playfield::setPhase(int phase) {
    playPhase = phase;
    phaseTime = 0.0f;
}

void Playfield::update(float dt) {
    PlayfieldBase::update(dt);
    phaseTime += dt;
    switch (playPhase) {
        case kPlaying:
            updatePlaying(dt);
            break;
        case kBallLost:
            if (phaseTime > kLostDelay) {
                App::instance()->addLives(-kLivesPerLostBall);
                // With no life left the game ends play and stops updating it.
                if (App::instance()->lives() > 0)
                    spawnBall();
            }
            break;
        case kSpawning:
            if (phaseTime > kSpawnDelay) {
                endSpawn();
            } else if (phaseTime > kSpawnEffectDelay && !spawnEffectStarted) {
                startSpout(kBallSpawnSpout, screenPoint(balls->particles[0].position),
                           effects.get(), true);
                playSoundOnce(kSpawnSound);
                spawnEffectStarted = true;
            }
            break;
        default:
            break;
    }
    releasePaddleWhenClear();
    // The picture the player clicks on was drawn at the end of the last
    // frame; the frame's shake update, which comes after this, has not yet
    // moved the view away from it.
    if (mainBallWaits())
        shownBallPixel = screenPoint(balls->particles[0].position);
}

void Playfield::updatePlaying(float dt) {
    Particle& ball = balls->particles[0];
    if (ball.isFree())
        setPhase(kBallLost);  // the rest of this frame still runs
    balls->update(dt);
    updateParticleVisuals(*paddle, dt);
    updateParticleVisuals(*lightning, dt);
    if (lightningOn && host()->levelClock() - lastLightningTime > kLightningInterval)
        releaseLightning();
    bool moving = !ball.position.equals(ball.previous);
    if (hintLabel.visible && moving)
        hintLabel.visible = false;
    if (!launchPending)
        sinceLaunch += dt;
    if (launchPending) {
        if (!moving) {
            if (startArrow)
                startArrow->update(dt);
        } else {
            launch();
        }
    }
}

void Playfield::releaseLightning() {
    for (uint32_t i = 0; i < lightning->count; ++i) {
        Particle& bolt = lightning->particles[i];
        if (!bolt.isFree())
            continue;
        bolt.position = balls->particles[0].position;
        bolt.previous = bolt.position;
        bolt.position.add(randomOffset());
        bolt.state = Particle::kStateLive;
        if (bolt.emitter)
            bolt.emitter->restart();
        lastLightningTime = host()->levelClock();
        return;
    }
}

void Playfield::launchFromClick(Particle& ball) {
    if (!strokeIsDot())
        return;
    // The ball moved this step only: where it was before is where it waited.
    const Vec2 waited = ball.previous;
    const Particle& dot = paddle->particles[0];
    // The stroke's pair constraint pushes within the two radii.
    const float reach = dot.radius + ball.radius;
    if (squaredDistance(dot.position, waited) >= reach * reach)
        return;  // something else moved it
    // The side is the drawn ball's, so that the pixel clicked, not the
    // shake of the view at that moment, chooses the way.
    const float side = pressAcross > 0 ? -1.0f : 1.0f;
    Vec2 back(side * kClickLaunchDiagonal, kClickLaunchDiagonal);
    back.scale(balls->speed);
    ball.position = waited;
    ball.integrated = waited;
    ball.previous = waited;
    ball.previous.subtract(back);
    // The click was the ball's, not ink on the field: it leaves no dot for
    // the ball to come back onto.
    paddle->killAll();
}

bool Playfield::strokeIsDot() const {
    // A click lays every segment of its stroke on one point.
    if (paddle->particles[0].isFree())
        return false;  // no stroke at all
    for (int s = 1; s <= paddle->lastSegment; ++s)
        if (!paddle->particles[s].position.equals(paddle->particles[0].position))
            return false;
    return true;
}

void Playfield::launch() {
    launchPending = false;
    sinceLaunch = 0.0f;
    launchFromClick(balls->particles[0]);
    if (startArrow)
        startArrow->visible = false;
    host()->setLevelClockRunning(true);
    if (PlayLevel* level = host()->currentLevel())
        level->active = true;  // a level that starts still wakes now
    PtrList<Obstacle>* obstacles = levelObstacles();
    for (int i = 0; obstacles && i < obstacles->size(); ++i) {
        Obstacle* obstacle = obstacles->at(i);
        ObstacleState* state = obstacle->currentState();
        if (obstacle->active && obstacle->triggerName.equals("ballClicked") && state &&
            state->triggerReceive)
            obstacle->trigger();
    }
}

void Playfield::endSpawn() {
    Particle& ball = balls->particles[0];
    ball.state = Particle::kStateLive;
    ball.previous = ball.position;
    IntPoint at = screenPoint(ball.position);
    if (host()->currentLevelIndex() == 0) {
        hintLabel.setText(kStartHint, kCaptionFont);
        hintLabel.x = at.x;
        hintLabel.y = at.y - kHintRise;
        hintLabel.visible = true;
    }
    startArrow.reset(AnimatedSpriteXMLHandler::instance()->create(kStartArrowAnimation));
    if (startArrow) {
        startArrow->x = at.x;
        startArrow->y = at.y - kArrowRise;
    }
    launchPending = true;
    setPhase(kPlaying);
}

void Playfield::hideHintAndArrow() {
    hintLabel.visible = false;
    if (startArrow)
        startArrow->visible = false;
    launchPending = false;
    sinceLaunch = kLaunchGrace;
}

void Playfield::drawBackground(Canvas& canvas) {
    PlayfieldBase::drawBackground(canvas);
    if (playPhase == kPlaying)
        balls->draw(canvas);
    if (lightningOn)
        lightning->draw(canvas);
}

void Playfield::drawForeground(Canvas& canvas) {
    PlayfieldBase::drawForeground(canvas);
    if (!host()->tallyShown())
        paddle->draw(canvas);
    hintLabel.draw(canvas);
    // An animated sprite does not look at its own visibility.
    if (startArrow && startArrow->visible)
        startArrow->draw(canvas);
}

bool Playfield::handleInput(const InputEvent& event) {
    if (!host()->isPlayable())
        return false;
    Vec2 point = App::instance()->view.screenToWorld(IntPoint(event.x, event.y));
    if (event.kind == InputEvent::kMouseDown && event.button == InputEvent::kButtonLeft) {
        paddle->startStroke(point);
        pressAcross = event.x - shownBallPixel.x;
    } else if (event.kind == InputEvent::kMouseMotion && event.buttonHeld(InputEvent::kButtonLeft))
        paddle->extendStroke(point);
    return false;
}

void Playfield::resetPlay() {
    stopPlay();
    setPhase(kIdle);
    if (PlayLevel* level = host()->currentLevel())
        level->restart();
    balls->resetBalls();
    balls->clearLevelComplete();
    setLightning(false);
    placeMainBall(ballStart());
    host()->setLevelClock(0.0f);
}

void Playfield::startPlay() {
    spawnBall();
    if (host()->currentLevelIndex() == 0) {
        if (Menu* help = host()->helpMenu())
            help->setState(Menu::kSlidingIn);
    }
    // Every unseen hint page of the level's obstacles is handed on in order;
    // the game keeps them so that none is lost behind the next.
    PtrList<Obstacle>* obstacles = levelObstacles();
    for (int i = 0; obstacles && i < obstacles->size(); ++i) {
        int page = obstacles->at(i)->def->tooltipLevelBegin;
        if (page != 0 && !App::instance()->isTooltipSeen(page))
            App::instance()->showTooltip(page);
    }
    hideHintAndArrow();
    PlayLevel* level = host()->currentLevel();
    const char* music =
        level && level->music.length() > 0 ? level->music.c_str() : kMusicHappySound;
    SoundManager* sounds = SoundManager::instance();
    if (!(sounds->currentMusic().equals(music) && sounds->isMusicPlaying()))
        sounds->playMusic(music, true);
}

void Playfield::resetAllBalls() {
    for (uint32_t i = 0; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        ball.reset();
        replaceSprite(ball, newImageSprite(kBallImage));
    }
}

void Playfield::startDemo() {
    PlayLevel* level = host()->currentLevel();
    if (!level || !level->hasDemo())
        return;
    LevelDemo* demo = level->demo();
    setPhase(kPlaying);
    resetAllBalls();
    hideHintAndArrow();
    Particle& ball = balls->particles[0];
    ball.state = Particle::kStateLive;
    placeMainBall(demo->hasBallStart ? demo->ballStart : level->ballStart);
    // The integration then carries this velocity, at the balls' speed.
    ball.previous.subtract(demo->ballVelocity);
    // The demo launches its ball at once: its level runs as in play, even
    // one that waits for the launch.
    level->active = true;
    paddle->killAll();
    demo->runCommands();
}

void Playfield::stopPlay() {
    hideHintAndArrow();
    paddle->killAll();
    effects->clear();
    if (PlayLevel* level = host()->currentLevel())
        level->notifyEntities();
}

void Playfield::spawnBall() {
    host()->setLevelClockRunning(false);
    // A level that waits for the launch waits for each new ball's launch
    // too: nothing of it moves or takes the ball while it waits.
    if (PlayLevel* level = host()->currentLevel())
        level->active = level->startActive;
    setPhase(kSpawning);
    resetAllBalls();
    placeMainBall(ballStart());  // it stays free until the spawn ends
    // A press in this frame comes before the next update keeps the pixel.
    shownBallPixel = screenPoint(ballStart());
    setLightning(false);
    balls->speed = BallSet::kNormalSpeed;
    paddle->killAll();
    spawnEffectStarted = false;
}

void Playfield::killAllBalls() {
    for (uint32_t i = 0; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        if (ball.isFree())
            continue;
        ball.indestructible = false;
        balls->killParticle(static_cast<int>(i));
    }
}

Vec2 Playfield::ballStart() const {
    PlayLevel* level = host()->currentLevel();
    return level ? level->ballStart : Vec2();
}

void Playfield::placeMainBall(const Vec2& point) {
    // A reset particle keeps its last integration point, so it is set too.
    Particle& ball = balls->particles[0];
    ball.position = point;
    ball.previous = point;
    ball.integrated = point;
}

bool Playfield::mainBallWaits() {
    return playPhase == kSpawning || (playPhase == kPlaying && launchPending);
}

bool Playfield::ballInLaunchGrace(const ParticleSystem* system, int index) {
    return system == balls && index == 0 && playPhase == kPlaying && !launchPending &&
           sinceLaunch < kLaunchGrace;
}

Vec2 Playfield::firstBallPosition() {
    return balls->particles[0].position;
}

void Playfield::pushBackStuckBalls() {
    WorldBoundsConstraint square(balls, kBallSquare, kBallSquare);
    PtrList<Obstacle>* obstacles = levelObstacles();
    for (uint32_t i = 0; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        if (ball.isFree() || ball.noBounce)
            continue;
        Obstacle* stuckIn = nullptr;
        for (int k = 0; obstacles && k < obstacles->size(); ++k) {
            Obstacle* obstacle = obstacles->at(k);
            ObstacleState* state = obstacle->currentState();
            if (!obstacle->active || !state || !state->tangible || !state->bouncy ||
                passesThrough(ball, obstacle, state) ||
                (obstacle->owner &&
                 obstacle->owner->letsPass(*obstacle, balls, static_cast<int>(i))))
                continue;
            if (obstacle->touchesParticle(balls, static_cast<int>(i), -kStuckOverlap)) {
                stuckIn = obstacle;
                break;
            }
        }
        if (stuckIn) {
            ++ball.stuckSteps;
            // Back to where it was; the bounce pass sends it back the way it came.
            if (isStatic(stuckIn))
                ball.position = ball.previous;
            paddle->collisionPause = kStuckPause;
        } else if (!square.contains(ball.position)) {
            ++ball.stuckSteps;
            paddle->collisionPause = kStuckPause;
        } else {
            ball.stuckSteps = 0;
        }
    }
}

void Playfield::releasePaddleWhenClear() {
    if (paddle->collisionPause == 0)
        return;
    // Freed segments keep their last position and still count.
    for (uint32_t s = 0; s < paddle->count; ++s) {
        const Particle& segment = paddle->particles[s];
        for (uint32_t b = 0; b < balls->count; ++b) {
            const Particle& ball = balls->particles[b];
            if (ball.isFree())
                continue;
            float reach = segment.radius + ball.radius;
            if (squaredDistance(segment.position, ball.position) < reach * reach)
                return;
        }
    }
    paddle->collisionPause = 0;
}

void Playfield::setLightning(bool on) {
    lightningOn = on;
    lightning->enabled = on;
    lastLightningTime = 0.0f;
    lightning->killAll();
}

void Playfield::showCaption(const char* text, const IntPoint& at) {
    Popup* popup = new Popup(kCaptionSeconds, at.x, at.y);
    TextLabel* label = new TextLabel(text);
    label->setFont(kCaptionFont);
    popup->setLabel(label);
    popup->fade = true;
    popup->accelerated = true;
    popup->acceleration = Vec2(0.0f, kCaptionRise);
    popup->delay = kCaptionDelay;
    effects->addEffect(popup);
}

void Playfield::setLiveExtraBalls(int n) {
    // The main ball is left as it is: these power-ups must not bring back a
    // main ball that died earlier in the step, nor wake one that waits for
    // its spawn.
    for (int i = 1; i < static_cast<int>(balls->count); ++i)
        balls->particles[i].state = i <= n ? Particle::kStateLive : Particle::kStateFree;
}

void Playfield::dressExtraBall(Particle& ball, const IntPoint& at) {
    replaceSprite(ball, newImageSprite(kSatelliteImage));
    replaceEmitter(ball, newSpoutEmitter(kSatelliteSpout, at));
}

void Playfield::applyPowerUp(const String& name, const Vec2& point) {
    using Apply = const char* (Playfield::*)(const String& name, const IntPoint& at);
    // In the order of kPowerUpNames; each answers the caption, null for none.
    static const Apply kApply[] = {
        &Playfield::applyFast,      &Playfield::applySlow,        &Playfield::applyAddLife,
        &Playfield::applySatellite, &Playfield::applyFireball,    &Playfield::applyShield,
        &Playfield::applyBomb,      &Playfield::applyThunderball, &Playfield::applyMultiball,
    };
    static_assert(sizeof kApply / sizeof kApply[0] == kPowerUpCount, "one per power-up name");
    const int index = powerUpIndex(name);
    if (index < 0)
        return;
    IntPoint at = screenPoint(point);
    if (const char* caption = (this->*kApply[index])(name, at))
        showCaption(caption, at);
}

void Playfield::resetPowerUps() {
    balls->resetBalls();
    setLightning(false);
}

const char* Playfield::applyFast(const String& name, const IntPoint&) {
    resetPowerUps();
    bool plain = name.equals("fast");
    balls->speed = plain ? kFastSpeed : kSuperFastSpeed;
    for (uint32_t i = 0; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        replaceSprite(ball, newImageSprite(kFastBallImage));
        replaceEmitter(ball, newSpoutEmitter(kFastballSpout, screenPoint(ball.position)));
    }
    return plain ? kFastCaption : kSuperFastCaption;
}

const char* Playfield::applySlow(const String&, const IntPoint&) {
    resetPowerUps();
    balls->speed = kSlowSpeed;
    return kSlowCaption;
}

const char* Playfield::applyAddLife(const String&, const IntPoint&) {
    App::instance()->addLives(1);
    return kAddLifeCaption;
}

const char* Playfield::applySatellite(const String& name, const IntPoint& at) {
    resetPowerUps();
    balls->setSatelliteMode(true);
    bool super = name.equals("satelliteSuper");
    for (uint32_t i = 1; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        dressExtraBall(ball, at);
        ball.passThrough = true;
        ball.integrated = ball.position;
    }
    setLiveExtraBalls(super ? 3 : 1);
    return super ? kSuperSatelliteCaption : kSatelliteCaption;
}

const char* Playfield::applyFireball(const String&, const IntPoint&) {
    resetPowerUps();
    for (uint32_t i = 0; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        ball.passThrough = true;
        ball.burning = true;
        replaceSprite(ball, newImageSprite(kFireballImage));
        replaceEmitter(ball, newSpoutEmitter(kFireballSpout, screenPoint(ball.position)));
    }
    return kFireballCaption;
}

const char* Playfield::applyShield(const String&, const IntPoint&) {
    resetPowerUps();
    for (uint32_t i = 0; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        ball.indestructible = true;
        AlphaSurfaceSprite* glow = new AlphaSurfaceSprite(kShieldGlowImage);
        glow->blend = BlendAdditive;
        glow->addChild(newImageSprite(kShieldBallImage));
        replaceSprite(ball, glow);
    }
    return kShieldCaption;
}

const char* Playfield::applyBomb(const String& name, const IntPoint&) {
    resetPowerUps();
    bool super = name.equals("bombSuper");
    uint8_t level = super ? 2 : 1;
    for (uint32_t i = 0; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        if (ball.bombLevel >= level)
            continue;
        ball.bombLevel = level;
        ball.indestructible = false;
        ball.passThrough = false;
        // The fuse burns for as long as this animation plays.
        replaceSprite(ball, AnimatedSpriteXMLHandler::instance()->create(super ? kBombSuperAnimation
                                                                               : kBombAnimation));
        replaceEmitter(ball, newSpoutEmitter(super ? kBombFuseSuperSpout : kBombFuseSpout,
                                             screenPoint(ball.position)));
    }
    return super ? kSuperBombCaption : kBombCaption;
}

const char* Playfield::applyThunderball(const String&, const IntPoint&) {
    balls->resetBalls();
    setLightning(true);
    Sprite* sprite = newImageSprite(kThunderballImage);
    if (Sprite* middle = AnimatedSpriteXMLHandler::instance()->create(kThunderballMidAnimation))
        sprite->addChild(middle);
    replaceSprite(balls->particles[0], sprite);
    return kThunderballCaption;
}

const char* Playfield::applyMultiball(const String& name, const IntPoint& at) {
    bool keep = balls->particles[1].miniball;  // a multiball already runs
    if (!keep)
        resetPowerUps();
    bool super = name.equals("multiballSuper");
    const Particle& main = balls->particles[0];
    for (uint32_t i = 1; i < balls->count; ++i) {
        Particle& ball = balls->particles[i];
        if (keep && !ball.isFree())
            continue;
        dressExtraBall(ball, at);
        ball.miniball = true;
        ball.position = main.position;
        ball.previous = main.position;
        ball.position.add(randomOffset());
        // A ball straight above or below must still get off the main ball.
        if (ball.position.x == ball.previous.x)
            ball.position.x += 1.0f;
        ball.integrated = ball.position;
    }
    setLiveExtraBalls(super ? 5 : 2);
    return super ? kSuperMultiballCaption : kMultiballCaption;
}
