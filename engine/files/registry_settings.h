#pragma once
// The game's settings and progress: text values under the user key
// "Software\Dorrowby\<application>" of the settings store, each read from
// the store at most once and written through at once.

#include <memory>
#include <string>

class String;
namespace platform {
class SettingsStore;
}

class RegistrySettings {
public:
    RegistrySettings();
    ~RegistrySettings();
    RegistrySettings(const RegistrySettings&) = delete;
    RegistrySettings& operator=(const RegistrySettings&) = delete;

    // Opens (or creates) the key of the application name.
    void open(const char* applicationName);
    // The value's text, or null when the store does not have it (or it
    // needs 1024 bytes or more with its terminator, that is 1023 bytes of
    // text or more). The String stays owned by the store.
    String* getString(const char* name);
    // Takes ownership of the heap String, caches it and writes it through.
    // False when the store did not take it (no key, or the write failed);
    // the cached value is then the caller's only copy.
    bool setString(const char* name, String* value);
    // Where the key's values are kept, for telling the player; empty when
    // the store's folder cannot be known.
    std::string location() const;
    // Closes the key (the text is not used); cached values stay readable.
    void close(const char* text = nullptr);

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
    std::unique_ptr<platform::SettingsStore> key_;
    std::string keyPath_;
};
