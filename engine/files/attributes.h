#pragma once
// Reading the attributes of a configuration element: one set of helpers for
// every definition file (surfaces, sprites, sounds, spouts, obstacles,
// entities, levels).

#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/core/vec2.h"

// The attribute's value, or null when the element does not have it.
const String* attribute(const StringMap& attributes, const char* name);
// The same as text ("" when empty), or null.
const char* attributeText(const StringMap& attributes, const char* name);
// True when the element has the attribute, whatever its text.
bool hasAttribute(const StringMap& attributes, const char* name);

// Numbers read as C's "%d" and "%f" read them into a variable holding the
// fallback: the number at the start of the text; the fallback when the
// attribute is absent or its text does not start with a number.
int attributeInt(const StringMap& attributes, const char* name, int fallback = 0);
float attributeFloat(const StringMap& attributes, const char* name, float fallback = 0.0f);
// A point "x,y" of two floats into out; true when both numbers were read.
// Otherwise (absent, or not two numbers) out keeps its value.
bool attributePoint(const StringMap& attributes, const char* name, Vec2& out);

// The three boolean rules the files use:
// on unless the value is exactly "false" (absent: fallback);
bool attributeUnlessFalse(const StringMap& attributes, const char* name, bool fallback);
// on only when the value is exactly "true" (absent: fallback);
bool attributeExactlyTrue(const StringMap& attributes, const char* name, bool fallback = false);
// a flag that only an exact "false" clears: any other value leaves it as it is.
void clearIfFalse(const StringMap& attributes, const char* name, bool& flag);
