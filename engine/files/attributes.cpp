#include "engine/files/attributes.h"

#include <cstdlib>

#include "engine/core/int_text.h"

const String* attribute(const StringMap& attributes, const char* name) {
    return static_cast<const String*>(attributes.getEntry(name));
}

const char* attributeText(const StringMap& attributes, const char* name) {
    const String* value = attribute(attributes, name);
    return value ? value->c_str() : nullptr;
}

bool hasAttribute(const StringMap& attributes, const char* name) {
    return attribute(attributes, name) != nullptr;
}

int attributeInt(const StringMap& attributes, const char* name, int fallback) {
    return parseInt(attributeText(attributes, name), fallback);
}

float attributeFloat(const StringMap& attributes, const char* name, float fallback) {
    const char* text = attributeText(attributes, name);
    if (!text)
        return fallback;
    char* end = nullptr;
    float value = std::strtof(text, &end);
    return end == text ? fallback : value;
}

bool attributePoint(const StringMap& attributes, const char* name, Vec2& out) {
    const String* value = attribute(attributes, name);
    Vec2 point;
    if (!value || !point.parse(*value))
        return false;
    out = point;
    return true;
}

bool attributeUnlessFalse(const StringMap& attributes, const char* name, bool fallback) {
    const String* value = attribute(attributes, name);
    return value ? !value->equals("false") : fallback;
}

bool attributeExactlyTrue(const StringMap& attributes, const char* name, bool fallback) {
    const String* value = attribute(attributes, name);
    return value ? value->equals("true") : fallback;
}

void clearIfFalse(const StringMap& attributes, const char* name, bool& flag) {
    const String* value = attribute(attributes, name);
    if (value && value->equals("false"))
        flag = false;
}
