#pragma once
// Reading the attributes of a configuration element: one set of helpers for
// every definition file (surfaces, sprites, sounds, spouts, obstacles,
// entities, levels).

#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/core/vec2.h"

// The attribute's value, or null when the element does not have it.
const String* attribute(StringMap& attributes, const char* name);
// The same as text, or null.
const char* attributeText(StringMap& attributes, const char* name);
// True when the element has the attribute.
bool hasAttribute(StringMap& attributes, const char* name);

// Numbers as the configuration files write them (leading digits, like atoi
// and strtof); fallback when the attribute is absent.
int attributeInt(StringMap& attributes, const char* name, int fallback = 0);
float attributeFloat(StringMap& attributes, const char* name, float fallback = 0.0f);
// A point "x,y" of two floats into out; true when both numbers were read.
// Otherwise (absent, or not two numbers) out keeps its value.
bool attributePoint(StringMap& attributes, const char* name, Vec2& out);

// The three boolean rules the files use:
// on unless the value is exactly "false" (absent: fallback);
bool attributeUnlessFalse(StringMap& attributes, const char* name, bool fallback);
// on only when the value is exactly "true" (absent: false);
bool attributeExactlyTrue(StringMap& attributes, const char* name);
// a flag that only an exact "false" clears: any other value leaves it as it is.
void clearIfFalse(StringMap& attributes, const char* name, bool& flag);
