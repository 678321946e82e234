// The sound configuration reader on any file: sounds, groups and scripts or
// error boxes. The audio kit stays closed, so no sound file is opened: the
// decoders have their own target.
// Covers: engine/sound/sound_manager.cpp
// Covers functions: SoundManager::(load|start|define)|reaches|storeNamed|[aA]ttribute
// Coverage floor: 57%
#include "engine/sound/sound_manager.h"
#include "platform/message_box.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
fuzzsupport::ScratchCleanup cleanup;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeFile("sounds.xml", data, size);
    SoundManager manager;
    manager.loadDefinitions(path.c_str());
    // Scripts read must run to their end without starting themselves again.
    for (const char* name : {"exit", "a"}) {
        manager.runScript(name);
        for (int step = 0; step < 8; ++step)
            manager.updateScripts(0.5f);
        manager.stopAll();
    }
    platform::clearShownMessageBoxes();
    fuzzsupport::forgetFaults();
    return 0;
}
