// The launcher's command line: arguments joined as the launcher writes them,
// then cut into tokens, and the player's name taken from one.
// Covers: portal/program_entry.cpp
// Covers functions: parseShellCommandLine|splitShellTokens|shellToken|joinCommandLine|cutGbk
// Coverage floor: 92.8%
#include <cstring>
#include <string>
#include <vector>

#include "portal/program_entry.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Whether the cut text ends inside a double-byte character of the whole.
bool splitsACharacter(const std::string& whole, size_t cut) {
    size_t at = 0;
    while (at < cut) {
        const unsigned char lead = static_cast<unsigned char>(whole[at]);
        at += lead >= 0x81 && lead <= 0xFE && at + 1 < whole.size() ? 2 : 1;
    }
    return at != cut;
}

void checkTokens() {
    const int count = shellTokenCount();
    if (count < 0 || count > kMaxShellTokens)
        fuzzsupport::finding("a token count outside the table");
    for (int i = 0; i < count; ++i) {
        const char* token = shellToken(i);
        if (!token)
            fuzzsupport::finding("a missing token below the count");
        const std::string name = cutGbk(token, sizeof shellUserName - 1);
        if (name.size() >= sizeof shellUserName || name.compare(0, name.size(), token, name.size()))
            fuzzsupport::finding("a cut name longer than the buffer or not a prefix");
        if (splitsACharacter(token, name.size()))
            fuzzsupport::finding("a cut name ends inside a double-byte character");
    }
    if (shellToken(count) != nullptr || shellToken(-1) != nullptr)
        fuzzsupport::finding("a token past the count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes as one command line, up to a zero.
    const std::string line(reinterpret_cast<const char*>(data), size);
    parseShellCommandLine(line.c_str());
    checkTokens();

    // The bytes as arguments separated by zeros, joined as the launcher does.
    std::vector<std::string> arguments = {"quorvel"};
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            arguments.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
            start = i + 1;
        }
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    parseShellCommandLine(joinCommandLine(static_cast<int>(arguments.size()), argv.data()).c_str());
    checkTokens();
    // Arguments without quotes and with at least one character come back as
    // they were given, up to the table's size.
    bool plain = arguments.size() - 1 <= static_cast<size_t>(kMaxShellTokens);
    for (size_t i = 1; i < arguments.size(); ++i)
        plain = plain && !arguments[i].empty() && arguments[i].find('"') == std::string::npos &&
                arguments[i].find(' ') == std::string::npos;
    if (plain) {
        if (shellTokenCount() != static_cast<int>(arguments.size()) - 1)
            fuzzsupport::finding("plain arguments do not come back one token each");
        for (size_t i = 1; i < arguments.size(); ++i)
            if (arguments[i] != shellToken(static_cast<int>(i) - 1))
                fuzzsupport::finding("a plain argument comes back changed");
    }
    return 0;
}
