// Where the game finds its data folder when started from another folder.

#include "platform/user_folders.h"

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A folder counts as the data folder when it holds a folder named config. The current folder is
// tried first, then the program's own, then data inside that one: with both game/config and
// game/data/config, game is found.
TEST(DataFolder, TheCurrentFolderElseTheProgramsElseTheDataFolderBesideIt) {
    struct Case {
        const char* name;
        std::vector<std::string> made;  // folders made in the scratch folder
        const char* current;            // relative to the scratch folder
        const char* program;            // likewise; "-" when unknown
        const char* found;              // likewise; "-" when none
    } cases[] = {
        {"started in the data folder", {"build/data/config"}, "build/data", "build", "build/data"},
        {"started elsewhere: the build's data folder",
         {"build/data/config", "repo"},
         "repo",
         "build",
         "build/data"},
        {"installed with its data beside it",
         {"game/config", "game/data/config", "home"},
         "home",
         "game",
         "game"},
        {"the current folder wins", {"here/config", "build/data/config"}, "here", "build", "here"},
        {"a file named config is not a data folder", {"repo", "build"}, "repo", "build", "-"},
        {"program folder unknown", {"repo"}, "repo", "-", "-"},
        {"program folder unknown, current holds it", {"repo/config"}, "repo", "-", "repo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scratch folder for each case keeps the folders of one out of the next.
        testsupport::ScratchFolder scratch("data-folder");
        for (const std::string& folder : c.made)
            std::filesystem::create_directories(scratch.file(folder));
        // These plain files must not count as the config folder, so in the first two cases build
        // itself is passed over for build/data. In the last case repo/config already exists as a
        // folder, and the expected result relies on it staying one.
        scratch.write("repo/config", "not a folder");
        scratch.write("build/config", "not a folder");
        // An empty string means both an unknown program folder and nothing found.
        const std::string program = c.program[0] == '-' ? "" : scratch.file(c.program);
        const std::string expected = c.found[0] == '-' ? "" : scratch.file(c.found);
        EXPECT_EQ(platform::findDataFolder(scratch.file(c.current), program), expected);
        // The program's folder is known with its closing '/'.
        if (!program.empty()) {
            EXPECT_EQ(platform::findDataFolder(scratch.file(c.current), program + "/"), expected);
        }
    }
}

}  // namespace
