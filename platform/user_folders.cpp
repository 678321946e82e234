/*
 * Finds and prepares the folders the program works with, using environment variables, the password
 * database and /proc. Folder strings move between two forms: one ends in '/' for joining names,
 * the other has no closing slash for comparing and reporting. Failures come back as empty strings,
 * which callers test before they go on to the next choice. Entering the data folder changes the
 * current folder of the whole process, so relative paths mean something else afterwards.
 */
#include "platform/user_folders.h"

#include "platform/file_system.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

std::string environmentValue(const char* name) {
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? std::string(value) : std::string();
}

std::string homeFolder() {
    std::string home = environmentValue("HOME");
    if (!home.empty())
        return home;
    if (struct passwd* entry = getpwuid(getuid())) {
        if (entry->pw_dir)
            return entry->pw_dir;
    }
    return std::string();
}

bool makeFolders(const std::string& folder) {
    // Creates the folders from the outermost inward. For "/a/b" the search starts at 1, past the
    // root slash; it makes "/a", then start becomes 3 and the end of the string serves as the last
    // slash, which gives "/a/b".
    size_t start = folder.empty() || folder[0] != '/' ? 0 : 1;
    while (start <= folder.size()) {
        size_t slash = folder.find('/', start);
        if (slash == std::string::npos)
            slash = folder.size();
        std::string partial = folder.substr(0, slash);
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        start = slash + 1;
    }
    // mkdir also reports EEXIST when the name belongs to a plain file, so only this check proves
    // that the result is a folder. It also makes an empty name fail.
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string programFolder() {
    char buffer[PATH_MAX + 1];
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return std::string();
    // readlink writes no closing zero, so the string is built from the returned length.
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The slash is kept, so callers can append a file name directly.
    return path.substr(0, slash + 1);
}

std::string searchPath(const char* fileName) {
    if (!fileName || !*fileName)
        return std::string();
    std::string name(fileName);
    if (name.find('/') != std::string::npos)
        return isReadableFile(name) ? name : std::string();

    std::string folder = programFolder();
    if (!folder.empty() && isReadableFile(folder + name))
        return folder + name;
    if (isReadableFile(name))
        return name;

    std::string path = environmentValue("PATH");
    size_t start = 0;
    while (start <= path.size()) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos)
            colon = path.size();
        std::string entry = path.substr(start, colon - start);
        // An empty PATH entry means the current folder, already searched.
        if (!entry.empty() && isReadableFile(withSlash(entry) + name))
            return withSlash(entry) + name;
        start = colon + 1;
    }
    return std::string();
}

std::string userDataFolder() {
    std::string base = environmentValue("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and must be ignored.
    if (base.empty() || base[0] != '/') {
        std::string home = homeFolder();
        if (home.empty())
            return std::string();
        base = withSlash(home) + ".local/share";
    }
    std::string folder = withSlash(base) + "Quorvel";
    if (!makeFolders(folder))
        return std::string();
    return folder + "/";
}

namespace {

// Stops at one character so that the root folder "/" does not become empty, which would mean
// unknown.
std::string withoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool holdsConfig(const std::string& folder) {
    struct stat info;
    return !folder.empty() && stat((folder + "/config").c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

}  // namespace

std::string findDataFolder(const std::string& current, const std::string& programFolder) {
    // The order sets the preference. An empty entry stands for an unknown folder, and holdsConfig
    // turns it down instead of testing "/config" at the root.
    std::string candidates[] = {
        withoutSlash(current), withoutSlash(programFolder),
        programFolder.empty() ? std::string() : withSlash(programFolder) + "data"};
    for (const std::string& folder : candidates)
        if (holdsConfig(folder))
            return folder;
    return std::string();
}

std::string currentFolder() {
    char buffer[PATH_MAX + 1];
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return std::string();
    return buffer;
}

std::string enterDataFolder() {
    const std::string current = currentFolder();
    const std::string program = withoutSlash(programFolder());
    const std::string found = findDataFolder(current, program);
    if (found.empty()) {
        std::string places = "\"" + (current.empty() ? std::string(".") : current) + "\"";
        if (!program.empty())
            places += ", \"" + program + "\" or \"" + withSlash(program) + "data\"";
        return "Quorvel found no data folder (one holding \"config\") in " + places;
    }
    // The folder change is skipped when the process is already there; both sides are compared
    // without a closing slash, so the spelling can't differ by that alone.
    if (found != withoutSlash(current) && chdir(found.c_str()) != 0)
        return "Quorvel cannot enter its data folder \"" + found + "\": " + std::strerror(errno);
    return std::string();
}

}  // namespace platform
