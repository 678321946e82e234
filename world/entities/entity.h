#pragma once
// A live creature of a level built from several obstacles (its parts): the
// base of the monsters, which move the parts by keyframe animation or by
// code of their own and are told when a part is touched or hit.

#include <cstdint>
#include <vector>

#include "engine/core/string.h"
#include "engine/core/vec2.h"

#include "world/obstacles/obstacle_owner.h"

class Canvas;
class EntityDef;

class Entity : public ObstacleOwner {
public:
    // An entity of no definition and no parts.
    Entity() = default;
    // Clones the definition's parts, placed relative to the origin and owned
    // by the level the entity is added to.
    Entity(EntityDef* definition, const Vec2& at);
    // Frees the part list only: the parts are the level's.
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Hands the contact on to the particle system (a live bomb ball explodes).
    void onPartContact(Obstacle* part, ParticleSystem* system, int index) override;
    // Switches every part off.
    void onPartHit(Obstacle* part) override;
    virtual void draw(Canvas& canvas);
    virtual void update(float dt);
    // Back to the start origin and pose, animation 0 from its beginning.
    virtual void reset();
    virtual void notify();
    // While any entity of a level answers true, no exit opens.
    virtual bool blocksExit();
    // One "entity" element of a level file for this entity.
    virtual String writeXml();

    Obstacle* part(int index) const;
    int partCount() const { return static_cast<int>(parts.size()); }
    // The first animation of that name becomes current, from its beginning;
    // an unknown name changes nothing.
    void setAnimation(const char* name);
    // Every part to its template's position plus the origin, angle and flip.
    void placeParts();
    // Parts first .. end - 1 take the positions of particles 0 .. .
    void partsFromParticles(ParticleSystem* system, uint32_t first, uint32_t end);
    // Particles 0 .. come to rest at the positions of parts first .. end - 1.
    void particlesFromParts(ParticleSystem* system, uint32_t first, uint32_t end);

    EntityDef* def = nullptr;  // not owned
    std::vector<Obstacle*> parts;
    Vec2 origin;
    Vec2 startOrigin;
    uint32_t animationIndex = 0;
    float animationTime = 0.0f;
};
