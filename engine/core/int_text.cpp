#include "engine/core/int_text.h"

#include <cstdio>

void IntText::toText(String& out) const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value_);
    out.assign(buf);
}

void IntText::toGroupedText(String& out) const {
    // Work on the magnitude as 64 bits: the most negative int has no positive twin.
    long long v = value_;
    bool negative = v < 0;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", negative ? -v : v);
    String text;
    text.assign(negative ? "-" : "");
    int n = 0;
    while (digits[n])
        ++n;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            text.appendChar(',');
        text.appendChar(digits[i]);
    }
    out.assignString(text);
}

int parseInt(const char* text) {
    int value = 0;
    if (!text || std::sscanf(text, "%d", &value) != 1)
        return 0;
    return value;
}
