#pragma once
// Writes the game's resource archive: a header, a directory of names with
// offsets and sizes, then the stored files' bytes as they are.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace packer {

// One file to store: its name inside the archive and either a file on disk
// or bytes given directly (used when file is empty).
struct ArchiveItem {
    std::string name;
    std::string file;
    std::string bytes;
};

// The reader looks up names of at most this many bytes.
constexpr size_t kLongestName = 127;
// Offsets and sizes are 32-bit.
constexpr uint64_t kLargestOffset = 0xFFFFFFFFull;

// Checks every item (name length, size, the 32-bit offsets) and writes the
// archive, replacing the output only when it is complete. False, with a
// message naming the item, on any fault; nothing is written then.
bool writeArchive(const std::string& outputPath, const std::vector<ArchiveItem>& items,
                  std::string* error);

// Reads a list of names, one a line: "NAME" stores the file NAME under the
// folder (with '\' taken as '/'); "NAME<tab>FILE" stores FILE under the
// folder as NAME. Empty lines and lines starting with '#' are skipped; a
// carriage return at a line's end is dropped.
bool readPackList(std::istream& list, const std::string& folder, std::vector<ArchiveItem>* items,
                  std::string* error);

}  // namespace packer
