/*
 * Reads the ads configuration once in Tovimar_Init and answers the other calls from the parsed
 * copy kept in the configuration pointer. Tovimar_QueryAdEx hands out a slot's id and path, and
 * Tovimar_SetFocus accepts an id only if it is found among those same slots. Until an Init
 * succeeds, both of them return 0. Tovimar_Unzip uses none of this state and works without Init.
 */
#include "portal/tovimar/tovimar.h"

#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "portal/tovimar/ad_configuration.h"
#include "portal/tovimar/package.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kSettingsKey = "SOFTWARE\\Vantrel\\Tovimar";
constexpr const char* kConfigValue = "Config";
constexpr size_t kMaxConfigBytes = 64 * 1024;
constexpr int kDefaultPathSize = 256;

// The configuration read by the last Tovimar_Init (none before it).
std::unique_ptr<tovimar::AdConfiguration> configuration;

std::string configurationPath() {
    std::unique_ptr<platform::SettingsStore> key =
        platform::SettingsStore::open(platform::SettingsRoot::kMachine, kSettingsKey, false);
    if (!key)
        return std::string();
    char buffer[4096];
    // Goes in as the buffer's size and comes back as the value's length; an empty value counts as
    // no path.
    size_t count = sizeof buffer;
    if (!key->queryValue(kConfigValue, buffer, &count) || count == 0)
        return std::string();
    // The value may or may not contain a zero byte, so the text ends at the first zero or at
    // count, whichever comes first.
    std::string path(buffer, strnlen(buffer, count));
    // A value written by hand often ends in a line break.
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    return path;
}

bool knownId(int id) {
    // Negative ids are turned away first, because a slot with a negative id is one
    // Tovimar_QueryAdEx never hands out.
    if (!configuration || id < 0)
        return false;
    for (const tovimar::AdEntry& entry : configuration->slots) {
        if (entry.id == id)
            return true;
    }
    return false;
}

}  // namespace

int Tovimar_Init(int, int, int, int, int, int, int) {
    // Dropped before anything can fail, so a failed Init leaves no advertisements rather than
    // those of an earlier call.
    configuration.reset();
    const std::string path = platform::withForwardSlashes(configurationPath().c_str());
    std::string text;
    if (path.empty() || !platform::readFilePrefix(path, kMaxConfigBytes, &text))
        return 0;
    // The folder keeps its slash: "ads/list.txt" gives "ads/", and a bare "list.txt" gives an
    // empty folder.
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    configuration.reset(new tovimar::AdConfiguration(tovimar::parseAdConfiguration(text, folder)));
    return 1;
}

int Tovimar_QueryAdEx(int slot, int* id, char* path, int pathSize, int) {
    if (pathSize <= 0)
        pathSize = kDefaultPathSize;
    // The failure values are written before any check, so every return of 0 leaves them in
    // whichever outputs the caller supplied.
    if (id)
        *id = -1;
    if (path)
        path[0] = '\0';
    if (!id || !path || !configuration || slot < 0 || slot >= tovimar::kSlotCount)
        return 0;
    const tovimar::AdEntry& entry = configuration->slots[slot];
    // Equality is refused too, since the closing zero needs a byte: with pathSize 256 the longest
    // path that fits has 255 characters.
    if (entry.id < 0 || entry.path.size() >= static_cast<size_t>(pathSize))
        return 0;
    std::memcpy(path, entry.path.c_str(), entry.path.size() + 1);
    *id = entry.id;
    return 1;
}

int Tovimar_SetFocus(int id, int shown, int mode) {
    if (!knownId(id))
        return 0;
    if (!configuration->report.empty()) {
        // shown decides first, and mode matters only when shown is not 0: (7, 1, 3) appends "7
        // shown", (7, 1, 0) "7 hidden" and (7, 0, 0) "7 clicked".
        const char* what = shown == 0 ? "clicked" : mode == 0 ? "hidden" : "shown";
        platform::appendToFile(configuration->report, std::to_string(id) + " " + what + "\n");
    }
    return 1;
}

int Tovimar_Unzip(const char* package, const char* folder) {
    if (!package || !*package || !folder || !*folder)
        return 0;
    const bool unpacked = tovimar::unpackPackageFile(platform::withForwardSlashes(package),
                                                     platform::withForwardSlashes(folder));
    return unpacked ? 1 : 0;
}
