/*
 * Each constructor records its object's address in one shared list, which everyName later walks to
 * gather the names.
 */
#include "engine/files/asked_name.h"

#include <set>
#include <utility>

namespace {

// Filled while the program's static objects are made, read after.
std::vector<const AskedName*>& declarations() {
    // Made on first use, so declarations in different source files can register in whatever order
    // they are constructed.
    static std::vector<const AskedName*> every;
    return every;
}

}  // namespace

// names_ points into this very object, so both constructors are read alike.
AskedName::AskedName(Kind kind, const char* name)
    : kind_(kind), one_{name}, names_(one_), count_(1) {
    declarations().push_back(this);
}

AskedName::AskedName(Kind kind, const char* const* names, size_t count)
    : kind_(kind), one_{nullptr}, names_(names), count_(count) {
    declarations().push_back(this);
}

std::vector<AskedName::Name> AskedName::everyName() {
    std::vector<Name> names;
    std::set<std::pair<int, std::string>> seen;
    // A repeat is dropped only when kind and name both match; the first one keeps its place.
    for (const AskedName* declared : declarations())
        for (size_t i = 0; i < declared->count_; ++i)
            if (seen.emplace(declared->kind_, declared->names_[i]).second)
                names.push_back({declared->kind_, declared->names_[i]});
    return names;
}
