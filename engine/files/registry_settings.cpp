/*
 * Looks a setting up in an in-memory cache first and goes to the platform's store only on a miss,
 * keeping what it reads. Writes go to the cache and then to the store. The store is reached only
 * after open(); the cache works without a key and outlasts close().
 */
#include "engine/files/registry_settings.h"

#include "engine/core/string_map.h"
#include "platform/settings_store.h"

struct RegistrySettings::Cache : StringValueMap {
    ~Cache() override { clear(); }
};

namespace {
// Room for a value and its terminating zero, as the game has always read.
const size_t kValueBuffer = 1023;
}  // namespace

RegistrySettings::RegistrySettings() : cache_(new Cache) {}

RegistrySettings::~RegistrySettings() {
    close();
}

void RegistrySettings::open(const char* applicationName) {
    close();
    std::string path = "Software\\Dorrowby\\";
    path += applicationName ? applicationName : "";
    keyPath_ = path;
    key_ = platform::SettingsStore::open(platform::SettingsRoot::kUser, path.c_str(), true);
}

String* RegistrySettings::getString(const char* name) {
    if (!name)
        return nullptr;
    if (String* cached = cache_->find(name))
        return cached;
    if (!key_)
        return nullptr;
    char buffer[kValueBuffer];
    size_t count = sizeof buffer;
    if (!key_->queryValue(name, buffer, &count))
        return nullptr;
    // The text ends at the returned count, whatever the value held.
    String* value = new String;
    // A stored terminator is dropped: a, b, c and a zero byte give a count of 4 and a text of 3,
    // while a value without one keeps its whole count.
    value->assignBytes(buffer, count > 0 && buffer[count - 1] == '\0' ? static_cast<int>(count) - 1
                                                                      : static_cast<int>(count));
    cache_->put(name, value);
    return value;
}

bool RegistrySettings::setString(const char* name, String* value) {
    if (!name || !value)
        return false;
    cache_->put(name, value);
    return key_ && key_->setText(name, value->c_str(), static_cast<size_t>(value->length()));
}

std::string RegistrySettings::location() const {
    if (key_)
        return key_->folder();
    // With no key open the folder is worked out from the root and the last opened path, its
    // backslashes turned into slashes.
    const std::string root = platform::settingsRootFolder(platform::SettingsRoot::kUser);
    if (root.empty())
        return root;
    std::string folder = root + "/" + keyPath_;
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return folder;
}

void RegistrySettings::close(const char*) {
    key_.reset();
}
