#pragma once
// Listing a folder's files the way the level loader asks for them.

#include <string>
#include <vector>

namespace platform {

// The names (not paths) of the regular files in the folder whose names end
// with the suffix, the letters a to z compared without regard to case (as
// "*.xml" matches on the system the game comes from). Hidden files (names
// beginning with '.') are left out. The names are sorted by their bytes, so
// that the order is the same on every machine and file system. A folder that
// cannot be read gives an empty list.
std::vector<std::string> listFolder(const std::string& folder, const std::string& suffix);

}  // namespace platform
