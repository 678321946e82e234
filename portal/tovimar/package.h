#pragma once
// Unpacking of advertisement packages (ZIP files) into a folder: every entry
// is checked before anything is written, and a package that would write
// outside its folder, through a link, or more than a few megabytes is refused.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovimar {

// Limits of one package: bytes of one entry, bytes of all entries, entries.
constexpr uint64_t kMaxEntryBytes = 16u << 20;
constexpr uint64_t kMaxPackageBytes = 64u << 20;
constexpr int64_t kMaxEntries = 4096;

// True for an entry name that stays inside the folder: not empty, relative
// (no leading separator, no drive), with no ".." part; '\' counts as a
// separator as well as '/'.
bool isSafeEntryName(const std::string& name);

// Unpacks the package file / the package bytes into the folder (a path with
// '/' separators, made when missing). False, with nothing of the package
// left behind, when the package is unreadable, refused or cannot be written.
bool unpackPackageFile(const std::string& package, const std::string& folder);
bool unpackPackageBytes(const void* data, size_t size, const std::string& folder);

}  // namespace tovimar
