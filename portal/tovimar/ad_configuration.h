#pragma once
// The ads library's configuration: which advertisement each slot shows, and
// where shown, hidden and clicked advertisements are noted.

#include <string>

namespace tovimar {

constexpr int kSlotCount = 6;

struct AdEntry {
    int id = -1;  // -1: the slot has no advertisement
    std::string path;
};

struct AdConfiguration {
    AdEntry slots[kSlotCount];
    std::string report;  // empty: nothing is noted
};

// Reads the configuration's lines (see tovimar.h). Relative paths are taken
// from folder (ending in '/', or empty for the current folder); malformed
// lines and slots outside 0-5 are skipped; the first line for a slot wins.
AdConfiguration parseAdConfiguration(const std::string& text, const std::string& folder);

}  // namespace tovimar
