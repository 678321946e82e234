/*
 * Keeps a set of obstacles together as one creature around a movable origin. The constructor
 * clones the definition's template parts and makes the entity their owner, so contacts and hits on
 * a part come back to it. Update only advances the animation clock; posing is a separate step,
 * done by placeParts from the templates or by EntityAnimation::apply from the keyframes. The
 * definition is read throughout an entity's life and must outlive it.
 */
#include "world/entities/entity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/fx/particle_system.h"
#include "world/entities/entity_def.h"
#include "world/obstacles/obstacle.h"

Entity::Entity(EntityDef* definition, const Vec2& at)
    : def(definition), origin(at), startOrigin(at) {
    if (!def)
        return;
    parts.reserve(static_cast<size_t>(def->partCount()));
    for (int i = 0; i < def->partCount(); ++i) {
        Obstacle* part = def->part(i)->clone();
        part->position = def->part(i)->position;
        // Template positions are relative to the entity: a template at (3, 1) with origin (10, 5)
        // puts the part at (13, 6).
        part->position.add(origin);
        part->owner = this;
        parts.push_back(part);
    }
}

Entity::~Entity() = default;

void Entity::onPartContact(Obstacle* part, ParticleSystem* system, int index) {
    (void)part;
    // The entity passes itself, not the touched part, so the system sees one contact partner
    // whichever part was met.
    if (system)
        system->onContact(this, index);
}

void Entity::onPartHit(Obstacle* part) {
    (void)part;
    for (Obstacle* p : parts)
        p->active = false;
}

void Entity::draw(Canvas& canvas) {
    (void)canvas;
}

void Entity::update(float dt) {
    animationTime += dt;
    // Keep a looping animation's clock within one turn: a clock that only
    // grows would, after hours, stop moving at all in float precision.
    EntityAnimation* animation = def ? def->animation(static_cast<int>(animationIndex)) : nullptr;
    // Only loops wrap: with duration 2, a clock at 5.5 becomes 1.5. Without a loop the clock runs
    // on past the end, which is how isFinished can tell that the animation is over.
    if (animation && animation->loop && animation->duration > 0.0f &&
        animationTime >= animation->duration)
        animationTime = std::fmod(animationTime, animation->duration);
}

void Entity::reset() {
    origin = startOrigin;
    // Runs after the origin is restored, as it adds the origin, and before the animation, whose
    // first keyframe may have transforms for only some of the parts.
    placeParts();
    animationIndex = 0;
    animationTime = 0.0f;
    // Index and time are already zero here; apply reads the time from the entity.
    if (def && def->animationCount() > 0)
        def->animation(0)->apply(*this);
}

void Entity::notify() {}

bool Entity::blocksExit() {
    return false;
}

String Entity::writeXml() {
    char point[64];
    std::snprintf(point, sizeof(point), "%.2f,%.2f", origin.x, origin.y);
    String xml("<entity ");
    xml.append("name=\"");
    if (def)
        xml.appendString(def->name);
    xml.append("\" origin=\"");
    xml.append(point);
    xml.append("\" />");
    return xml;
}

Obstacle* Entity::part(int index) const {
    return index >= 0 && index < partCount() ? parts[index] : nullptr;
}

void Entity::setAnimation(const char* name) {
    if (!def || !name)
        return;
    for (int i = 0; i < def->animationCount(); ++i)
        if (def->animation(i)->name.equals(name)) {
            // Choosing the animation that is already current restarts it. Parts keep their pose
            // until the animation is applied.
            animationIndex = static_cast<uint32_t>(i);
            animationTime = 0.0f;
            return;
        }
}

void Entity::placeParts() {
    if (!def)
        return;
    for (int i = 0; i < partCount() && i < def->partCount(); ++i) {
        const Obstacle* templatePart = def->part(i);
        Obstacle* p = parts[i];
        p->position = templatePart->position;
        p->position.add(origin);
        p->setAngle(templatePart->angle);
        p->flip = templatePart->flip;
    }
}

namespace {

// How many parts from first and particles from 0 the range pairs: none when
// end is not past first (the difference would wrap around as unsigned).
int pairedCount(const Entity& entity, const ParticleSystem* system, uint32_t first, uint32_t end) {
    if (!system || end <= first || first >= static_cast<uint32_t>(entity.partCount()))
        return 0;
    // With 6 parts, 2 particles, first 2 and end 5, the range asks for 3 pairs, the parts allow 4
    // and the particles 2, so parts 2 and 3 pair with particles 0 and 1.
    uint32_t n = end - first;
    n = std::min(n, static_cast<uint32_t>(entity.partCount()) - first);
    n = std::min(n, system->count);
    return static_cast<int>(n);
}

}  // namespace

void Entity::partsFromParticles(ParticleSystem* system, uint32_t first, uint32_t end) {
    const int n = pairedCount(*this, system, first, end);
    for (int i = 0; i < n; ++i)
        parts[first + i]->position = system->particle(i)->position;
}

void Entity::particlesFromParts(ParticleSystem* system, uint32_t first, uint32_t end) {
    const int n = pairedCount(*this, system, first, end);
    for (int i = 0; i < n; ++i) {
        Particle* particle = system->particle(i);
        particle->position = parts[first + i]->position;
        // The previous position is overwritten too, so the jump to the part is not left behind as
        // a movement between the two.
        particle->previous = parts[first + i]->position;
    }
}
