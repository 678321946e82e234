#include "engine/gfx/drawn_image.h"

#include <set>
#include <utility>

namespace {

// Filled while the program's static objects are made, read after.
std::vector<const DrawnImage*>& declarations() {
    static std::vector<const DrawnImage*> every;
    return every;
}

}  // namespace

DrawnImage::DrawnImage(Table table, const char* name)
    : table_(table), one_{name}, names_(one_), count_(1) {
    declarations().push_back(this);
}

DrawnImage::DrawnImage(Table table, const char* const* names, size_t count)
    : table_(table), one_{nullptr}, names_(names), count_(count) {
    declarations().push_back(this);
}

std::vector<DrawnImage::Name> DrawnImage::everyName() {
    std::vector<Name> names;
    std::set<std::pair<int, std::string>> seen;
    for (const DrawnImage* declared : declarations())
        for (size_t i = 0; i < declared->count_; ++i)
            if (seen.emplace(declared->table_, declared->names_[i]).second)
                names.push_back({declared->table_, declared->names_[i]});
    return names;
}
