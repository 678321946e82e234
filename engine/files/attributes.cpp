/*
 * Turns the text attributes of a map into numbers, points, words and flags. Numeric readers all
 * pass through readNumbers, which parses the text and notes a fault when it is refused; the public
 * functions then give a fallback, false or a count of 0. An absent attribute is no fault and is
 * not noted.
 */
#include "engine/files/attributes.h"

#include "engine/files/content_faults.h"

// The cast needs a map whose values are Strings; null means the attribute is absent.
const String* attribute(const StringMap& attributes, const char* name) {
    return static_cast<const String*>(attributes.getEntry(name));
}

const char* attributeText(const StringMap& attributes, const char* name) {
    const String* value = attribute(attributes, name);
    // Null stands for absent only: a value without a buffer comes back as "".
    return value ? value->c_str() : nullptr;
}

bool hasAttribute(const StringMap& attributes, const char* name) {
    return attribute(attributes, name) != nullptr;
}

namespace {

// The numbers of the attribute into out: their count, 0 when it is absent,
// -1 (the fault noted) when its text is refused.
int readNumbers(const StringMap& attributes, const char* name, Quantity quantity, bool whole,
                double* out, int most) {
    const char* text = attributeText(attributes, name);
    if (!text)
        return 0;
    const int count = readFileNumbers(text, quantity, whole, out, most);
    // Noted here once for all callers, which then need only look at the count.
    if (count < 0)
        noteFileNumberFault(name, text, quantity, whole);
    return count;
}

// Both coordinates or none: a text of one number is refused too.
template <typename Point>
bool readPoint(const StringMap& attributes, const char* name, Quantity quantity, bool whole,
               Point& out) {
    double xy[2];
    const int count = readNumbers(attributes, name, quantity, whole, xy, 2);
    // A single number passed readNumbers without a fault, so it is noted here. A count of -1 has
    // been noted already.
    if (count == 1)
        noteFileNumberFault(name, attributeText(attributes, name), quantity, whole);
    if (count != 2)
        return false;
    // Written only once both numbers are there, so the caller's values survive a false return. The
    // casts let one body serve float and int points.
    out.x = static_cast<decltype(out.x)>(xy[0]);
    out.y = static_cast<decltype(out.y)>(xy[1]);
    return true;
}

template <typename Number>
int readList(const StringMap& attributes, const char* name, Quantity quantity, bool whole,
             Number* out, int most) {
    double values[8];
    // The local array limits a list to 8 numbers, even if the caller has room for more.
    const int count = readNumbers(attributes, name, quantity, whole, values, most < 8 ? most : 8);
    // A count of -1 skips the loop, so refused text leaves the caller's array untouched.
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<Number>(values[i]);
    // Callers see refused text as 0 numbers, the same as an absent attribute.
    return count < 0 ? 0 : count;
}

}  // namespace

int attributeInt(const StringMap& attributes, const char* name, Quantity quantity, int fallback) {
    double value = 0;
    // Absent and refused text both end in the fallback; only the refused one is noted.
    if (readNumbers(attributes, name, quantity, true, &value, 1) != 1)
        return fallback;
    return static_cast<int>(value);
}

float attributeFloat(const StringMap& attributes, const char* name, Quantity quantity,
                     float fallback) {
    double value = 0;
    if (readNumbers(attributes, name, quantity, false, &value, 1) != 1)
        return fallback;
    return static_cast<float>(value);
}

bool attributePoint(const StringMap& attributes, const char* name, Quantity quantity, Vec2& out) {
    return readPoint(attributes, name, quantity, false, out);
}

bool attributePoint(const StringMap& attributes, const char* name, Quantity quantity,
                    IntPoint& out) {
    return readPoint(attributes, name, quantity, true, out);
}

// Returns how many numbers were stored; elements from that index on keep what the caller put
// there.
int attributeInts(const StringMap& attributes, const char* name, Quantity quantity, int* out,
                  int most) {
    return readList(attributes, name, quantity, true, out, most);
}

int attributeFloats(const StringMap& attributes, const char* name, Quantity quantity, float* out,
                    int most) {
    return readList(attributes, name, quantity, false, out, most);
}

// Returns the index of the matching word: with the words "left" and "right", the text "right"
// gives 1. Case counts.
int attributeWord(const StringMap& attributes, const char* name, const char* const* words,
                  int count, int fallback) {
    const String* value = attribute(attributes, name);
    if (!value)
        return fallback;
    for (int i = 0; i < count; ++i)
        if (value->equals(words[i]))
            return i;
    // Reached only when the attribute is present but matches no word, so a misspelling is noted
    // before the fallback hides it.
    noteUnknownWord(name, value->c_str(), listedWords(words, count));
    return fallback;
}

bool attributeUnlessFalse(const StringMap& attributes, const char* name, bool fallback) {
    const String* value = attribute(attributes, name);
    // Everything present except the exact text "false" counts as true, including "0", "False" and
    // the empty text.
    return value ? !value->equals("false") : fallback;
}

bool attributeExactlyTrue(const StringMap& attributes, const char* name, bool fallback) {
    const String* value = attribute(attributes, name);
    // The stricter counterpart: "1" and "True" give false, and the fallback serves only an absent
    // attribute.
    return value ? value->equals("true") : fallback;
}

// Can only switch the flag off. An absent attribute or other text, "true" included, leaves it as
// the caller set it.
void clearIfFalse(const StringMap& attributes, const char* name, bool& flag) {
    const String* value = attribute(attributes, name);
    if (value && value->equals("false"))
        flag = false;
}
