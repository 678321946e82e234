#include "engine/files/attributes.h"

#include <cstdlib>

#include "engine/core/int_text.h"

const String* attribute(StringMap& attributes, const char* name) {
    return static_cast<const String*>(attributes.getEntry(name));
}

const char* attributeText(StringMap& attributes, const char* name) {
    const String* value = attribute(attributes, name);
    return value ? value->c_str() : nullptr;
}

bool hasAttribute(StringMap& attributes, const char* name) {
    return attribute(attributes, name) != nullptr;
}

int attributeInt(StringMap& attributes, const char* name, int fallback) {
    const char* text = attributeText(attributes, name);
    return text ? parseInt(text) : fallback;
}

float attributeFloat(StringMap& attributes, const char* name, float fallback) {
    const char* text = attributeText(attributes, name);
    return text ? std::strtof(text, nullptr) : fallback;
}

bool attributePoint(StringMap& attributes, const char* name, Vec2& out) {
    const String* value = attribute(attributes, name);
    Vec2 point;
    if (!value || !point.parse(*value))
        return false;
    out = point;
    return true;
}

bool attributeUnlessFalse(StringMap& attributes, const char* name, bool fallback) {
    const String* value = attribute(attributes, name);
    return value ? !value->equals("false") : fallback;
}

bool attributeExactlyTrue(StringMap& attributes, const char* name) {
    const String* value = attribute(attributes, name);
    return value && value->equals("true");
}

void clearIfFalse(StringMap& attributes, const char* name, bool& flag) {
    const String* value = attribute(attributes, name);
    if (value && value->equals("false"))
        flag = false;
}
