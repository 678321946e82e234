#pragma once
// The named entity definitions of "config/entities.xml": the template parts
// (obstacles), their groups and the keyframe animations, and the library
// that reads and keeps them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/string.h"
#include "engine/core/vec2.h"
#include "engine/files/definition_library.h"
#include "world/entities/entity_animation.h"

class Entity;
class Obstacle;

// Which monster class a definition builds. The names live in their own
// scope: the monsters' classes carry the same names.
struct EntityType {
    enum : int32_t {
        Dragon = 0,
        RockMonster = 1,
        Swarm = 2,
        Medusa = 3,
        Astrolabe = 4,
    };
};

class EntityDef {
public:
    explicit EntityDef(const char* definitionName);
    ~EntityDef();
    EntityDef(const EntityDef&) = delete;
    EntityDef& operator=(const EntityDef&) = delete;

    // A new entity of this definition at the origin (world units); the
    // caller owns it (and, until a level takes them, its parts).
    Entity* createEntity(const Vec2& origin);
    // "dragon", "rockMonster", "swarm", "medusa" or "astrolabe", exactly;
    // any other text leaves the type as it is.
    void setType(const String& text);

    Obstacle* part(int index) const;
    int partCount() const { return static_cast<int>(parts.size()); }
    EntityAnimation* animation(int index) const;
    int animationCount() const { return static_cast<int>(animations.size()); }
    // Takes ownership of a template part.
    void addPart(Obstacle* obstacle);
    EntityAnimation* addAnimation(const char* animationName);

    // Parts are divided into consecutive groups that the monsters address by
    // number; a group the file does not have is empty, at the end of the list.
    int groupStart(int group) const;
    int groupEnd(int group) const;
    // Ends the current group at the number of parts read so far.
    void endGroup();

    String name;
    int32_t type = EntityType::Dragon;
    // Template obstacles, positions relative to the entity's origin.
    std::vector<std::unique_ptr<Obstacle>> parts;
    std::vector<std::unique_ptr<EntityAnimation>> animations;
    std::vector<int> groupEnds;
};

class EntityXMLHandler : public DefinitionLibrary<EntityXMLHandler, EntityDef> {
public:
    void startDocument() override;
    void startElement(const String& name, StringMap& attributes) override;
    void endElement(const String& name) override;

private:
    friend class DefinitionLibrary<EntityXMLHandler, EntityDef>;
    EntityXMLHandler() = default;
    ~EntityXMLHandler() override = default;

    void readPart(StringMap& attributes);
    void readTransform(StringMap& attributes);

    EntityAnimation* currentAnimation_ = nullptr;
    EntityFrame* currentFrame_ = nullptr;
};
