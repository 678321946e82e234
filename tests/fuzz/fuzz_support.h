#pragma once
// Pieces the fuzz targets share: a private scratch folder and a file in it
// holding the input, for readers that take a path rather than bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/content_faults.h"
#include "engine/files/file_numbers.h"

namespace fuzzsupport {

// A folder of this process's own under the system's temporary folder. Never
// destroyed: the cleanup at exit still needs its name.
inline const std::string& scratchFolder() {
    static const std::string* folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("quorvel-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return new std::string(path.string());
    }();
    return *folder;
}

// Writes the bytes to a file of the scratch folder and gives its path.
inline std::string writeFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Forgets the faults the readers noted for the start-up to name: after an
// input that leaves memory behind the fuzzer looks for a leak, which costs
// more than the input.
inline void forgetFaults() {
    clearContentFaults();
    forgetFileNumberFaults();
}

// Stops the run: the input broke a promise the code makes.
[[noreturn]] inline void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// Removes the scratch folder when the fuzzer ends.
struct ScratchCleanup {
    ~ScratchCleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder(), ignored);
    }
};

}  // namespace fuzzsupport
