// Fuzzes the unpacking of advertisement packages: any bytes may come in, and
// whatever they hold, nothing may be written outside the destination folder
// and no link may be made inside it.
// Covers: portal/tovimar/package.cpp
// Coverage floor: 60.5%

#include "portal/tovimar/package.h"

#include <stdlib.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A private folder holding only "dest"; anything else beside it is an escape.
const fs::path& base() {
    // Never destroyed, so that the clean-up at exit can still name it.
    static const fs::path* path = [] {
        std::string pattern = (fs::temp_directory_path() / "quorvel-fuzz-unzip-XXXXXX").string();
        if (!mkdtemp(&pattern[0]))
            abort();
        // Runs end by exit(); a crash leaves the folder for inspection.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(base(), ignored);
        });
        return new fs::path(pattern);
    }();
    return *path;
}

void checkNothingEscaped() {
    for (const auto& entry : fs::directory_iterator(base())) {
        if (entry.path().filename() != "dest") {
            std::fprintf(stderr, "written outside the folder: %s\n", entry.path().c_str());
            abort();
        }
    }
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(base() / "dest", error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_symlink()) {
            std::fprintf(stderr, "link made: %s\n", it->path().c_str());
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dest = base() / "dest";
    tovimar::unpackPackageBytes(data, size, dest.string());
    checkNothingEscaped();
    std::error_code ignored;
    fs::remove_all(dest, ignored);
    return 0;
}
