// parseInt: the one reader of decimal numbers in text, with its fallback.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/int_text.h"

namespace {

TEST(ParseInt, ReadsTheLeadingNumberOrGivesTheFallback) {
    struct Case {
        const char* text;
        int fallback;
        int expected;
    };
    const Case cases[] = {
        {"42", -1, 42},
        {" \t-17 apples", -1, -17},
        {"+3", -1, 3},
        {"abc", -1, -1},
        {"", 64, 64},
        {"-", 64, 64},
        {nullptr, 9, 9},
        {"2147483647", 0, INT_MAX},
        {"2147483648", 0, INT_MAX},
        {"-2147483648", 0, INT_MIN},
        {"-2147483649", 0, INT_MIN},
        {"123456789012345678901234567890", 0, INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseInt(c.text, c.fallback), c.expected) << (c.text ? c.text : "(null)");
    }
    // Without a fallback a text that holds no number reads as 0.
    EXPECT_EQ(parseInt("none"), 0);
}

}  // namespace
