#pragma once
// A shared library loaded at run time by its full path (never by a bare name
// through the system's search), and the functions it exports.

#include <memory>
#include <string>

namespace platform {

class SharedLibrary {
public:
    // Loads the library at the absolute path; null when the path is not
    // absolute or the library cannot be loaded.
    static std::unique_ptr<SharedLibrary> open(const std::string& absolutePath);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported function of that name, or null.
    void* symbol(const char* name) const;

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace platform
