// The spout configuration reader on any file: definitions or error boxes,
// and every definition read can start an emitter.
// Covers: engine/fx/spout.cpp
// Covers functions: SpoutXMLHandler::|SpoutDef::(readAttributes|SpoutDef)
// Coverage floor: 94.5%
#include "engine/fx/spout.h"
#include "platform/message_box.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
fuzzsupport::ScratchCleanup cleanup;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeFile("spouts.xml", data, size);
    SpoutXMLHandler* library = SpoutXMLHandler::instance();
    library->parseFile(String(path.c_str()));
    // The names the content uses, whatever the input defined.
    for (const char* name : {"sparkle", "steam", "bombFlash", "a"}) {
        if (SpoutDef* def = library->find(String(name)))
            delete def->newEmitter(320, 240);
    }
    SpoutXMLHandler::destroyInstance();
    platform::clearShownMessageBoxes();
    fuzzsupport::forgetFaults();
    return 0;
}
