/*
 * These tests pin the behaviour of the engine's small core types: text, pointer storage, maps,
 * tokens, numbers, random draws, points and binary reads. Each test builds its own objects, and
 * many run a table of cases in a loop, with the failing row named by a trace or a streamed label.
 * Where a later step would read through a null pointer or past the end, an ASSERT stops the test
 * first. The random generator is state shared between calls, so the tests that compare sequences
 * seed it before drawing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/binary_stream.h"
#include "engine/core/int_text.h"
#include "engine/core/ptr_vector.h"
#include "engine/core/random.h"
#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/core/tokenizer.h"
#include "engine/core/vec2.h"
#include "platform/random.h"

// Null text and empty text are two states. A String with no buffer is not equal to "", yet it does
// start with "", since an empty prefix asks for no characters. A null prefix matches nothing.
TEST(String, NoBufferIsNotTheEmptyText) {
    String never;
    EXPECT_EQ(never.text(), nullptr);
    EXPECT_FALSE(never.equals(""));
    EXPECT_TRUE(never.startsWith(""));
    EXPECT_FALSE(never.startsWith(nullptr));
    String empty("");
    EXPECT_NE(empty.text(), nullptr);
    EXPECT_TRUE(empty.equals(""));
    EXPECT_FALSE(empty.equalsString(never));
}

TEST(String, ReadsOutsideTheTextGiveZeroAndNull) {
    String s("abc");
    // Index 3 is where the terminator of "abc" sits. It counts as outside the text, so pointerAt
    // gives null there and not a pointer to the terminator.
    EXPECT_EQ(s.charAt(3), 0);
    EXPECT_EQ(s.pointerAt(3), nullptr);
    EXPECT_EQ(s.charAt(-1), 0);
    EXPECT_EQ(*s.pointerAt(2), 'c');
    EXPECT_EQ(s.indexOf('b'), 1);
    EXPECT_EQ(s.indexOf('z'), -1);
}

TEST(String, AppendCharThenText) {
    String s;
    s.appendChar('a');
    s.appendChar('b');
    s.append("cdef");
    EXPECT_STREQ(s.text(), "abcdef");
    EXPECT_EQ(s.length(), 6);
}

TEST(String, InsertCharInsideAndPastTheEnd) {
    String s("ac");
    s.insertChar(1, 'b');
    EXPECT_STREQ(s.text(), "abc");
    // An index equal to the length is a plain append: 'd' at 3 in "abc" lands just before the
    // terminator.
    s.insertChar(3, 'd');
    EXPECT_STREQ(s.text(), "abcd");
    s.insertChar(100, 'e');  // appends instead of writing out of bounds
    EXPECT_STREQ(s.text(), "abcde");
    s.insertChar(0, '_');
    EXPECT_STREQ(s.text(), "_abcde");
}

// Here the source is the String's own buffer. Code that freed or replaced the buffer before
// copying would read released memory, and appendString must fix the source length before the text
// starts to grow, or it would chase its own end.
TEST(String, AssignFromItselfAndBytes) {
    String s("hello");
    s.assign(s.text());
    EXPECT_STREQ(s.text(), "hello");
    s.assignString(s);
    EXPECT_STREQ(s.text(), "hello");
    s.appendString(s);
    EXPECT_STREQ(s.text(), "hellohello");
    s.assignBytes("xyzw", 2);
    EXPECT_STREQ(s.text(), "xy");
    EXPECT_EQ(s.length(), 2);
    // Shortening has to move the terminator as well as the count: "xy" cut to 1 must read as "x".
    s.setLength(1);
    EXPECT_STREQ(s.text(), "x");
}

TEST(String, EveryWayOfStoringTheEmptyTextMakesABuffer) {
    // Only a String that never held text compares unequal to "".
    struct Case {
        const char* how;
        // The lambdas capture nothing, so they convert to this plain function pointer and fit in
        // the table.
        void (*store)(String&);
    } cases[] = {
        {"append", [](String& s) { s.append(""); }},
        {"assign", [](String& s) { s.assign(""); }},
        {"assignBytes", [](String& s) { s.assignBytes("x", 0); }},
        {"setLength", [](String& s) { s.setLength(0); }},
        {"from text", [](String& s) { s = String(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        String s;
        c.store(s);
        ASSERT_NE(s.text(), nullptr);
        EXPECT_EQ(s.length(), 0);
        EXPECT_TRUE(s.equals(""));
    }
    String none;
    // Appending null stores nothing, unlike appending "", so the String stays without a buffer.
    none.append(nullptr);
    EXPECT_EQ(none.text(), nullptr);
}

// The source lies inside the buffer being overwritten. For "hello" from 1, bytes 1 to 4 move to 0
// to 3, which overlap, so the copy needs memmove semantics. For "abcdef" from 2, the two ranges
// are apart, but the new terminator goes to index 2, on top of the source's 'c', so it must be
// written after the copy.
TEST(String, AssignBytesFromInsideItself) {
    struct Case {
        const char* text;
        int from, count;
        const char* result;
    } cases[] = {
        {"hello", 1, 4, "ello"},  // overlapping move to the front
        {"hello world", 6, 5, "world"},
        {"abcdef", 2, 2, "cd"},
        {"abc", 1, 1, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        String s(c.text);
        s.assignBytes(s.text() + c.from, c.count);
        EXPECT_STREQ(s.text(), c.result);
        EXPECT_EQ(s.length(), c.count);
    }
    // The own buffer itself as the source leaves the text as it was.
    String s("abc");
    s.assignBytes(s.text(), 2);
    EXPECT_STREQ(s.text(), "abc");
}

TEST(String, StartsAndEndsWith) {
    String s("config/surfaces.xml");
    EXPECT_TRUE(s.startsWith("config/"));
    EXPECT_TRUE(s.endsWith(".xml"));
    // The suffix is longer than the text. The lengths have to be compared first, or the start of
    // the comparison would fall before the buffer.
    EXPECT_FALSE(s.endsWith("config/surfaces.xml.bak"));
    EXPECT_FALSE(s.endsWith(nullptr));
    // The caller owns the copy and must free it with delete[].
    char* copy = s.duplicate();
    EXPECT_STREQ(copy, "config/surfaces.xml");
    delete[] copy;
    // A String without a buffer still gives an allocated empty text, so a caller can read and free
    // the result without a null check.
    char* none = String().duplicate();
    EXPECT_STREQ(none, "");
    delete[] none;
}

// This set is narrower than std::isspace, which also accepts vertical tab and form feed. The
// terminator is not a space either, so a loop that skips spaces stops at the end of the text.
TEST(String, SpacesAreTheFourAsciiOnes) {
    for (char c : {'\t', '\n', '\r', ' '})
        EXPECT_TRUE(isSpace(c));
    for (char c : {'\v', '\f', 'a', '\0'})
        EXPECT_FALSE(isSpace(c));
}

TEST(PtrVector, RemovesByMovingOrSwappingTheLast) {
    PtrVector v;
    int a = 1, b = 2, c = 3;
    v.push(&a);
    v.push(&b);
    v.push(&c);
    // [a, b, c] becomes [c, b]: the last entry fills the gap, so order is lost. The removeAt(0)
    // further down closes the gap by shifting and leaves [b].
    EXPECT_EQ(v.removeSwap(0), &a);
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v.at(0), &c);
    EXPECT_EQ(v.at(1), &b);
    EXPECT_EQ(v.removeAt(5), nullptr);
    EXPECT_EQ(v.removeAt(0), &c);
    EXPECT_EQ(v.back(), &b);
    // One entry is left, so index 1 is out of range and reads as null, whatever the storage there
    // still holds.
    EXPECT_EQ(v.at(1), nullptr);
    v.clear();
    EXPECT_EQ(v.size(), 0);
    v.release();
    EXPECT_EQ(v.size(), 0);
    // Released storage grows again.
    v.push(&a);
    EXPECT_EQ(v.back(), &a);
    v.release();
}

TEST(PtrVector, RemovesTheFirstEqualEntryBySwapping) {
    PtrVector v;
    int a = 1, b = 2, c = 3;
    v.push(&a);
    v.push(&b);
    v.push(&a);
    v.push(&c);
    // [a, b, a, c] becomes [c, b, a].
    EXPECT_TRUE(v.removeFirstSwap(&a));
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v.at(0), &c);  // the last moved into its place
    EXPECT_EQ(v.at(2), &a);  // the later equal entry stays
    EXPECT_FALSE(v.removeFirstSwap(nullptr));
    EXPECT_EQ(v.size(), 3);
    v.release();
}

namespace {
// Records the values handed over for deletion and frees nothing. That lets the tests store
// addresses of local ints, which must not reach delete.
struct CountingMap : StringMap {
    std::vector<void*> deleted;
    void deleteValue(void* value) override { deleted.push_back(value); }
};
}  // namespace

TEST(StringMap, ReplacingHandsTheOldValueToTheDeleterOnce) {
    CountingMap m;
    int one = 1, two = 2;
    EXPECT_FALSE(m.set(nullptr, &one));
    EXPECT_TRUE(m.set("key", &one));
    // If setting the same pointer again deleted the old value, the map would be left holding a
    // deleted one.
    EXPECT_TRUE(m.set("key", &one));  // the very same value is kept
    EXPECT_TRUE(m.deleted.empty());
    EXPECT_TRUE(m.set("key", &two));
    ASSERT_EQ(m.deleted.size(), 1u);
    EXPECT_EQ(m.deleted[0], &one);
    EXPECT_EQ(m.get("key"), &two);
    EXPECT_EQ(m.get("Key"), nullptr);  // keys are case-sensitive
    EXPECT_EQ(m.get(nullptr), nullptr);
    m.clear();
    // Clearing hands over the value still stored, &two, after &one went at the replacement.
    EXPECT_EQ(m.deleted.size(), 2u);
    EXPECT_EQ(m.get("key"), nullptr);
}

// "Aa" gives 65*31 + 97 = 2112 and "BB" gives 66*31 + 66 = 2112, so both fall in bucket 2112 % 101
// = 92. The map must therefore compare whole keys within a bucket, or one entry would replace the
// other.
TEST(StringMap, HashUsesSignedBytesAndCollidingKeysStayApart) {
    // h = h*31 + signed byte: "Aa" and "BB" share a hash.
    EXPECT_EQ(StringMap::bucketOf("Aa"), StringMap::bucketOf("BB"));
    // GBK bytes are negative when signed: 0xC4 0xE3 ("你").
    int32_t h = static_cast<int8_t>(0xC4) * 31 + static_cast<int8_t>(0xE3);
    // The cast to unsigned comes before the remainder and gives bucket 98. A signed -1889 % 101
    // would be -71, no usable index.
    EXPECT_EQ(StringMap::bucketOf("\xC4\xE3"), static_cast<uint32_t>(h) % 101);
    CountingMap m;
    int a = 1, b = 2, c = 3;
    m.set("Aa", &a);
    m.set("BB", &b);
    m.set("\xC4\xE3", &c);
    EXPECT_EQ(m.get("Aa"), &a);
    EXPECT_EQ(m.get("BB"), &b);
    EXPECT_EQ(m.get("\xC4\xE3"), &c);
}

TEST(StringMap, TypedMapDeletesItsValues) {
    TypedMap<String> m;  // leak checking in the sanitizer build proves the deletes
    m.put("a", new String("x"));
    // Replacing "x" must delete it here, and clear() must delete "y".
    m.put("a", new String("y"));
    EXPECT_STREQ(m.find("a")->text(), "y");
    m.clear();
}

TEST(Tokenizer, SkipsEmptyFields) {
    Tokenizer t(",,a,,b,", ',');
    std::vector<std::string> got;
    // After "b" just a delimiter is left, and hasMoreTokens must already say no, or the loop would
    // collect an empty token.
    while (t.hasMoreTokens()) {
        char* tok = t.nextToken();
        got.push_back(tok);
        delete[] tok;
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    // Past the last token the result is still an allocated empty text, which the caller has to
    // free like the others.
    char* end = t.nextToken();
    EXPECT_STREQ(end, "");
    delete[] end;
}

// The sign does not count as a digit: -123456 is "-123,456", with no comma after the minus.
// INT_MIN is in the table because its magnitude does not fit in an int, so negating the value
// before taking digits would overflow.
TEST(IntText, Grouping) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {-123, "-123"},
                 {-1234, "-1,234"},
                 {1234567, "1,234,567"},
                 {-123456, "-123,456"},
                 {INT_MIN, "-2,147,483,648"},
                 {INT_MAX, "2,147,483,647"}};
    for (const Case& c : cases) {
        String out;
        IntText(c.value).toGroupedText(out);
        EXPECT_STREQ(out.text(), c.text) << c.value;
    }
    String plain;
    IntText(-42).toText(plain);
    EXPECT_STREQ(plain.text(), "-42");
    EXPECT_EQ(parseInt("12abc"), 12);
    EXPECT_EQ(parseInt("abc"), 0);
    EXPECT_EQ(parseInt(nullptr), 0);
}

TEST(Random, RangesAndDegenerateCases) {
    EXPECT_EQ(randomInt(3, 3), 3);
    // A reversed range gives 0, even though 0 lies outside 1 to 5.
    EXPECT_EQ(randomInt(5, 1), 0);
    EXPECT_EQ(randomFloat(1, 0), 0);
    EXPECT_EQ(randomFloat(2, 2), 2);
    // A fixed seed makes the 2000 draws the same on each run, so the check that both ends turn up
    // cannot fail by chance. Both ends belong to the range.
    seedRandom(12345);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int r = randomInt(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
        sawLow |= r == 0;
        sawHigh |= r == 3;
        float f = randomFloat(-1, 1);
        ASSERT_GE(f, -1);
        ASSERT_LE(f, 1);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    seedRandom(7);
    int first = randomInt(0, 32767);
    seedRandom(7);
    EXPECT_EQ(randomInt(0, 32767), first);  // seeded sequences repeat
}

TEST(Random, FirstValuesFromAFixedSeedArePinned) {
    // Replays start from a saved seed and must draw the same numbers on every
    // machine and build. The generator is the linear congruential one of the
    // C standard's sample rand(): state = state * 1103515245 + 12345 (mod
    // 2^32), giving bits 16..30 of the new state. The values were worked out
    // from that definition alone; seed 1 gives the well-known 16838, 5758...
    struct Case {
        uint32_t seed;
        int raw[5];   // platform::nextRandom
        int dice[5];  // randomInt(1, 6) on the same seed: 1 + raw % 6
    } cases[] = {
        {1, {16838, 5758, 10113, 17515, 31051}, {3, 5, 4, 2, 2}},
        {0, {0, 21468, 9988, 22117, 3498}, {1, 1, 5, 2, 1}},
        {2026, {2920, 11958, 2587, 5582, 22544}, {5, 1, 2, 3, 3}},
        {0xFFFFFFFFu, {15929, 4409, 9862, 26718, 8713}, {6, 6, 5, 1, 2}},
    };
    // Each draw advances the state, so every pass starts by seeding again. The first pass reads
    // the platform generator and the others go through the engine functions, which must use up one
    // raw value per draw. Seed 0 shows the chain: the new state is 12345, its bits from 16 up are
    // 0, so raw is 0 and the die shows 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        platform::seedRandom(c.seed);
        for (int value : c.raw)
            EXPECT_EQ(platform::nextRandom(), value);
        seedRandom(c.seed);
        // 0 to 32767 is the full range of a raw value, so each comes through unchanged.
        for (int value : c.raw)
            EXPECT_EQ(randomInt(0, 32767), value);
        seedRandom(c.seed);
        for (int value : c.dice)
            EXPECT_EQ(randomInt(1, 6), value);
        seedRandom(c.seed);
        // Scaling in float may round, hence the comparison with a small tolerance.
        for (int value : c.raw)
            EXPECT_FLOAT_EQ(randomFloat(0, 32767), static_cast<float>(value));
    }
}

// Down means towards minus infinity, not towards zero: 2.5 gives 2 but -2.5 gives -3. The rows
// agree with ceil(x - 0.5); for 2.51 that is ceil(2.01) = 3.
TEST(RoundHalfDown, ExactHalvesGoDown) {
    struct Case {
        float x;
        int r;
    } cases[] = {{2.5f, 2}, {2.51f, 3}, {-2.5f, -3}, {-2.4f, -2}, {0.5f, 0}, {1.5f, 1}, {3.0f, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(roundHalfDown(c.x), c.r) << c.x;
    EXPECT_EQ(safeDivide(1, 0), 0);
    EXPECT_EQ(safeDivide(1, 4), 0.25f);
    EXPECT_EQ(safeSqrt(0), 0);
    EXPECT_EQ(safeSqrt(9), 3);
}

// A quarter turn maps (x, y) to (y, -x). 450 degrees is a full turn plus one quarter, so (1, 2)
// becomes (2, -1); 45 is no whole quarter and changes nothing; 270 is three quarters and takes
// (-2, 1) to (-1, -2).
TEST(Vec2, Geometry) {
    Vec2 v(1, 2);
    v.rotateQuarterTurns(450);
    EXPECT_TRUE(v.equals(Vec2(2, -1)));
    v.rotateQuarterTurns(45);
    EXPECT_TRUE(v.equals(Vec2(2, -1)));
    v.rotateQuarterTurns(180);
    EXPECT_TRUE(v.equals(Vec2(-2, 1)));
    v.rotateQuarterTurns(270);
    EXPECT_TRUE(v.equals(Vec2(-1, -2)));

    Vec2 m(1, 1);
    // The argument is the direction of the mirror line through the origin: along the x axis, y
    // changes sign. With a zero direction, the reflection 2(v·n)n - v loses its first term, so the
    // point is negated.
    m.mirrorAbout(Vec2(1, 0));
    EXPECT_NEAR(m.x, 1, 1e-6);
    EXPECT_NEAR(m.y, -1, 1e-6);
    Vec2 r(3, 4);
    r.mirrorAbout(Vec2(0, 0));
    EXPECT_NEAR(r.x, -3, 1e-6);
    EXPECT_NEAR(r.y, -4, 1e-6);

    Vec2 z;
    // A zero vector has no direction and must stay zero; dividing by its length would give NaN.
    z.normalize();
    EXPECT_TRUE(z.equals(Vec2(0, 0)));
    EXPECT_EQ(Vec2(3, 4).length(), 5);

    Vec2 turn(1, 0);
    turn.rotateDegrees(90);  // clockwise with y up
    EXPECT_NEAR(turn.x, 0, 1e-6);
    EXPECT_NEAR(turn.y, -1, 1e-6);

    Vec2 nan(std::nanf(""), 0);
    // NaN differs from itself, so equals may not take a shortcut when both sides are the same
    // object.
    EXPECT_FALSE(nan.equals(nan));
}

TEST(Vec2, TextRoundTrip) {
    Vec2 p;
    EXPECT_TRUE(p.parse(String("12.5,-3")));
    EXPECT_EQ(p.x, 12.5f);
    EXPECT_EQ(p.y, -3.0f);
    String out;
    p.toText(out);
    // Text holds two decimals, so a round trip keeps no more than hundredths.
    EXPECT_STREQ(out.text(), "12.50,-3.00");
    IntPoint ip;
    EXPECT_TRUE(ip.parse(String("640,480")));
    EXPECT_EQ(ip.x, 640);
    EXPECT_EQ(ip.y, 480);
    EXPECT_FALSE(ip.parse(String()));
}

TEST(BinaryStream, ReadsLittleEndianAndRefusesPastTheEnd) {
    const uint8_t block[] = {0x01, 0x00, 0x00, 0x00,            // int 1
                             0x02, 0x00, 0x00, 0x00, 'h', 'i',  // string "hi"
                             0x7f,                              // byte
                             0x10, 0x00, 0x00, 0x00};           // string claiming 16 bytes
    BinaryStream in(block, sizeof block);
    int32_t i = 0;
    ASSERT_TRUE(in.readInt(i));
    EXPECT_EQ(i, 1);
    String s;
    ASSERT_TRUE(in.readString(s));
    EXPECT_STREQ(s.text(), "hi");
    uint8_t b = 0;
    ASSERT_TRUE(in.readByte(b));
    EXPECT_EQ(b, 0x7f);
    // The offset is 11 here, with just the 4 length bytes left. The refused read has already
    // looked at them, so it must step back to 11 and leave the earlier "hi" in s.
    size_t at = in.offset();
    EXPECT_FALSE(in.readString(s));
    EXPECT_EQ(in.offset(), at);
    EXPECT_STREQ(s.text(), "hi");
    Vec2 v;
    EXPECT_FALSE(in.readVec2(v));
}
