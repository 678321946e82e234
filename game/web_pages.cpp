/*
 * Builds the addresses of the portal's pages as strings; opening them is left to the caller. A
 * player's name goes through percentEncode before it joins the query, so a name holding & or =
 * stays one value.
 */
#include "game/web_pages.h"

namespace {

// A reserved example domain: the portal's own pages are not ours to name.
const char* const kPortalHost = "https://www.example.com/quorvel";

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p;
         ++p) {
        if (isUnreserved(*p)) {
            out += static_cast<char>(*p);
        } else {
            out += '%';
            // The high four bits come first, so a space, 0x20, becomes %20. Reading bytes as
            // unsigned keeps both indices within 0 to 15.
            out += kHex[*p >> 4];
            out += kHex[*p & 15];
        }
    }
    return out;
}

std::string scoreListAddress(const char* playerName) {
    std::string address = std::string(kPortalHost) + "/interface/ScoreList.jsp?id=qzvm&type=0";
    if (playerName) {
        address += "&name=" + percentEncode(playerName);
    }
    return address;
}

std::string portalHomeAddress() {
    return std::string(kPortalHost) + "/";
}
