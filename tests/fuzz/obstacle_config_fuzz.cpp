// The obstacle type reader on any file: types or error boxes, and every type
// read can be placed and played through its states. (A type's exit and key
// flags are derived at its end tag: a file cut inside a type, or a state
// after the end tag, leaves them as they were. That is the reader's rule,
// not checked here.)
// Covers: world/obstacles/obstacle_def.cpp
// Coverage floor: 91.2%
#include "tests/fuzz/world_fuzz_support.h"

namespace {
fuzzsupport::ScratchCleanup cleanup;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::loadEffects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeFile("obstacles.xml", data, size);
    ObstacleXMLHandler* library = ObstacleXMLHandler::instance();
    library->parseFile(String(path.c_str()));
    for (const std::string& name : fuzzsupport::namesIn(data, size)) {
        ObstacleDef* def = library->find(String(name.c_str()));
        if (!def)
            continue;
        Obstacle* obstacle = def->createInstance(nullptr, Vec2(3.0f, -2.0f));
        if (!obstacle) {
            if (def->shape != kShapeOther)
                fuzzsupport::finding("a type of a known shape places nothing");
            continue;
        }
        fuzzsupport::playObstacle(*obstacle);
        delete obstacle;
    }
    ObstacleXMLHandler::destroyInstance();
    fuzzsupport::endInput();
    return 0;
}
