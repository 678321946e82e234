#pragma once
// The settings store in place of the registry: a key is a folder under a
// root, a value a file in it named by the value's name holding its raw bytes
// (a number value is the file NAME.dword holding the decimal number). Every
// write replaces its file atomically.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace platform {

enum class SettingsRoot {
    kUser,     // $QUORVEL_SETTINGS_DIR, else $XDG_CONFIG_HOME/quorvel/registry
    kMachine,  // $QUORVEL_MACHINE_SETTINGS_DIR, else /etc/quorvel/registry
};

// The folder of a root (no trailing '/'); empty when it cannot be known.
std::string settingsRootFolder(SettingsRoot root);

enum class SettingsValueKind { kText, kNumber };

// One open key.
class SettingsStore {
public:
    // Opens the key (its path may use '\' or '/') under the root; with
    // create, a missing key is made with its parents. Null when the key is
    // missing (and not created) or the path is not a plain key path.
    static std::unique_ptr<SettingsStore> open(SettingsRoot root, const char* keyPath, bool create);
    ~SettingsStore() = default;

    // Reads a value into the buffer, like the registry's query: a text value
    // gives its bytes; a number value gives its "%d" text. *count is the
    // buffer's size on entry and the bytes stored on return (a terminating
    // zero is stored after the data when it fits, and counted, as the
    // registry counts text values). False when the value is missing,
    // unreadable, or does not fit.
    bool queryValue(const char* name, char* buffer, size_t* count,
                    SettingsValueKind* kind = nullptr) const;
    // Writes a text value of exactly these bytes (a number value of the same
    // name is removed). False when it could not be written.
    bool setText(const char* name, const char* data, size_t size);
    // Writes a number value (a text value of the same name is removed).
    bool setNumber(const char* name, int value);

    const std::string& folder() const { return folder_; }

private:
    explicit SettingsStore(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

// Writes the bytes to a temporary file beside the path, flushes it to the
// disk and renames it over the path, so that the old file stays whole until
// the new one is complete. False (and the old file untouched) on failure.
bool replaceFileAtomically(const std::string& path, const void* data, size_t size);

// Tests only: called after the temporary file is complete and before the
// rename; returning false abandons the write there, as a crash would.
using BeforeReplaceHook = bool (*)(const std::string& temporaryPath);
void setBeforeReplaceHook(BeforeReplaceHook hook);

}  // namespace platform
