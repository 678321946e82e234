// The game killed outright while it saves: a child process runs the real
// shut-down writes (every signature picture, then every saved value) and is
// sent SIGKILL after a random delay. Whatever moment the kill lands on,
// every saved file must afterwards hold one whole version, the one before
// the save or the one it was writing, and the pictures must still decode.

#include "engine/core/random.h"
#include "engine/files/file_access.h"
#include "engine/gfx/surface_ptr.h"
#include "engine/sound/sound_manager.h"
#include "game/game.h"
#include "game/saves/high_score_table.h"
#include "game/saves/saved_settings.h"
#include "platform/settings_store.h"
#include "tests/game/saves/signature_pictures.h"
#include "tests/support/scratch_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using savestest::makePicture;
using savestest::pixels;
using savestest::readBytes;

namespace fs = std::filesystem;

const char kSettingsKey[] = "Software\\Dorrowby\\Quorvel";
const int kLevelsPerMode = 30;

// Puts one whole version of everything shut-down saves into the game and
// both tables: every value and every picture differs between versions.
void setVersion(Game& game, int version) {
    setMusicVolume(10 + version * 100);
    setSoundVolume(200 - version * 100);
    game.fullScreen = version == 1;
    game.tooltipSeen = version == 0 ? 0x5u : 0xA0000003u;
    for (int m = 0; m < Game::kModeCount; ++m) {
        game.highestLevels[m] = version * 7 + m + 1;
        for (int i = 0; i < kLevelsPerMode; ++i) {
            game.setLevelFlag(Game::kBeatAceBlock, m, i, (i + version) % 2 == 0);
            game.setLevelFlag(Game::kAllGemsBlock, m, i, (i + version) % 3 == 0);
        }
        HighScoreTable* table = HighScoreTable::instance(m);
        table->fromString("0");
        for (int e = 0; e < HighScoreTable::kEntries; ++e) {
            SurfacePtr picture =
                makePicture(HighScoreTable::kSignatureWidth, HighScoreTable::kSignatureHeight,
                            static_cast<Uint8>(version * 20 + m * 10 + e));
            ASSERT_TRUE(table->insert(1000 + version * 100 + e * 3, picture.get()));
        }
    }
}

// Every file the saves made, by its path under the folder. The writer's
// temporary files are dot files beside the real ones: a kill may leave one
// behind, and nothing ever reads it.
std::map<std::string, std::string> savedFiles(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
            continue;
        out[fs::relative(entry.path(), folder).string()] = readBytes(entry.path().string());
    }
    return out;
}

// Each saved value read through the store, and each picture decoded through
// the game's own loader.
struct ReadBack {
    std::map<std::string, std::string> values;
    std::map<std::string, std::vector<Uint32>> pictures;
};

ReadBack readBack(const fs::path& folder) {
    ReadBack out;
    setenv("QUORVEL_SETTINGS_DIR", (folder / "settings").c_str(), 1);
    std::unique_ptr<platform::SettingsStore> key(
        platform::SettingsStore::open(platform::SettingsRoot::kUser, kSettingsKey, false));
    for (const char* name : saves::kSavedValueNames) {
        char buffer[1024];
        size_t count = sizeof buffer;
        if (key && key->queryValue(name, buffer, &count))
            out.values[name].assign(buffer, count);
        else
            out.values[name] = "(missing)";
    }
    for (const auto& entry : fs::directory_iterator(folder / "data" / "Quorvel")) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.')
            continue;
        SurfacePtr picture(loadImage(entry.path().c_str()));
        out.pictures[name] = picture ? pixels(picture.get()) : std::vector<Uint32>();
    }
    return out;
}

class KillWhileSaving : public ::testing::Test {
protected:
    void SetUp() override {
        for (int m = 0; m < Game::kModeCount; ++m)
            for (int i = 0; i < kLevelsPerMode; ++i)
                game.levels[m].emplace_back(new PlayLevel);
    }
    void TearDown() override {
        game.settings.close();
        HighScoreTable::destroyInstances();
        setMusicVolume(64);
        setSoundVolume(64);
        unsetenv("QUORVEL_SETTINGS_DIR");
        unsetenv("XDG_DATA_HOME");
    }

    // Points the game's settings and pictures into the folder.
    void saveInto(const fs::path& folder) {
        game.settings.close();
        setenv("QUORVEL_SETTINGS_DIR", (folder / "settings").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        game.settings.open("Quorvel");
    }

    // Writes one version whole, in this process; returns how long it took.
    std::chrono::microseconds saveVersion(const fs::path& folder, int version) {
        saveInto(folder);
        setVersion(game, version);
        const auto start = std::chrono::steady_clock::now();
        game.saveProgressAndPictures();
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }

    // Kills a child that runs the save (the whole of shut-down's writes, or
    // only the pictures) after a random delay; true when it died before it
    // had finished.
    bool saveAndKill(bool picturesOnly, std::chrono::microseconds delay) {
        const pid_t child = fork();
        if (child == 0) {
            if (picturesOnly) {
                for (int m = 0; m < Game::kModeCount; ++m)
                    HighScoreTable::instance(m)->saveSignatures();
            } else {
                game.saveProgressAndPictures();
            }
            _exit(0);
        }
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return false;
        }
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    Game game;
};

TEST_F(KillWhileSaving, EverySavedFileIsTheOldOrTheNewVersion) {
    testsupport::ScratchFolder scratch("kill");
    const fs::path root = scratch.path();

    // The two versions as an uninterrupted save leaves them.
    std::map<std::string, std::string> files[2];
    ReadBack read[2];
    std::chrono::microseconds longest{0};
    std::chrono::microseconds longestPictures{0};
    for (int version = 0; version < 2; ++version) {
        const fs::path folder = root / ("version" + std::to_string(version));
        longest = std::max(longest, saveVersion(folder, version));
        // The pictures alone, written again over themselves, for the span of
        // the rounds that save only them.
        const auto start = std::chrono::steady_clock::now();
        for (int m = 0; m < Game::kModeCount; ++m)
            HighScoreTable::instance(m)->saveSignatures();
        longestPictures =
            std::max(longestPictures, std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start));
        files[version] = savedFiles(folder);
        read[version] = readBack(folder);
    }
    // Twelve values and six pictures per mode, all different between the
    // versions (otherwise a file could not tell old from new).
    ASSERT_EQ(files[0].size(), 12u + 2 * HighScoreTable::kEntries);
    for (const auto& [path, bytes] : files[0]) {
        ASSERT_TRUE(files[1].count(path)) << path;
        EXPECT_NE(bytes, files[1][path]) << path;
    }
    ASSERT_EQ(read[0].pictures.size(), 2u * HighScoreTable::kEntries);
    for (const auto& [name, picture] : read[0].pictures)
        ASSERT_FALSE(picture.empty()) << name;

    // The game's folder starts with version 0 in place; the rounds save the
    // versions in turn. A file a killed round did not reach keeps the older
    // one, so before and after every round each file holds one of the two.
    const fs::path live = root / "live";
    saveVersion(live, 0);
    int onDisk = 0;
    seedRandom(20261216);
    const int kRounds = 200;
    int killedWhileSaving = 0;
    for (int round = 0; round < kRounds; ++round) {
        const bool picturesOnly = round % 2 == 1;
        const int next = 1 - onDisk;
        setVersion(game, next);
        // The delay spans a whole save and a little past it.
        const float span =
            static_cast<float>((picturesOnly ? longestPictures : longest).count()) * 1.25f;
        const auto delay =
            std::chrono::microseconds(static_cast<long long>(randomFloat(0.0f, span)));
        if (saveAndKill(picturesOnly, delay))
            ++killedWhileSaving;

        const auto now = savedFiles(live);
        ASSERT_EQ(now.size(), files[0].size()) << "round " << round;
        for (const auto& [path, bytes] : now) {
            ASSERT_TRUE(files[0].count(path)) << path;
            ASSERT_TRUE(bytes == files[0][path] || bytes == files[1][path])
                << path << " is neither version after round " << round << " (" << bytes.size()
                << " bytes)";
        }
        const ReadBack back = readBack(live);
        for (const auto& [name, value] : back.values)
            ASSERT_TRUE(value == read[0].values[name] || value == read[1].values[name])
                << name << " = " << value << " after round " << round;
        for (const auto& [name, picture] : back.pictures)
            ASSERT_TRUE(picture == read[0].pictures[name] || picture == read[1].pictures[name])
                << name << " does not decode to either version after round " << round;

        onDisk = next;
    }
    std::printf(
        "%d of %d kills landed while the save was running (a save takes %lld us, "
        "the pictures alone %lld us)\n",
        killedWhileSaving, kRounds, static_cast<long long>(longest.count()),
        static_cast<long long>(longestPictures.count()));
    // Kills that all came after the save had finished would prove nothing.
    EXPECT_GT(killedWhileSaving, 0);
}

}  // namespace
