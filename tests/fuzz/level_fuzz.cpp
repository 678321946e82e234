// The level file reader on any file: levels or error boxes, within the
// list's bound, with preview entries the game has, and every level read can
// be restarted and played for a while.
// Covers: world/levels/level_xml_handler.cpp world/levels/level.cpp
// Coverage floor: 81.5%
#include "engine/files/xml_reader.h"
#include "tests/fuzz/world_fuzz_support.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level_reader_host.h"
#include "world/levels/level_xml_handler.h"

namespace {

fuzzsupport::ScratchCleanup cleanup;

// Takes the preview entries as the game does, and holds the reader to the
// promise that each names a slot of the preview and a level of the list.
class CheckingHost : public LevelReaderHost {
public:
    explicit CheckingHost(const LevelList& list) : list_(list) {}
    void setPreviewLevel(int slot, int mode, int levelIndex) override {
        (void)mode;
        if (slot < 0 || slot >= kPreviewSlots)
            fuzzsupport::finding("a preview entry outside the preview");
        if (levelIndex < 0 || levelIndex >= static_cast<int>(list_.size()))
            fuzzsupport::finding("a preview entry names no level of the list");
    }

private:
    const LevelList& list_;
};

void play(PlayLevel& level) {
    level.restart();
    level.active = true;
    for (int step = 0; step < 6; ++step) {
        level.update(0.35f);
        level.drawBackground(fuzzsupport::screenCanvas());
        level.drawForeground(fuzzsupport::screenCanvas());
    }
    for (int i = 0; i < level.entityCount(); ++i) {
        String xml = level.entity(i)->writeXml();
        (void)xml;
    }
    if (level.hasDemo())
        level.demo()->runCommands();
    level.restart();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::loadEffects();
    fuzzsupport::loadObstacleTypes();
    EntityXMLHandler::instance()->parseFile(fuzzsupport::contentFile("monsters.xml"));
    if (!EntityXMLHandler::instance()->find(String("caterpillar")))
        fuzzsupport::finding("the entities of the fuzz setup do not load");
    platform::clearShownMessageBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeFile("levels.xml", data, size);
    LevelList list;
    CheckingHost host(list);
    LevelXMLHandler reader(&host);
    // Levels already in the list (as the breakout levels of the folder are
    // before the mode's last file), so many that a file of a few levels
    // reaches the list's bound. Nothing read may attach to them.
    const size_t before = LevelXMLHandler::kMaxLevels - 3;
    for (size_t i = 0; i < before; ++i)
        list.push_back(std::make_unique<PlayLevel>());
    reader.loadFile(String(path.c_str()), list, 1);
    if (list.size() > static_cast<size_t>(LevelXMLHandler::kMaxLevels))
        fuzzsupport::finding("more levels than the list may hold");
    const PlayLevel& last = *list[before - 1];
    if (last.obstacleCount() || last.entityCount() || !last.paths.empty() || last.hasDemo())
        fuzzsupport::finding("the file's content joined the level before it");
    for (size_t i = before; i < list.size(); ++i) {
        if (list[i]->introTexts.empty())
            fuzzsupport::finding("a level read without its first intro line");
        play(*list[i]);
    }
    list.clear();
    fuzzsupport::endInput();
    return 0;
}
