#pragma once
// Message boxes that never block: the text goes to stderr (as UTF-8) and to an
// in-memory sink that tests read back.

#include <string>
#include <vector>

namespace platform {

// One shown message box, as the caller gave it (GBK bytes).
struct MessageBoxRecord {
    std::string caption;
    std::string text;
};

// Shows a notice: writes "caption: text" (converted from GBK to UTF-8) as one
// line to stderr and appends it to the sink. Returns at once. Null texts count
// as empty.
void showMessageBox(const char* gbkText, const char* gbkCaption);

// The boxes shown so far in this process, oldest first.
std::vector<MessageBoxRecord> shownMessageBoxes();
void clearShownMessageBoxes();

// GBK (code page 936) bytes to UTF-8; a byte that does not start a valid GBK
// character becomes '?'.
std::string gbkToUtf8(const std::string& gbk);

}  // namespace platform
