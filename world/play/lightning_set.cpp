/*
 * Keeps a pool of bolts that start out free, and the playfield brings them to life by setting a
 * free one live at the main ball. After each collision pass the contact flags decide which bolts
 * die, and a dying bolt leaves a burst before its slot is freed for reuse.
 */
#include "world/play/lightning_set.h"

#include "engine/app.h"
#include "engine/files/asked_name.h"
#include "engine/fx/spout.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/drawn_image.h"
#include "engine/gfx/sprite.h"
#include "world/effects/play_effects.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kLightningSpout(AskedName::kSpout, "lightning");
const AskedName kLightningHitSpout(AskedName::kSpout, "lightningHit");
const AskedName kBounceWoodSound(AskedName::kSound, "bounceWood");

const DrawnImage kBoltImage(DrawnImage::kAlpha, "lightningBall");
}  // namespace

LightningSet::LightningSet() {
    allocateParticles(kLightningCount);
    bounceMask = 0;  // never bounces
    collisionMask = 0;
    fixedSpeed = true;
    speed = 1.0f;
    gravityOn = false;
    visible = false;
    setContactSound(kBounceWoodSound);
    for (uint32_t i = 0; i < count; ++i) {
        Particle& bolt = particles[i];
        bolt.radius = 0.5f;
        AlphaSurfaceSprite* sprite = new AlphaSurfaceSprite(kBoltImage);
        sprite->blend = BlendAdditive;
        bolt.sprite.reset(sprite);
        // Made once per slot; whoever releases a bolt restarts this emitter instead of building a
        // new one.
        bolt.emitter.reset(newSpoutEmitter(kLightningSpout, IntPoint(0, 0)));
        bolt.state = Particle::kStateFree;
        bolt.miniball = true;
    }
}

void LightningSet::draw(Canvas& canvas) {
    drawBallParticles(*this, canvas);
}

void LightningSet::collide() {
    collideWithLevel(*this);
    // Touched a wall or an obstacle (2) but not the stroke (4) in this step.
    for (uint32_t i = 0; i < count; ++i) {
        Particle& bolt = particles[i];
        // Flags of 2 kill the bolt, while 6 (obstacle and stroke together) or 4 alone let it fly
        // on.
        if (!bolt.isFree() && (bolt.contactFlags & 2) && !(bolt.contactFlags & 4))
            killParticle(static_cast<int>(i));
    }
}

void LightningSet::killParticle(int index) {
    // The burst takes its place from the bolt, so it starts before the base class kills it.
    startSpout(kLightningHitSpout, screenPoint(particles[index].position),
               App::instance()->effectLayer());
    ParticleSystem::killParticle(index);
}
