/*
 * Reads entity definitions from XML and creates live entities from them. The handler works as a
 * small state machine: the current definition, animation and frame decide where the next element's
 * data goes, so the order of elements matters. Obstacle elements become template parts, frames and
 * transforms build up animations, and closing tags complete the deltas and the part groups. Later
 * createEntity picks the class by type and hands it the definition, whose parts the Entity
 * constructor clones.
 */
#include "world/entities/entity_def.h"

#include "engine/app.h"
#include "engine/files/attributes.h"
#include "engine/files/content_faults.h"
#include "engine/gfx/sprite.h"
#include "world/entities/entity.h"
#include "world/monsters/astrolabe.h"
#include "world/monsters/dragon.h"
#include "world/monsters/medusa.h"
#include "world/monsters/rock_monster.h"
#include "world/monsters/swarm.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

EntityDef::EntityDef(const char* definitionName) : name(definitionName) {}

EntityDef::~EntityDef() = default;

// The new entity keeps a pointer to this definition rather than a copy, so the definition must
// stay alive as long as the entity does.
Entity* EntityDef::createEntity(const Vec2& origin) {
    switch (type) {
        case EntityType::Dragon:
            return new Dragon(this, origin);
        case EntityType::RockMonster:
            return new RockMonster(this, origin);
        case EntityType::Swarm:
            return new Swarm(this, origin);
        case EntityType::Medusa:
            return new Medusa(this, origin);
        case EntityType::Astrolabe:
            return new Astrolabe(this, origin);
        // A type that matches none of the monsters gives a plain Entity, which has parts and an
        // animation clock but no behaviour of its own.
        default:
            return new Entity(this, origin);
    }
}

namespace {

// The monsters' words, in the order of EntityType.
const char* const kTypes[] = {"dragon", "rockMonster", "swarm", "medusa", "astrolabe"};

}  // namespace

void EntityDef::setType(const String& text) {
    for (int i = 0; i < static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0])); ++i)
        if (text.equals(kTypes[i])) {
            // The position in kTypes is the type's value, so "swarm" gives 2; words and enum
            // values must be kept in step. An unknown word leaves the type as it was.
            type = i;
            return;
        }
    if (App::exists()) {
        String message("Unrecognized entity type: ");
        message.appendString(text);
        App::instance()->log(message.c_str());
    }
}

Obstacle* EntityDef::part(int index) const {
    return index >= 0 && index < partCount() ? parts[index].get() : nullptr;
}

EntityAnimation* EntityDef::animation(int index) const {
    return index >= 0 && index < animationCount() ? animations[index].get() : nullptr;
}

void EntityDef::addPart(Obstacle* obstacle) {
    // The definition takes ownership. The index a part gets here is the one that keyframe
    // transforms and groups refer to.
    parts.emplace_back(obstacle);
}

EntityAnimation* EntityDef::addAnimation(const char* animationName) {
    animations.push_back(std::make_unique<EntityAnimation>(animationName));
    return animations.back().get();
}

// Groups are half-open ranges of part indices that follow one another. With ends 3 and 5, group 0
// covers parts 0 to 2 and group 1 parts 3 and 4. When no end has been recorded, group 0 and those
// after it cover all the parts.
int EntityDef::groupStart(int group) const {
    const int ends = static_cast<int>(groupEnds.size());
    if (ends == 0 || group <= 0)
        return 0;
    // A group starts where the one before it ended; past the recorded ends it starts at the last
    // one or at the part count.
    return group - 1 < ends ? groupEnds[group - 1] : partCount();
}

int EntityDef::groupEnd(int group) const {
    const int ends = static_cast<int>(groupEnds.size());
    // Paired with groupStart, which gives 0 for a negative group, this makes the range empty.
    if (group < 0)
        return groupStart(0);
    return group < ends ? groupEnds[group] : partCount();
}

void EntityDef::endGroup() {
    groupEnds.push_back(partCount());
}

// ---- The entity file

void EntityXMLHandler::startDocument() {
    // Clears what an earlier document left, so that its last definition cannot receive elements of
    // this one.
    current = nullptr;
    currentAnimation_ = nullptr;
    currentFrame_ = nullptr;
}

void EntityXMLHandler::startElement(const String& name, StringMap& attributes) {
    if (name.equals("entity")) {
        currentAnimation_ = nullptr;
        currentFrame_ = nullptr;
        const char* entityName = attributeText(attributes, "name");
        if (!entityName) {
            // Parts that follow must not join the definition read before.
            current = nullptr;
            return;
        }
        // The lines below and the child elements work through current, so it has to point to the
        // new definition from here on.
        store(entityName, new EntityDef(entityName));
        // A word no monster has would play as some other monster.
        if (const String* type = attribute(attributes, "type")) {
            attributeWord(attributes, "type", kTypes, -1);
            current->setType(*type);
        }
    } else if (!current) {
        // Children of an entity without a name are dropped here, because there is no definition to
        // hold them.
        return;
    } else if (name.equals("obstacle")) {
        readPart(attributes);
    } else if (name.equals("endGroup")) {
        current->endGroup();
    } else if (name.equals("animation")) {
        // Without this, a transform placed before the new animation's first frame would be added
        // to the last frame of the animation before it.
        currentFrame_ = nullptr;
        currentAnimation_ = current->addAnimation(attributeText(attributes, "name"));
        // Read at the opening tag because finalize, at the closing tag, depends on it. Without the
        // attribute the animation keeps its default and loops.
        if (hasAttribute(attributes, "loop"))
            currentAnimation_->loop = attributeExactlyTrue(attributes, "loop");
    } else if (name.equals("frame")) {
        if (!currentAnimation_)
            return;
        // The part count only reserves room; the number of transforms is set by the
        // obstacleTransform elements that follow.
        currentFrame_ = currentAnimation_->addFrame(current->partCount());
        currentFrame_->duration =
            attributeFloat(attributes, "duration", Quantity::kSeconds, currentFrame_->duration);
        currentFrame_->sinusoidal = attributeUnlessFalse(attributes, "sinusoidal", false);
    } else if (name.equals("obstacleTransform")) {
        readTransform(attributes);
    }
}

void EntityXMLHandler::endElement(const String& name) {
    if (!current)
        return;
    // Deltas need the following keyframe, and a loop's last one needs the first, so they can be
    // worked out only when all frames have been read.
    if (name.equals("animation")) {
        if (currentAnimation_)
            currentAnimation_->finalize();
    } else if (name.equals("entity")) {
        // The last group always ends at the last part.
        current->endGroup();
    }
}

void EntityXMLHandler::readPart(StringMap& attributes) {
    const char* typeName = attributeText(attributes, "name");
    ObstacleDef* def = typeName
                           ? requireNamed(ObstacleXMLHandler::instance()->find(String(typeName)),
                                          "obstacle", typeName)
                           : nullptr;
    Vec2 origin;
    attributePoint(attributes, "origin", Quantity::kFieldPoint, origin);
    Obstacle* part = def ? def->createInstance(nullptr, origin) : nullptr;
    if (!part)
        return;
    // Angle and flip are touched only when given, so otherwise the part keeps what createInstance
    // set.
    if (hasAttribute(attributes, "rotation"))
        part->setAngle(attributeInt(attributes, "rotation", Quantity::kDegrees));
    if (const char* flip = attributeText(attributes, "flip"))
        part->flip = static_cast<uint8_t>(parseFlip(flip));
    // The part is a template: its position is relative to the entity's origin, and entities get
    // clones of it.
    current->addPart(part);
}

void EntityXMLHandler::readTransform(StringMap& attributes) {
    if (!currentFrame_)
        return;
    // Transforms are matched to parts by order alone: the third obstacleTransform in a frame moves
    // part 2.
    ObstacleTransform* t = currentFrame_->addTransform();
    attributePoint(attributes, "origin", Quantity::kFieldPoint, t->origin);
    t->rotation = attributeInt(attributes, "rotation", Quantity::kDegrees);
    if (const char* flip = attributeText(attributes, "flip"))
        t->flip = static_cast<uint8_t>(parseFlip(flip));
    t->activate = attributeUnlessFalse(attributes, "activate", false);
    t->deactivate = attributeUnlessFalse(attributes, "deactivate", false);
}
