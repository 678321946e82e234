#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/ptr_list.h"
#include "engine/core/string.h"
#include "engine/core/vec2.h"

class Canvas;
class Constraint;
class Sprite;
class SpoutEmitter;
class Obstacle;
class Entity;

// A point mass of the Verlet physics: current and previous position, the
// ball flags of the level world, and the sprite and trail it carries.
struct Particle {
    Particle();
    ~Particle();

    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;

    // Frees the trail and marks the record free; keeps sprite, pin, radius
    // and the four factors so the slot can be brought back.
    void reset();
    bool isFree() const { return state == kStateFree; }

    // `state` values; a record whose state is not kStateFree is simulated
    // (some owners use their own non-free values).
    static constexpr int32_t kStateLive = 0;
    static constexpr int32_t kStateFree = 2;

    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<SpoutEmitter> emitter;
    Vec2 position;
    Vec2 previous;
    Vec2 integrated;
    Vec2 acceleration;
    float radius;
    float weight;
    float restitution;
    float damping;
    float stepFactor;
    bool pinned;
    bool passThrough;
    bool indestructible;
    bool noBounce;
    bool miniball;
    bool burning;
    uint8_t bombLevel;
    uint32_t contactFlags;
    int32_t stuckSteps;
    int32_t state;
    void* contactObject;
};

// Contact flag bits set by the physics itself.
enum ContactFlag : uint32_t {
    kContactOwnSystem = 1,
    kContactOther = 2,
    kContactWall = 0x20,
};

// Base of every set of simulated particles: owns a fixed array of records and
// runs the per-step operations; subclasses size the array, draw and collide.
class ParticleSystem {
public:
    ParticleSystem();
    virtual ~ParticleSystem();

    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    virtual void draw(Canvas& canvas) = 0;
    virtual void beginStep();
    virtual void applyForces(float dt);
    virtual void integrate(float dt);
    virtual void collide() = 0;
    virtual void splitParticle(int index, int n);
    virtual void killParticle(int index);
    virtual void cloneParticle(int index);
    virtual void onObstacleHit(Obstacle* obstacle, int index);
    virtual void onContact(Entity* entity, int index);

    Particle* particle(int index) { return &particles[index]; }
    void killAll();
    void setContactSound(const char* name);
    void resolveBounces();

    uint32_t count;
    Particle* particles;  // one array of `count` records, owned
    bool enabled;
    bool visible;
    bool dead;
    Vec2 gravity;
    float wallFriction;
    uint32_t bounceMask;
    uint32_t collisionMask;
    uint32_t collisionPause;
    bool gravityOn;
    bool fixedSpeed;
    bool limitSpeed;
    float speed;
    String contactSound;

protected:
    // Called once by a subclass constructor; every record starts live with
    // the defaults.
    void allocateParticles(uint32_t n);
};

// One simulation step over registered systems (a system marked dead is
// deleted and removed: the list owns its systems) and constraints (not
// owned). `stuckBallPass`, when set, runs between the
// constraints and the bounce pass.
void stepParticleWorld(PtrList<ParticleSystem>& systems, PtrList<Constraint>& constraints, float dt,
                       const std::function<void()>& stuckBallPass);
