/*
 * Prepares the process for the game tests and gives them access to settings, pixels and a
 * recording game. prepareEnvironment has to run before a game or the settings helpers are used,
 * since it redirects where they store data and enters the data folder. The environment and working
 * folder it changes belong to the whole process. A recording game is then started and finished as
 * a pair, each call changing which App is current.
 */
#include "game_fixture.h"

#include "platform/settings_store.h"
#include "tests/support/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <utility>

namespace gametest {

namespace {
const char* const kSettingsKey = "Software\\Dorrowby\\Quorvel";
}

std::string dataFolder() {
    return std::string(QUORVEL_BINARY_DIR) + "/data";
}

std::string makeTempFolder(const char* tag) {
    // The settings store and message folder may be written up to the program's
    // end, so the folders stay until then.
    static std::deque<testsupport::ScratchFolder> folders;
    // A deque doesn't move its elements as it grows, so folders made earlier stay untouched.
    folders.emplace_back(std::string("game-") + tag);
    return folders.back().path();
}

bool prepareEnvironment(std::string* reason) {
    const std::string data = dataFolder();
    // Checked before anything is changed, so missing data leaves the environment as it was.
    if (!std::filesystem::exists(data + "/Quorvel.bin") ||
        !std::filesystem::exists(data + "/config/surfaces.xml")) {
        *reason = "the content build's data folder is missing: " + data;
        return false;
    }
    setenv("QUORVEL_SETTINGS_DIR", makeTempFolder("settings").c_str(), 1);
    setenv("QUORVEL_RUNTIME_DIR", makeTempFolder("runtime").c_str(), 1);
    // Signature pictures are saved at shut-down: never into the real home.
    setenv("XDG_DATA_HOME", makeTempFolder("data-home").c_str(), 1);
    if (chdir(data.c_str()) != 0) {
        *reason = "cannot enter " + data;
        return false;
    }
    return true;
}

void writeSetting(const char* name, const char* text) {
    std::unique_ptr<platform::SettingsStore> key(
        platform::SettingsStore::open(platform::SettingsRoot::kUser, kSettingsKey, true));
    // A store that can't be opened is passed over silently. The length leaves out the terminating
    // zero.
    if (key)
        key->setText(name, text, std::char_traits<char>::length(text));
}

bool readSetting(const char* name, std::string* out) {
    std::unique_ptr<platform::SettingsStore> key(
        platform::SettingsStore::open(platform::SettingsRoot::kUser, kSettingsKey, false));
    if (!key)
        return false;
    char buffer[1024];
    // Goes in as the buffer's size and comes back as the value's length; out is written only on
    // success.
    size_t count = sizeof buffer;
    if (!key->queryValue(name, buffer, &count))
        return false;
    // Text values count their terminating zero when it fits.
    if (count > 0 && buffer[count - 1] == '\0')
        --count;
    out->assign(buffer, count);
    return true;
}

RecordingGame* startRecordingGame(std::function<void(float)> duringLoading) {
    RecordingGame* game = new RecordingGame;
    // The callback and the App instance must be set before startUp, because loading already draws
    // progress bars.
    game->duringLoading = std::move(duringLoading);
    App::setInstance(game);
    game->startUp();
    return game;
}

void finishRecordingGame(RecordingGame* game) {
    game->shutdown();
    delete game;
    App::setInstance(Game::instance());
}

Rgb pixelAt(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    // The pitch is in bytes, so a quarter of it is the row length in pixels: with 2560, (104, 104)
    // is index 66664. Coordinates aren't checked and must lie on the surface.
    const Uint32 value = static_cast<Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return Rgb{r, g, b};
}

}  // namespace gametest
