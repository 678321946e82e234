#pragma once
// The game's settings and progress: text values under the user key
// "Software\Dorrowby\<application>" of the settings store, each read from
// the store at most once and written through at once.

#include <memory>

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
    void setString(const char* name, String* value);
    // Closes the key (the text is not used); cached values stay readable.
    void close(const char* text = nullptr);

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
    std::unique_ptr<platform::SettingsStore> key_;
};
