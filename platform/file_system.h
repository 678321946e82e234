#pragma once
// Plain file operations for the layers above the platform: listing a folder,
// reading, writing, copying and deleting files, and telling links apart, so
// that code outside the platform never opens files or folders itself.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The path with every '\' turned into '/': the game and the portal write
// Windows separators, the file system wants its own.
std::string withForwardSlashes(const char* path);

// True for a regular file (links followed) that this process may read.
bool isReadableFile(const std::string& path);
// True when the path itself is a symbolic link (not followed).
bool isSymbolicLink(const std::string& path);

// What lies at the path itself (a link is not followed): kNothing only when
// nothing is there, kOther also when it cannot be told.
enum class PathKind { kNothing, kFile, kFolder, kLink, kOther };
PathKind pathKind(const std::string& path);

// The names of the regular files (links included, as the folder lists them)
// directly inside the folder, sorted by byte order so that every machine
// lists them alike; empty when the folder cannot be read.
std::vector<std::string> listFiles(const std::string& folder);

// Deletes the file (not a folder); true when it is gone afterwards.
bool removeFile(const std::string& path);

// Removes the folder when it is empty. False only when an empty folder could
// not be removed: anything else at the path, a folder holding something
// included, is left as it is.
bool removeEmptyFolder(const std::string& path);

// Gives what lies at from (a link itself, not what it names) the name to in
// the same file system, replacing a file or link there in one step. False
// when it cannot.
bool renameFile(const std::string& from, const std::string& to);

// Reads at most limit bytes of the file into out. False when it cannot be
// opened or read (out then holds nothing).
bool readFilePrefix(const std::string& path, size_t limit, std::string* out);

// Reads the whole file into out when it holds at most limit bytes, its size
// checked before any memory is taken for it. False when it cannot be opened
// or read, is larger than limit, or there is no memory for it (out then
// holds nothing).
bool readWholeFile(const std::string& path, size_t limit, std::string* out);

// Copies the bytes of from over to (replaced atomically, links at to are
// replaced, never followed). False when from cannot be read or to written.
bool copyFile(const std::string& from, const std::string& to);

// Appends the bytes to the file, making it (private to the user) when
// missing. False when it cannot be written whole.
bool appendToFile(const std::string& path, const std::string& bytes);

// Writes every byte to an open descriptor, retrying after interruptions;
// false on a write error. For the platform's own file writers.
bool writeAllToDescriptor(int fd, const char* data, size_t size);

}  // namespace platform
