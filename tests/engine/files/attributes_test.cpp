// The attribute helpers every definition reader shares: absent against
// present, the three boolean rules, and numbers read as "%d" and "%f" read
// them into a variable holding the fallback.
#include <gtest/gtest.h>

#include <climits>

#include "engine/files/attributes.h"
#include "tests/support/attribute_map.h"

namespace {

TEST(Attributes, AbsentIsNullAndEmptyIsPresent) {
    Attributes a({{"empty", ""}, {"name", "mist"}});
    EXPECT_EQ(attribute(a.map, "missing"), nullptr);
    EXPECT_EQ(attributeText(a.map, "missing"), nullptr);
    EXPECT_FALSE(hasAttribute(a.map, "missing"));

    EXPECT_TRUE(hasAttribute(a.map, "empty"));
    ASSERT_NE(attributeText(a.map, "empty"), nullptr);
    EXPECT_STREQ(attributeText(a.map, "empty"), "");
    EXPECT_STREQ(attributeText(a.map, "name"), "mist");
    // Names are matched exactly, case included.
    EXPECT_FALSE(hasAttribute(a.map, "Name"));
}

TEST(Attributes, BooleanRules) {
    // value null: the attribute is absent.
    struct Case {
        const char* value;
        bool fallback;
        bool unlessFalse;   // attributeUnlessFalse
        bool exactlyTrue;   // attributeExactlyTrue
        bool afterClearIf;  // clearIfFalse on a flag holding the fallback
    };
    const Case cases[] = {
        {nullptr, false, false, false, false}, {nullptr, true, true, true, true},
        {"true", false, true, true, false},    {"true", true, true, true, true},
        {"false", true, false, false, false},  {"false", false, false, false, false},
        {"", false, true, false, false},       {"1", false, true, false, false},
        {"0", true, true, false, true},        {"TRUE", false, true, false, false},
        {"False", true, true, false, true},    {"false ", true, true, false, true},
    };
    for (const Case& c : cases) {
        Attributes a({});
        if (c.value)
            a.map.put("flag", new String(c.value));
        const char* label = c.value ? c.value : "(absent)";
        EXPECT_EQ(attributeUnlessFalse(a.map, "flag", c.fallback), c.unlessFalse)
            << label << " fallback " << c.fallback;
        EXPECT_EQ(attributeExactlyTrue(a.map, "flag", c.fallback), c.exactlyTrue)
            << label << " fallback " << c.fallback;
        bool flag = c.fallback;
        clearIfFalse(a.map, "flag", flag);
        EXPECT_EQ(flag, c.afterClearIf) << label << " fallback " << c.fallback;
    }
    // Without a fallback an absent attribute is not exactly true.
    Attributes none({});
    EXPECT_FALSE(attributeExactlyTrue(none.map, "flag"));
}

TEST(Attributes, Integers) {
    struct Case {
        const char* value;  // null: absent
        int expected;       // with the fallback 128
    };
    const Case cases[] = {
        {nullptr, 128},
        {"", 128},
        {"abc", 128},
        {"-", 128},
        {"64", 64},
        {"-1", -1},
        {"+7", 7},
        {"  12", 12},
        {"12abc", 12},
        {"3.9", 3},
        {"0", 0},
        {"0x10", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        Attributes a({});
        if (c.value)
            a.map.put("volume", new String(c.value));
        EXPECT_EQ(attributeInt(a.map, "volume", 128), c.expected)
            << (c.value ? c.value : "(absent)");
    }
}

TEST(Attributes, Floats) {
    struct Case {
        const char* value;  // null: absent
        float expected;     // with the fallback 1.5
    };
    const Case cases[] = {
        {nullptr, 1.5f}, {"", 1.5f},     {"x", 1.5f},    {"0.25", 0.25f}, {"-2", -2.0f},
        {" 3e1", 30.0f}, {"0.5s", 0.5f}, {".75", 0.75f}, {"0", 0.0f},
    };
    for (const Case& c : cases) {
        Attributes a({});
        if (c.value)
            a.map.put("pitch", new String(c.value));
        EXPECT_FLOAT_EQ(attributeFloat(a.map, "pitch", 1.5f), c.expected)
            << (c.value ? c.value : "(absent)");
    }
}

}  // namespace
