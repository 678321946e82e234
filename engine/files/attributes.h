#pragma once
// Reading the attributes of a configuration element: one set of helpers for
// every definition file (surfaces, sprites, sounds, spouts, obstacles,
// entities, levels).

#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/core/vec2.h"
#include "engine/files/file_numbers.h"

// The attribute's value, or null when the element does not have it.
const String* attribute(const StringMap& attributes, const char* name);
// The same as text ("" when empty), or null.
const char* attributeText(const StringMap& attributes, const char* name);
// True when the element has the attribute, whatever its text.
bool hasAttribute(const StringMap& attributes, const char* name);

// Numbers, each read as the quantity it stands for: the fallback when the
// attribute is absent; when its text is not a plain decimal number (an int
// for attributeInt) within the quantity's range, also the fallback, and the
// value is noted as the file's fault (file_numbers.h).
int attributeInt(const StringMap& attributes, const char* name, Quantity quantity,
                 int fallback = 0);
float attributeFloat(const StringMap& attributes, const char* name, Quantity quantity,
                     float fallback = 0.0f);
// A point "x,y" of two such numbers into out; true when both were read.
// Otherwise (absent, or refused as above) out keeps its value.
bool attributePoint(const StringMap& attributes, const char* name, Quantity quantity, Vec2& out);
bool attributePoint(const StringMap& attributes, const char* name, Quantity quantity,
                    IntPoint& out);
// Up to `most` (at most 8) numbers "a,b,..." into out; gives how many were
// read, 0 when absent or refused (out then keeps its values).
int attributeInts(const StringMap& attributes, const char* name, Quantity quantity, int* out,
                  int most);
int attributeFloats(const StringMap& attributes, const char* name, Quantity quantity, float* out,
                    int most);

// A word from a closed set: the index of the one the attribute holds
// (exactly, case-sensitive); the fallback when it is absent; a word none of
// them is, the fallback too, and the word is noted as the file's fault
// (content_faults.h) with the words allowed.
int attributeWord(const StringMap& attributes, const char* name, const char* const* words,
                  int count, int fallback);
template <int N>
int attributeWord(const StringMap& attributes, const char* name, const char* const (&words)[N],
                  int fallback) {
    return attributeWord(attributes, name, words, N, fallback);
}

// The three boolean rules the files use:
// on unless the value is exactly "false" (absent: fallback);
bool attributeUnlessFalse(const StringMap& attributes, const char* name, bool fallback);
// on only when the value is exactly "true" (absent: fallback);
bool attributeExactlyTrue(const StringMap& attributes, const char* name, bool fallback = false);
// a flag that only an exact "false" clears: any other value leaves it as it is.
void clearIfFalse(const StringMap& attributes, const char* name, bool& flag);
