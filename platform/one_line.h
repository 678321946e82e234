#pragma once
// Outside text (an error from SDL or the sound library, an environment
// value) put into the one line the game writes about a failed start: line
// breaks become blanks, so that the line stays one.

#include <string>

namespace platform {

inline std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace platform
