// Every configuration file of the data folder, cut short and with bytes
// flipped, loaded by the game's own loaders: a damaged file may show error
// boxes, but it never crashes the game, never hangs it, and leaves nothing
// behind that spoils the next, intact load.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/core/random.h"
#include "engine/files/file_access.h"
#include "engine/files/resource_archive.h"
#include "engine/files/xml_reader.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio.h"
#include "platform/message_box.h"
#include "tests/support/scratch_folder.h"
#include "world/entities/entity_def.h"
#include "world/levels/level_xml_handler.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// A damaged load is taken as a hang when it takes both longer than this
// and many times the intact file's load in the same run: a busy machine or
// the sanitizer build slows both alike, and a hang does not end at all.
constexpr double kHangSeconds = 120.0;
constexpr double kHangFactor = 20.0;
// Damaged copies made of each file.
constexpr int kRounds = 24;

// Decodes samples like the real mixer without a sound device.
class DecodingKit : public platform::Mixer {
public:
    bool init(int, int) override { return true; }
    void close() override {}
};

// The game's readers of the configuration files, in the order the game
// loads them: a reader may use what the ones before it defined. file is the
// path in the data folder (a folder for a reader of every file in it). unload
// forgets what load defined (sounds stay with the sound manager, which lives
// as long as the process; loading again replaces them; levels are kept by no
// one here).
struct Reader {
    const char* file;
    std::function<void(const String& path)> load;
    std::function<void()> unload;
};

// Reads a level file, or every one of a level folder, into a list of the
// mode's that is dropped afterwards.
void loadLevels(const String& path, int mode) {
    LevelList levels;
    LevelXMLHandler reader;
    if (std::filesystem::is_directory(path.c_str()))
        reader.loadFolder(path, levels, mode);
    else
        reader.loadFile(path, levels, mode);
}

const std::vector<Reader>& readers() {
    static const std::vector<Reader> kInOrder = {
        {"config/surfaces.xml",
         [](const String& path) {
             SurfaceXMLHandler surfaces;
             surfaces.parseFile(path);
         },
         [] { SurfaceManager::instance()->clear(); }},
        {"config/sounds.xml",
         [](const String& path) { SoundManager::instance()->loadDefinitions(path.c_str()); },
         [] {}},
        {"config/compositeSurfaces.xml",
         [](const String& path) { CompositeSurfaceXMLHandler::instance()->parseFile(path); },
         [] { CompositeSurfaceXMLHandler::destroyInstance(); }},
        {"config/animatedSprites.xml",
         [](const String& path) { AnimatedSpriteXMLHandler::instance()->parseFile(path); },
         [] { AnimatedSpriteXMLHandler::destroyInstance(); }},
        {"config/spouts.xml",
         [](const String& path) { SpoutXMLHandler::instance()->parseFile(path); },
         [] { SpoutXMLHandler::destroyInstance(); }},
        {"config/atmospheres.xml",
         [](const String& path) { AtmosphereXMLHandler::instance()->parseFile(path); },
         [] { AtmosphereXMLHandler::destroyInstance(); }},
        {"config/obstacles.xml",
         [](const String& path) { ObstacleXMLHandler::instance()->parseFile(path); },
         [] { ObstacleXMLHandler::destroyInstance(); }},
        {"config/entities.xml",
         [](const String& path) { EntityXMLHandler::instance()->parseFile(path); },
         [] { EntityXMLHandler::destroyInstance(); }},
        {"config/levels_cn.xml", [](const String& path) { loadLevels(path, 0); }, [] {}},
        {"levelsBreak", [](const String& path) { loadLevels(path, 1); }, [] {}},
        {"config/levelsBreakout_cn.xml", [](const String& path) { loadLevels(path, 1); }, [] {}},
    };
    return kInOrder;
}

// A file no reader claims yet is read by the XML reader alone; a file of a
// folder is read by the folder's reader.
const Reader& readerOf(const std::string& file) {
    static const Reader kPlainXml = {"",
                                     [](const String& path) {
                                         XMLHandler handler;
                                         parseXMLFile(&handler, path);
                                     },
                                     [] {}};
    const std::string folder = std::filesystem::path(file).parent_path().string();
    for (const Reader& reader : readers())
        if (file == reader.file || folder == reader.file)
            return reader;
    return kPlainXml;
}

// A position in the bytes from the game's 15-bit generator.
size_t randomPosition(size_t size) {
    const size_t wide = static_cast<size_t>(randomInt(0, 32767)) * 32768 + randomInt(0, 32767);
    return size ? wide % size : 0;
}

// Round r of the damage: cut at a random length, flip random bytes, or both.
std::string damaged(const std::string& intact, int round) {
    std::string bytes = intact;
    if (round % 3 != 1)
        bytes.resize(randomPosition(bytes.size()));
    if (round % 3 != 0) {
        const int flips = randomInt(1, 8);
        for (int i = 0; i < flips && !bytes.empty(); ++i)
            bytes[randomPosition(bytes.size())] ^= static_cast<char>(randomInt(1, 255));
    }
    return bytes;
}

std::string readAll(const std::filesystem::path& path) {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(path.string().c_str(), &bytes)) << path;
    return bytes;
}

// The configuration files of the data folder the build made, as paths in
// it: the files of "config" and the level files of "levelsBreak".
std::vector<std::string> configurationFiles() {
    std::vector<std::string> names;
    for (const char* folder : {"config", "levelsBreak"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::string(QUORVEL_BINARY_DIR) + "/data/" + folder, error))
            if (entry.path().extension() == ".xml")
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class HostileContentTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE));
        ASSERT_NE(nullptr, SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE));
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(std::string(QUORVEL_BINARY_DIR) + "/data");
        App::setInstance(new App());
        archive_ = new ArchiveChain("Quorvel.bin");
        App::instance()->archive = archive_;
        platform::installAudioKit(&kit_);
        SoundManager::forgetAudioStart();
        SoundManager::startAudio();
        platform::clearShownMessageBoxes();
    }

    void TearDown() override {
        unloadAll();
        SurfaceManager::destroyInstance();
        SoundManager::stopAudio();
        platform::installAudioKit(nullptr);
        App::instance()->archive = nullptr;
        App::destroyInstance();
        delete archive_;
        std::filesystem::current_path(previous_);
        SDL_Quit();
    }

    // Forgets every definition read, the latest reader first.
    static void unloadAll() {
        for (auto reader = readers().rbegin(); reader != readers().rend(); ++reader)
            reader->unload();
    }

    // Loads the intact files of the readers that come before this one.
    static void loadPrerequisites(const Reader& reader) {
        for (const Reader& earlier : readers()) {
            if (&earlier == &reader)
                break;
            earlier.load(String(earlier.file));
        }
    }

    // Loads the file and gives the seconds it took.
    static double timedLoad(const Reader& reader, const std::string& path) {
        const auto start = std::chrono::steady_clock::now();
        reader.load(String(path.c_str()));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    DecodingKit kit_;
    ArchiveChain* archive_ = nullptr;
    std::filesystem::path previous_;
};

TEST(HostileContent, EveryReaderHasItsFileInTheDataFolder) {
    const std::vector<std::string> files = configurationFiles();
    for (const Reader& reader : readers()) {
        const std::string claimed = reader.file;
        EXPECT_NE(std::find_if(files.begin(), files.end(),
                               [&](const std::string& file) {
                                   return file == claimed || file.rfind(claimed + "/", 0) == 0;
                               }),
                  files.end())
            << claimed;
    }
}

TEST_P(HostileContentTest, DamagedFileNeverCrashesOrHangs) {
    testsupport::ScratchFolder scratch;
    const std::string name = GetParam();
    const Reader& reader = readerOf(name);
    const std::string intact = readAll(name);
    const std::string copy = scratch.file(std::filesystem::path(name).filename().string());
    loadPrerequisites(reader);
    ASSERT_TRUE(platform::shownMessageBoxes().empty()) << "intact files before " << name;

    testsupport::writeFile(copy, intact);
    const double intactSeconds = timedLoad(reader, copy);
    platform::clearShownMessageBoxes();
    reader.unload();
    const double hangSeconds = std::max(kHangSeconds, kHangFactor * intactSeconds);

    seedRandom(2207);
    int noticed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string bytes = damaged(intact, round);
        testsupport::writeFile(copy, bytes);
        const double seconds = timedLoad(reader, copy);
        EXPECT_LT(seconds, hangSeconds)
            << name << " damaged to " << bytes.size() << " of " << intact.size() << " bytes (round "
            << round << ") took " << seconds << " s to load; intact: " << intactSeconds << " s";
        if (!platform::shownMessageBoxes().empty())
            ++noticed;
        platform::clearShownMessageBoxes();
        reader.unload();
    }
    // The damage reached the reader: some of it was noticed.
    EXPECT_GT(noticed, 0);

    // Nothing the damage left behind spoils the intact file.
    reader.load(String(name.c_str()));
    for (const auto& box : platform::shownMessageBoxes())
        ADD_FAILURE() << name << " after damaged loads: " << platform::gbkToUtf8(box.text);
    platform::clearShownMessageBoxes();
}

INSTANTIATE_TEST_SUITE_P(ConfigurationFiles, HostileContentTest,
                         ::testing::ValuesIn(configurationFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // "config/sounds.xml" is sounds, "levelsBreak/break01.xml"
                             // levelsBreak_break01.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             if (name.rfind("config/", 0) == 0)
                                 name.erase(0, 7);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
