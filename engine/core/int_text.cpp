#include "engine/core/int_text.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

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

int parseInt(const char* text, int fallback) {
    if (!text)
        return fallback;
    char* end = nullptr;
    // strtoll itself stops at its own range, far past the int one.
    long long value = std::strtoll(text, &end, 10);
    if (end == text)
        return fallback;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
