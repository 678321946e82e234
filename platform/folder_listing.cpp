/*
 * Lists a folder in one pass, testing names before the costlier stat, and sorts what is left once
 * the folder is closed.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace platform {

namespace {

// Independent of the locale; bytes outside A to Z, those of multi-byte characters included,
// compare exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool endsWithNoCase(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size())
        return false;
    // For "map01.XML" and ".xml" the offset is 9 - 4 = 5, where ".XML" begins. An empty suffix
    // matches any name.
    const size_t offset = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (lowerAscii(name[offset + i]) != lowerAscii(suffix[i]))
            return false;
    return true;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a regular file counts and a dangling one does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> listFolder(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || !endsWithNoCase(name, suffix))
            continue;
        if (isRegularFile(prefix + name))
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
