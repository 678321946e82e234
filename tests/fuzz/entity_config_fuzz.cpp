// The entity definition reader on any file: definitions or error boxes, and
// every definition read can be placed in a level, posed by each of its
// animations at any time and played.
// Covers: world/entities/entity_def.cpp world/entities/entity_animation.cpp
// Coverage floor: 93.3%
#include <algorithm>

#include "tests/fuzz/world_fuzz_support.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level.h"

namespace {

fuzzsupport::ScratchCleanup cleanup;

// Every group lies within the parts, and once the file has ended a group,
// groups follow one another. (A definition cut before its end tag has no
// group ends: then every group holds all its parts, by the groups' rule.)
void checkGroups(const EntityDef& def) {
    const int groups = static_cast<int>(def.groupEnds.size());
    int previousEnd = 0;
    for (int group = -1; group <= groups + 1; ++group) {
        const int start = def.groupStart(group), end = def.groupEnd(group);
        if (start < 0 || start > end || end > def.partCount())
            fuzzsupport::finding("an entity group lies outside the parts");
        if (groups > 0 && group >= 0 && start < previousEnd && end > start)
            fuzzsupport::finding("entity groups overlap");
        previousEnd = std::max(previousEnd, end);
    }
}

void play(EntityDef& def) {
    PlayLevel level;
    Entity* entity = def.createEntity(Vec2(-4.0f, 6.0f));
    if (entity->partCount() != def.partCount())
        fuzzsupport::finding("an entity has not every part of its definition");
    level.addEntity(entity);
    level.restart();
    static const float kTimes[] = {0.0f, 0.2f, 0.99f, 1.0f, 7.5f, 1e9f, -1.0f};
    for (int i = 0; i < def.animationCount(); ++i) {
        EntityAnimation* animation = def.animation(i);
        entity->setAnimation(animation->name.c_str());
        for (float t : kTimes) {
            entity->animationTime = t;
            animation->apply(*entity);
            if (animation->frameCount() > 0 &&
                (animation->frameIndex < 0 || animation->frameIndex >= animation->frameCount()))
                fuzzsupport::finding("an animation poses with a keyframe it does not have");
        }
        for (int step = 0; step < 4; ++step) {
            level.update(0.3f);
            level.drawForeground(fuzzsupport::screenCanvas());
        }
    }
    String xml = entity->writeXml();
    (void)xml;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::loadEffects();
    fuzzsupport::loadObstacleTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeFile("entities.xml", data, size);
    EntityXMLHandler* library = EntityXMLHandler::instance();
    library->parseFile(String(path.c_str()));
    for (const std::string& name : fuzzsupport::namesIn(data, size)) {
        if (EntityDef* def = library->find(String(name.c_str()))) {
            checkGroups(*def);
            play(*def);
        }
    }
    EntityXMLHandler::destroyInstance();
    fuzzsupport::endInput();
    return 0;
}
