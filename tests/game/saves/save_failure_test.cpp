// Shut-down's save where the files cannot be written: the game must say in
// one line on stderr what it could not save and where, and leave the files
// of the last good save as they were. The save runs in a child process, so
// that its stderr, current folder and file-size limit are its own (the
// tests run as root, for whom folder permissions stop nothing).

#include "engine/gfx/surface_ptr.h"
#include "game/game.h"
#include "game/saves/high_score_table.h"
#include "tests/game/saves/signature_pictures.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using savestest::makePicture;
using savestest::readBytes;

// Every file under the folder by its relative path, with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            out[fs::relative(entry.path(), folder).string()] = readBytes(entry.path().string());
    return out;
}

class SaveFailure : public ::testing::Test {
protected:
    void SetUp() override {
        for (int m = 0; m < Game::kModeCount; ++m) {
            game.levels[m].emplace_back(new PlayLevel);
            HighScoreTable* table = HighScoreTable::instance(m);
            table->fromString("0");
            SurfacePtr picture = makePicture(HighScoreTable::kSignatureWidth,
                                             HighScoreTable::kSignatureHeight, Uint8(m + 1));
            ASSERT_TRUE(table->insert(700 + m, picture.get()));
        }
        scratch.write("a-file", "not a folder");
    }
    void TearDown() override {
        game.settings.close();
        HighScoreTable::destroyInstances();
        unsetenv("QUORVEL_SETTINGS_DIR");
        unsetenv("XDG_DATA_HOME");
    }

    void pointAt(const std::string& settingsFolder, const std::string& dataFolder) {
        game.settings.close();
        setenv("QUORVEL_SETTINGS_DIR", settingsFolder.c_str(), 1);
        setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
        game.settings.open("Quorvel");
    }

    // Runs shut-down's save in a child in the folder, with no file allowed
    // to grow past fileLimit bytes (-1: no limit); gives what it wrote on
    // stderr (through a pipe, which no file limit stops).
    std::string saveInChild(const std::string& folder, long fileLimit = -1) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            ADD_FAILURE() << "no pipe";
            return "";
        }
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], 2);
            close(pipeEnds[0]);
            if (chdir(folder.c_str()) != 0)
                _exit(3);
            if (fileLimit >= 0) {
                // A full disk, also for root: a write past the limit fails.
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{static_cast<rlim_t>(fileLimit), static_cast<rlim_t>(fileLimit)};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    _exit(4);
            }
            game.saveProgressAndPictures();
            std::fflush(stderr);
            _exit(0);
        }
        close(pipeEnds[1]);
        std::string err;
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            err.append(buffer, static_cast<size_t>(got));
        close(pipeEnds[0]);
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return err;
    }

    Game game;
    testsupport::ScratchFolder scratch{"save-failure"};
};

void expectOneLine(const std::string& err, const std::string& says) {
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("Quorvel could not save ", 0), 0u) << err;
    EXPECT_NE(err.find(says), std::string::npos) << err;
}

TEST_F(SaveFailure, AWholeSaveSaysNothing) {
    pointAt(scratch.file("settings"), scratch.file("data"));
    EXPECT_EQ(saveInChild(scratch.path()), "");
    EXPECT_TRUE(fs::exists(scratch.file("settings/Software/Dorrowby/Quorvel/tooltip")));
    EXPECT_TRUE(fs::exists(scratch.file("data/Quorvel/signatureBreakout01.png")));
}

TEST_F(SaveFailure, UnwritableFoldersAreNamedInOneLine) {
    struct Case {
        const char* name;
        std::string settings;  // the settings root
        std::string data;      // the pictures' base folder
        std::string current;   // the child's current folder
        std::string says;
        const char* saysNot;  // null: nothing to rule out
    } cases[] = {
        {"settings under a regular file", scratch.file("a-file/settings"), scratch.file("data"),
         scratch.path(),
         "the settings and progress in \"" + scratch.file("a-file/settings") +
             "/Software/Dorrowby/Quorvel\"",
         "signature"},
        // No user folder: the pictures go to the current folder, which takes
        // no new file either.
        {"no picture folder and the current one unwritable", scratch.file("settings"),
         scratch.file("a-file/data"), "/proc", "the signature pictures in \"/proc\"", "settings"},
        {"both", scratch.file("a-file/settings"), scratch.file("a-file/data"), "/proc",
         "progress in \"" + scratch.file("a-file/settings") +
             "/Software/Dorrowby/Quorvel\", nor the signature pictures in \"/proc\"",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointAt(c.settings, c.data);
        const std::string err = saveInChild(c.current);
        expectOneLine(err, c.says);
        if (c.saysNot) {
            EXPECT_EQ(err.find(c.saysNot), std::string::npos) << err;
        }
    }
}

TEST_F(SaveFailure, AFullDiskIsToldAndTheLastSaveStaysWhole) {
    pointAt(scratch.file("settings"), scratch.file("data"));
    ASSERT_EQ(saveInChild(scratch.path()), "");
    const auto settingsBefore = filesUnder(scratch.file("settings"));
    const auto picturesBefore = filesUnder(scratch.file("data"));
    ASSERT_EQ(picturesBefore.size(), 2u);

    // A new play to save: other scores, pictures and progress.
    game.tooltipSeen = 0x18000u;
    game.highestLevels[0] = 1;
    for (int m = 0; m < Game::kModeCount; ++m) {
        SurfacePtr picture = makePicture(HighScoreTable::kSignatureWidth,
                                         HighScoreTable::kSignatureHeight, Uint8(m + 50));
        ASSERT_TRUE(HighScoreTable::instance(m)->insert(900, picture.get()));
    }
    const std::string err = saveInChild(scratch.path(), 0);
    expectOneLine(err, "the settings and progress in \"" + scratch.file("settings") +
                           "/Software/Dorrowby/Quorvel\", nor the signature pictures in \"" +
                           scratch.file("data") + "/Quorvel/\"");
    EXPECT_EQ(filesUnder(scratch.file("settings")), settingsBefore);
    EXPECT_EQ(filesUnder(scratch.file("data")), picturesBefore);
}

}  // namespace
