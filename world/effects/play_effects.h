#pragma once
// Small helpers shared by the balls, the ink stroke, the lightning, the play
// field and the monsters: screen points of world points, named spouts and
// sounds, the pictures and trails particles carry.

#include "engine/core/ptr_list.h"
#include "engine/core/vec2.h"

// Half size, in world units, of the square of play: the balls, the ink
// stroke and the monsters' loose stones stay within it, and its bottom edge
// is the floor.
constexpr float kBallSquare = 26.0f;

class Canvas;
class EffectLayer;
class Obstacle;
class ParticleSystem;
class Sprite;
class SpoutEmitter;
struct Particle;

// The screen pixel of a world point in the App's view.
IntPoint screenPoint(const Vec2& world);

// A new emitter of the named spout at a screen point, owned by the caller;
// null when no spout of that name is defined.
SpoutEmitter* newSpoutEmitter(const char* name, const IntPoint& at);

// Starts the named spout at a screen point in the layer (which runs, draws
// and frees it); nothing when the spout is not defined.
void startSpout(const char* name, const IntPoint& at, EffectLayer* layer, bool front = false);

// Plays a sound once, without looping.
void playSoundOnce(const char* name);

// A new picture of the named alpha image.
Sprite* newImageSprite(const char* imageName);

// The particle's picture and trail are replaced; the old ones are deleted.
void replaceSprite(Particle& particle, Sprite* sprite);
void replaceEmitter(Particle& particle, SpoutEmitter* emitter);

// The particle's trail and picture advance, each when present.
void updateParticleVisual(Particle& particle, float dt);
// For every non-free particle in index order: its trail and picture advance.
void updateParticleVisuals(ParticleSystem& system, float dt);

// Every non-free particle's trail, moved to the particle's screen position.
void drawParticleTrails(ParticleSystem& system, Canvas& canvas);
// Draws every non-free particle's trail, then every non-free particle's
// picture at its screen position, so that trails lie under all pictures.
// Nothing while the system is not enabled.
void drawBallParticles(ParticleSystem& system, Canvas& canvas);

// The current level's obstacles, in the level's order, or null while no
// level is played.
PtrList<Obstacle>* levelObstacles();

// Applies the bounds of the ball square and collides the system with every
// obstacle of the current level, the last obstacle first.
void collideWithLevel(ParticleSystem& system);
