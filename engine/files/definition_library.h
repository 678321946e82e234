#pragma once
// The shared shape of the configuration libraries (spouts, atmospheres,
// obstacle types, entities): a named-definition store read from one file.

#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/files/attributes.h"
#include "engine/files/xml_reader.h"

// A library of named definitions read from one configuration file: one
// instance per kind, a map that owns the definitions (a later element of the
// same name replaces the earlier one), and the definition being read.
template <typename Handler, typename Def>
class DefinitionLibrary : public XMLHandler {
public:
    static Handler* instance() {
        if (!library)
            library = new Handler();
        return library;
    }
    static void destroyInstance() {
        delete library;
        library = nullptr;
    }

    // Null for a name the library does not hold.
    Def* find(const String& name) const {
        return name.text() ? definitions.find(name.text()) : nullptr;
    }

    void startDocument() override { current = nullptr; }

protected:
    DefinitionLibrary() = default;
    ~DefinitionLibrary() override { definitions.clear(); }

    // Stores under the name (destroying an older one) and makes it current.
    void store(const char* name, Def* def) {
        current = def;
        definitions.put(name, def);
    }

    Def* current = nullptr;
    TypedMap<Def> definitions;

private:
    static inline Handler* library = nullptr;
};
