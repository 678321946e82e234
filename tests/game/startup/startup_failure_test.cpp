// The real program started where it cannot show the game: it must say why in
// one line on stderr and end with a non-zero status, without drawing in the
// terminal, without error boxes and without touching the saved settings.

#include "archive_packer.h"
#include "tests/game/startup/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using startuptest::Outcome;
using startuptest::runProgram;

// Where the program is started and what data it finds.
enum class Data {
    kBuilt,            // from elsewhere: the build's data folder beside the program
    kNone,             // a copy of the program with no data near it
    kArchiveMissing,   // from a copy of the data folder without "Quorvel.bin"
    kArchiveEmpty,     // ... with an empty one
    kArchiveHalf,      // ... with the first half of it
    kArchiveHeadOnly,  // ... with its first 64 bytes
    kArchiveZeroed,    // ... with its directory whole and every stored byte zero
    kArchiveOfOthers,  // ... with one entry "a.txt" and none of the game's
};

// The archive's directory as it is, every entry's bytes zeroed.
std::string zeroedData(std::string bytes) {
    for (const startuptest::ArchiveEntry& entry : startuptest::archiveEntries(bytes))
        bytes.replace(entry.offset, entry.size, entry.size, '\0');
    return bytes;
}

std::string archiveOfOthers(const testsupport::ScratchFolder& scratch) {
    std::string error;
    const std::string path = scratch.file("others.bin");
    EXPECT_TRUE(packer::writeArchive(path, {{"a.txt", "", "not the game's"}}, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of the build's data folder with the archive as the case wants it.
std::string dataCopy(const testsupport::ScratchFolder& scratch, Data data) {
    const std::string bytes = startuptest::builtArchive();
    std::string archive;
    if (data == Data::kArchiveHalf)
        archive = bytes.substr(0, bytes.size() / 2);
    else if (data == Data::kArchiveHeadOnly)
        archive = bytes.substr(0, 64);
    else if (data == Data::kArchiveZeroed)
        archive = zeroedData(bytes);
    else if (data == Data::kArchiveOfOthers)
        archive = archiveOfOthers(scratch);
    return startuptest::dataCopy(scratch, "Quorvel.bin",
                                 data == Data::kArchiveMissing ? nullptr : &archive);
}

TEST(StartUpFailure, OneLineAndANonZeroStatusFromAnyFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        Data data;
        const char* says;  // part of the one line
    } cases[] = {
        {"x11 without a display",
         {"SDL_VIDEODRIVER=x11", "DISPLAY"},
         Data::kBuilt,
         "DISPLAY is not set"},
        {"x11 with a dead display",
         {"SDL_VIDEODRIVER=x11", "DISPLAY=:59999"},
         Data::kBuilt,
         "\":59999\" cannot be reached"},
        // Left to itself SDL would draw the game as text in the terminal.
        {"no driver named, dead display",
         {"SDL_VIDEODRIVER", "DISPLAY=:59999"},
         Data::kBuilt,
         "\":59999\" cannot be reached"},
        {"a text-mode driver asked for",
         {"SDL_VIDEODRIVER=aalib", "DISPLAY=:59999"},
         Data::kBuilt,
         "\"aalib\" video driver"},
        {"the single-instance lock cannot be made",
         {"SDL_VIDEODRIVER=dummy", "QUORVEL_RUNTIME_DIR=@/a-file"},
         Data::kBuilt,
         "single-instance lock"},
        {"no data folder anywhere",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kNone,
         "found no data folder (one holding \"config\")"},
        // Without its archive the game would report every picture it could
        // not load and never finish loading.
        {"the archive missing",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveMissing,
         "found no resource archive \"Quorvel.bin\""},
        {"the archive empty",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveEmpty,
         "Quorvel.bin\": it is empty, cut short or damaged"},
        {"the archive cut in half",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveHalf,
         "Quorvel.bin\": it is empty, cut short or damaged"},
        {"the archive cut inside its directory",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveHeadOnly,
         "Quorvel.bin\": it is empty, cut short or damaged"},
        // An archive that opens but cannot give the pictures: the game would
        // sit on its loading screen for good, reporting every picture and
        // every sprite made of them.
        {"the archive's data zeroed",
         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
         Data::kArchiveZeroed,
         "cannot load its picture \"res\\fonts\\font.png\""},
        {"an archive of other entries",
         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
         Data::kArchiveOfOthers,
         "cannot load its picture \"res\\fonts\\font.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder scratch("start-failure");
        std::filesystem::create_directories(scratch.file("elsewhere"));
        std::filesystem::create_directories(scratch.file("runtime"));
        std::filesystem::permissions(scratch.file("runtime"), std::filesystem::perms::owner_all);
        std::string program = QUORVEL_PROGRAM;
        std::string folder = scratch.file("elsewhere");
        if (c.data == Data::kNone) {
            program = scratch.file("bin/quorvel");
            std::filesystem::create_directories(scratch.file("bin"));
            std::filesystem::copy_file(QUORVEL_PROGRAM, program);
        } else if (c.data != Data::kBuilt) {
            folder = dataCopy(scratch, c.data);
        }
        scratch.write("a-file", "not a folder");
        std::vector<std::string> environment = {"QUORVEL_RUNTIME_DIR=" + scratch.file("runtime"),
                                                "QUORVEL_SETTINGS_DIR=" + scratch.file("settings"),
                                                "SDL_AUDIODRIVER"};
        // The case's own settings come last and win; "@" is the scratch folder.
        for (std::string assignment : c.environment) {
            const size_t at = assignment.find('@');
            if (at != std::string::npos)
                assignment.replace(at, 1, scratch.path());
            environment.push_back(assignment);
        }

        const Outcome outcome = runProgram(program, folder, environment);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        ASSERT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(
            scratch.file("settings/Software/Dorrowby/Quorvel/musicVolume")));
    }
}

}  // namespace
