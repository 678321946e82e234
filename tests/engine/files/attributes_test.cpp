// The attribute helpers every definition reader shares: absent against
// present, the three boolean rules, and numbers read as the quantity they
// stand for.
#include <gtest/gtest.h>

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

// Numbers are read as what they stand for: a text that is not a plain
// decimal number of the quantity's range gives the fallback, and is noted as
// the file's fault (an absent attribute is no fault).
TEST(Attributes, Integers) {
    struct Case {
        const char* value;  // null: absent
        int expected;       // with the fallback 128, read as a volume (0 to 255)
        bool refused;
    };
    const Case cases[] = {
        {nullptr, 128, false}, {"", 128, true},    {"abc", 128, true},  {"-", 128, true},
        {"64", 64, false},     {"0", 0, false},    {"255", 255, false}, {"+7", 7, false},
        {"  12 ", 12, false},  {"-1", 128, true},  {"256", 128, true},  {"12abc", 128, true},
        {"3.9", 128, true},    {"1e2", 128, true}, {"0x10", 128, true}, {"99999999999", 128, true},
        {"nan", 128, true},    {"7,8", 128, true},
    };
    for (const Case& c : cases) {
        Attributes a({});
        if (c.value)
            a.map.put("volume", new String(c.value));
        forgetFileNumberFaults();
        EXPECT_EQ(attributeInt(a.map, "volume", Quantity::kVolume, 128), c.expected)
            << (c.value ? c.value : "(absent)");
        FileNumberFault fault;
        EXPECT_EQ(firstFileNumberFault(&fault), c.refused) << (c.value ? c.value : "(absent)");
        if (c.refused) {
            EXPECT_EQ(fault.attribute, "volume");
            EXPECT_EQ(fault.value, c.value);
        }
    }
    forgetFileNumberFaults();
}

TEST(Attributes, FloatsAndPoints) {
    struct Case {
        const char* value;  // null: absent
        float expected;     // with the fallback 1.5, read as a duration (0 to 3600 s)
        bool refused;
    };
    const Case cases[] = {
        {nullptr, 1.5f, false}, {"", 1.5f, true},         {"x", 1.5f, true},
        {"0.25", 0.25f, false}, {" 3e1", 30.0f, false},   {".75", 0.75f, false},
        {"0", 0.0f, false},     {"3600", 3600.0f, false}, {"-2", 1.5f, true},
        {"0.5s", 1.5f, true},   {"-1e9", 1.5f, true},     {"nan", 1.5f, true},
        {"inf", 1.5f, true},    {"1e300", 1.5f, true},    {"3600.5", 1.5f, true},
    };
    for (const Case& c : cases) {
        Attributes a({});
        if (c.value)
            a.map.put("duration", new String(c.value));
        forgetFileNumberFaults();
        EXPECT_FLOAT_EQ(attributeFloat(a.map, "duration", Quantity::kSeconds, 1.5f), c.expected)
            << (c.value ? c.value : "(absent)");
        EXPECT_EQ(firstFileNumberFault(nullptr), c.refused) << (c.value ? c.value : "(absent)");
    }

    // A point takes both numbers or keeps its value: one number, three, or
    // one out of the field are refused as a whole.
    struct PointCase {
        const char* value;
        bool read;
        float x, y;  // the point after reading into (7, 8)
    };
    const PointCase points[] = {
        {"3,-4", true, 3, -4},  {" 3 , -4 ", true, 3, -4}, {"30,-30", true, 30, -30},
        {"3", false, 7, 8},     {"3,4,5", false, 7, 8},    {"abc", false, 7, 8},
        {"3,", false, 7, 8},    {",4", false, 7, 8},       {"-1e9,0", false, 7, 8},
        {"0,nan", false, 7, 8}, {"30.5,0", false, 7, 8},   {"1;2", false, 7, 8},
    };
    for (const PointCase& c : points) {
        Attributes a({{"origin", c.value}});
        forgetFileNumberFaults();
        Vec2 point(7.0f, 8.0f);
        EXPECT_EQ(attributePoint(a.map, "origin", Quantity::kFieldPoint, point), c.read) << c.value;
        EXPECT_EQ(firstFileNumberFault(nullptr), !c.read) << c.value;
        EXPECT_EQ(point.x, c.x) << c.value;
        EXPECT_EQ(point.y, c.y) << c.value;
    }
    forgetFileNumberFaults();
}

}  // namespace
