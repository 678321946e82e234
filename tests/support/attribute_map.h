#pragma once
// An attribute map as the XML reader hands it to a handler, for the tests
// of every definition reader.

#include <initializer_list>
#include <utility>

#include "engine/core/string.h"
#include "engine/core/string_map.h"

class Attributes {
public:
    Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        for (const auto& p : pairs)
            map.put(p.first, new String(p.second));
    }
    ~Attributes() { map.clear(); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    StringValueMap map;
};
