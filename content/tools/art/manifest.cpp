/*
 * Collects archive entry names in the order they are added, gives back the staging path for each,
 * and writes the names one per line on save.
 */
#include "manifest.h"

#include <cstdio>

#include "canvas.h"

namespace art {

Manifest::Manifest(std::string stageFolder, std::string name)
    : stage_(std::move(stageFolder)), name_(std::move(name)) {}

std::string Manifest::add(const std::string& entry) {
    // Kept with its backslashes; only the path on disk is converted to slashes.
    entries_.push_back(entry);
    std::string path = stage_ + "/" + entry;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    makeParentFolders(path);
    return path;
}

bool Manifest::save() const {
    std::string path = stage_ + "/" + name_ + ".manifest";
    makeParentFolders(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    for (const std::string& e : entries_)
        std::fprintf(f, "%s\n", e.c_str());
    return std::fclose(f) == 0;
}

}  // namespace art
