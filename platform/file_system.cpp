/*
 * Wraps POSIX file calls so that callers get plain answers, names or bytes in place of errno and
 * descriptors. Telling, listing and deleting look at the path itself with lstat, while the readers
 * open through links and then test the opened descriptor. Both readers hand that descriptor to one
 * shared loop, which closes it; copying reads through the prefix reader and passes the bytes to
 * replaceFileAtomically. Nothing is remembered between calls.
 */
#include "platform/file_system.h"

#include "platform/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

namespace platform {

// A null path gives an empty string.
std::string withForwardSlashes(const char* path) {
    std::string native = path ? path : "";
    for (char& c : native) {
        if (c == '\\')
            c = '/';
    }
    return native;
}

bool isReadableFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The type is tested first because access alone would also accept a readable folder.
    return access(path.c_str(), R_OK) == 0;
}

bool isSymbolicLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

PathKind pathKind(const std::string& path) {
    struct stat info;
    // ENOTDIR means that a parent in the path is not a folder, so nothing can lie there. Other
    // failures, such as a folder that may not be searched, leave the question open and give
    // kOther.
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::kNothing : PathKind::kOther;
    if (S_ISREG(info.st_mode))
        return PathKind::kFile;
    if (S_ISDIR(info.st_mode))
        return PathKind::kFolder;
    return S_ISLNK(info.st_mode) ? PathKind::kLink : PathKind::kOther;
}

std::vector<std::string> listFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (struct dirent* entry = readdir(dir)) {
        struct stat info;
        const std::string path = prefix + entry->d_name;
        // Folders, "." and ".." among them, drop out here. A link is listed whatever it points to,
        // even when its target is missing.
        if (lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
            names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool removeFile(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
        return false;
    // ENOENT here means that someone else deleted the file after the lstat, which is still the
    // result asked for.
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool removeEmptyFolder(const std::string& path) {
    if (pathKind(path) != PathKind::kFolder)
        return true;
    // rmdir itself refuses a folder that holds something, so no separate look inside is needed
    // that could be out of date by the time of removal.
    return rmdir(path.c_str()) == 0 || errno == ENOENT || errno == ENOTEMPTY;
}

bool renameFile(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// Reads up to limit bytes of an open file onto out; closes the file.
bool readOpenFile(int fd, size_t limit, std::string* out) {
    char buffer[4096];
    // What out already holds counts against the limit, so callers clear it first. With a limit of
    // 5000 a long file is asked for 4096 bytes, then 904; short reads just take more rounds.
    while (out->size() < limit) {
        size_t want = std::min(sizeof buffer, limit - out->size());
        ssize_t got = read(fd, buffer, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            close(fd);
            out->clear();
            return false;
        }
        if (got == 0)
            break;
        out->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

}  // namespace

bool readFilePrefix(const std::string& path, size_t limit, std::string* out) {
    out->clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // Testing the descriptor rather than the path makes sure that the file checked is the file
    // read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    return readOpenFile(fd, limit, out);
}

bool readWholeFile(const std::string& path, size_t limit, std::string* out) {
    out->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool fits = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
                      static_cast<uint64_t>(info.st_size) <= limit;
    if (!fits) {
        close(fd);
        return false;
    }
    try {
        out->reserve(static_cast<size_t>(info.st_size));
        // One byte past the limit tells a file that grew since it was measured.
        const size_t probe = limit == std::numeric_limits<size_t>::max() ? limit : limit + 1;
        // The read closes the file, unless memory runs out on the way.
        if (readOpenFile(fd, probe, out) && out->size() <= limit)
            return true;
    } catch (const std::bad_alloc&) {
        // Reached when reserve or an append threw, both before readOpenFile gets to its own close,
        // so the descriptor is closed once.
        close(fd);
    }
    // With a limit of 100, a file that has grown to 150 bytes arrives here with 101 read. clear
    // alone would keep the reserved memory.
    out->clear();
    out->shrink_to_fit();
    return false;
}

bool copyFile(const std::string& from, const std::string& to) {
    struct stat info;
    if (stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::string bytes;
    // The whole content is in memory before the target is touched, so a failed read leaves the
    // target as it was.
    if (!readFilePrefix(from, static_cast<size_t>(info.st_size), &bytes))
        return false;
    return replaceFileAtomically(to, bytes.data(), bytes.size());
}

bool writeAllToDescriptor(int fd, const char* data, size_t size) {
    // write may take less than asked: if 6 of 10 bytes go out, the next round offers the 4 that
    // remain. The descriptor stays open for the caller.
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool appendToFile(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = writeAllToDescriptor(fd, bytes.data(), bytes.size());
    // close stands first so that it runs even after a failed write; its own failure also counts,
    // as some write errors show up only there.
    return close(fd) == 0 && ok;
}

}  // namespace platform
