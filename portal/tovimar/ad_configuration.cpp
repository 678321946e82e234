/*
 * Turns the configuration text into slot entries and a report path in one pass over its lines.
 * Each line is cut up by the helpers, and its first word picks how the remainder is read. A line
 * that fails a check is dropped silently, so the caller may get defaults for some or all fields.
 */
#include "portal/tovimar/ad_configuration.h"

#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tovimar {

namespace {

bool isBlank(char c) {
    // Counting '\r' as a blank keeps it off the end of paths when lines end in CRLF.
    return c == ' ' || c == '\t' || c == '\r';
}

// The next blank-separated word of line from position at (moved past it).
std::string nextWord(const std::string& line, size_t* at) {
    while (*at < line.size() && isBlank(line[*at]))
        ++*at;
    size_t start = *at;
    while (*at < line.size() && !isBlank(line[*at]))
        ++*at;
    return line.substr(start, *at - start);
}

// The rest of the line without the blanks around it.
std::string rest(const std::string& line, size_t at) {
    while (at < line.size() && isBlank(line[at]))
        ++at;
    size_t end = line.size();
    while (end > at && isBlank(line[end - 1]))
        --end;
    return line.substr(at, end - at);
}

// A whole decimal number from 0 to INT_MAX, else -1.
int wholeNumber(const std::string& word) {
    // Leading zeros count towards the ten digits: "00000000005" gives -1.
    if (word.empty() || word.size() > 10 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    long value = std::strtol(word.c_str(), nullptr, 10);
    return value > INT_MAX ? -1 : static_cast<int>(value);
}

std::string resolved(const std::string& path, const std::string& folder) {
    std::string native = platform::withForwardSlashes(path.c_str());
    return native[0] == '/' ? native : folder + native;
}

}  // namespace

AdConfiguration parseAdConfiguration(const std::string& text, const std::string& folder) {
    AdConfiguration config;
    bool taken[kSlotCount] = {};
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        size_t at = 0;
        const std::string word = nextWord(line, &at);
        if (word == "slot") {
            int slot = wholeNumber(nextWord(line, &at));
            int id = wholeNumber(nextWord(line, &at));
            // Taken whole, so a path may hold blanks: "slot 2 17 my ad.swf" gives "my ad.swf".
            std::string path = rest(line, at);
            if (slot < 0 || slot >= kSlotCount || id < 0 || path.empty() || taken[slot])
                continue;
            // Set only after every check, so a malformed line leaves its slot to a later one.
            taken[slot] = true;
            config.slots[slot].id = id;
            config.slots[slot].path = resolved(path, folder);
        } else if (word == "report") {
            std::string path = rest(line, at);
            // The first report line with a path wins; one without a path is passed over.
            if (!path.empty() && config.report.empty())
                config.report = resolved(path, folder);
        }
    }
    return config;
}

}  // namespace tovimar
