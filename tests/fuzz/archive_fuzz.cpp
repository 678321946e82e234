// The resource archive opened from any bytes: a directory that does not fit
// the file is refused, and every entry handed out lies inside the file.
// Covers: engine/files/resource_archive.cpp
// Coverage floor: 59.9%
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/resource_archive.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

fuzzsupport::ScratchCleanup cleanup;

uint32_t wordAt(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The names the input's directory would hold, read the way the archive lays
// them out (a 12-byte header, then length, name and place per entry), and a
// few the game asks for.
std::vector<std::string> namesIn(const uint8_t* data, size_t size) {
    std::vector<std::string> names = {"STR_ok", "STR_help", "", "menu\\nodeOff.png"};
    if (size < 12)
        return names;
    size_t at = 12;
    for (uint32_t i = 0; i < wordAt(data + 8) && i < 64 && at < size; ++i) {
        const size_t length = data[at];
        if (at + 1 + length > size)
            break;
        names.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length + 8;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeFile("input.bin", data, size);
    ResourceArchive archive(path.c_str());
    if (!archive.isOpen())
        return 0;
    archive.entryCount();
    for (const std::string& name : namesIn(data, size)) {
        uint32_t cachedSize = 0;
        if (unsigned char* block = archive.readCached(name.c_str(), &cachedSize)) {
            if (cachedSize > size || block[cachedSize] != 0)
                fuzzsupport::finding("a cached entry larger than the file or unterminated");
        }
        if (ArchiveEntry* copy = archive.openCopy(name.c_str())) {
            const uint32_t copySize = copy->size();
            if (copySize != cachedSize || (copySize > 0 && copy->data() == nullptr))
                fuzzsupport::finding("a copy differs from the cached entry");
            if (copySize > 0 &&
                std::memcmp(copy->data(), archive.readCached(name.c_str()), copySize) != 0)
                fuzzsupport::finding("a copy's bytes differ from the cached entry's");
            copy->release();
        }
    }
    return 0;
}
