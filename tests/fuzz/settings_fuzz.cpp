// The settings values as they lie on the disk, damaged in any way, read
// back through the store and the game's settings; and any bytes written
// through the store come back unchanged.
//
// Input: byte 0 sets the reader's buffer (0 to 1275 bytes), byte 1 says
// which value files the rest of the bytes become (bit 0 the text value,
// bit 1 the number value, bit 2 also written through the store, bit 3 the
// bytes are also tried as a value's name).
// Covers: platform/settings_store.cpp engine/files/registry_settings.cpp
// Coverage floor: 67.8%
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/string.h"
#include "engine/files/registry_settings.h"
#include "platform/settings_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

fuzzsupport::ScratchCleanup cleanup;

// The store open hands out, as a plain pointer (the key stays open for the
// whole run).
template <typename Pointer>
platform::SettingsStore* plain(const Pointer& key) {
    return key ? &*key : nullptr;
}

platform::SettingsStore* key() {
    static const auto store = [] {
        setenv("QUORVEL_SETTINGS_DIR", (fuzzsupport::scratchFolder() + "/registry").c_str(), 1);
        return platform::SettingsStore::open(platform::SettingsRoot::kUser,
                                             "Software\\Dorrowby\\Fuzz", true);
    }();
    return plain(store);
}

void placeFile(const std::string& path, bool present, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (present)
        std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the value and checks what the store promises about the buffer.
void query(const char* name, size_t room) {
    std::vector<char> buffer(room + 8, '\x5a');
    size_t count = room;
    platform::SettingsValueKind kind;
    if (!key()->queryValue(name, room ? buffer.data() : nullptr, &count, &kind))
        return;
    if (count == 0 || count > room)
        fuzzsupport::finding("a value that does not fit its buffer was given");
    if (room && buffer[count - 1] != '\0')
        fuzzsupport::finding("a value without its terminating zero");
    for (size_t i = room; i < buffer.size(); ++i)
        if (buffer[i] != '\x5a')
            fuzzsupport::finding("a write past the buffer");
    if (kind == platform::SettingsValueKind::kNumber && room &&
        std::strlen(buffer.data()) != count - 1)
        fuzzsupport::finding("a number value that is not one text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || !key())
        return 0;
    const size_t room = data[0] * 5u;
    const uint8_t flags = data[1];
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string& folder = key()->folder();
    placeFile(folder + "/v", flags & 1, bytes);
    placeFile(folder + "/v.dword", flags & 2, bytes);
    query("v", room);
    if (flags & 8) {
        // Names are only read with: a name that leaves the key finds nothing.
        const std::string name = bytes.substr(0, std::min<size_t>(bytes.find('\0'), 64));
        query(name.c_str(), room);
    }

    RegistrySettings settings;
    settings.open("Fuzz");
    if (String* value = settings.getString("v")) {
        if (value->length() > 1023 || static_cast<size_t>(value->length()) > bytes.size() + 16)
            fuzzsupport::finding("a settings text longer than the value");
    }
    settings.close();

    if (flags & 4) {
        if (!key()->setText("w", bytes.data(), bytes.size()))
            fuzzsupport::finding("a text value could not be written");
        std::vector<char> back(bytes.size() + 1);
        size_t count = back.size();
        platform::SettingsValueKind kind;
        if (!key()->queryValue("w", back.data(), &count, &kind) ||
            kind != platform::SettingsValueKind::kText || count != bytes.size() + 1 ||
            std::memcmp(back.data(), bytes.data(), bytes.size()) != 0)
            fuzzsupport::finding("a written text value does not come back unchanged");
    }
    return 0;
}
