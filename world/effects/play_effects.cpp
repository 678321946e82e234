/*
 * Links particles, which live in world units, to the pictures, spouts and sounds the player sees
 * and hears. The update helpers advance what a particle carries, and the draw helpers set its
 * screen position afresh from its world position, so moving a particle never has to touch its
 * sprite or emitter. Collision runs apart from both and changes the particle system alone through
 * the bounds and the level's obstacles.
 */
#include "world/effects/play_effects.h"

#include "engine/app.h"
#include "engine/core/ptr_list.h"
#include "engine/fx/constraints.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/play/play_host.h"

IntPoint screenPoint(const Vec2& world) {
    return App::instance()->view.worldToScreen(world);
}

SpoutEmitter* newSpoutEmitter(const char* name, const IntPoint& at) {
    SpoutDef* def = SpoutXMLHandler::instance()->find(String(name));
    return def ? def->newEmitter(at.x, at.y) : nullptr;
}

void startSpout(const char* name, const IntPoint& at, EffectLayer* layer, bool front) {
    SpoutEmitter* emitter = newSpoutEmitter(name, at);
    if (!emitter)
        return;
    // Set before the hand-over, because from then on the emitter belongs to the layer.
    emitter->front = front;
    layer->addEmitter(emitter);
}

void playSoundOnce(const char* name) {
    SoundManager::instance()->playSound(name, 0);
}

Sprite* newImageSprite(const char* imageName) {
    return new AlphaSurfaceSprite(imageName);
}

void replaceSprite(Particle& particle, Sprite* sprite) {
    // The particle owns what it is given. Null just drops the old picture; the sprite it already
    // holds must not be passed, since the reset would delete it.
    particle.sprite.reset(sprite);
}

void replaceEmitter(Particle& particle, SpoutEmitter* emitter) {
    particle.emitter.reset(emitter);
}

void updateParticleVisual(Particle& particle, float dt) {
    if (particle.emitter)
        particle.emitter->update(dt);
    if (particle.sprite)
        particle.sprite->update(dt);
}

void updateParticleVisuals(ParticleSystem& system, float dt) {
    // The enabled flag is not consulted here, so visuals keep advancing while drawBallParticles
    // shows nothing.
    for (uint32_t i = 0; i < system.count; ++i) {
        if (!system.particles[i].isFree())
            updateParticleVisual(system.particles[i], dt);
    }
}

void drawParticleTrails(ParticleSystem& system, Canvas& canvas) {
    for (uint32_t i = 0; i < system.count; ++i) {
        Particle& p = system.particles[i];
        if (p.isFree() || !p.emitter)
            continue;
        IntPoint at = screenPoint(p.position);
        p.emitter->setOrigin(at.x, at.y);
        p.emitter->draw(canvas);
    }
}

void drawBallParticles(ParticleSystem& system, Canvas& canvas) {
    if (!system.enabled)
        return;
    drawParticleTrails(system, canvas);
    for (uint32_t i = 0; i < system.count; ++i) {
        Particle& p = system.particles[i];
        if (p.isFree() || !p.sprite)
            continue;
        IntPoint at = screenPoint(p.position);
        p.sprite->x = at.x;
        p.sprite->y = at.y;
        p.sprite->draw(canvas);
    }
}

PtrList<Obstacle>* levelObstacles() {
    PlayLevel* level = PlayHost::instance()->currentLevel();
    // Points into the level itself, so the result must not be kept once that level is gone.
    return level ? &level->obstacles : nullptr;
}

void collideWithLevel(ParticleSystem& system) {
    WorldBoundsConstraint bounds(&system, kBallSquare, kBallSquare);
    bounds.apply();
    PtrList<Obstacle>* obstacles = levelObstacles();
    if (!obstacles)
        return;
    // Obstacles come after the bounds, so a particle they push is not held to the square again in
    // this pass.
    for (int i = obstacles->size() - 1; i >= 0; --i)
        obstacles->at(i)->collide(&system, true);
}
