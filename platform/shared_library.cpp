/*
 * Ties a dlopen handle to an object's lifetime; pointers from symbol must not be used after it is
 * destroyed.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& absolutePath) {
    if (absolutePath.empty() || absolutePath[0] != '/')
        return nullptr;
    // RTLD_NOW makes unresolved functions fail here, not at their first call.
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const {
    return name ? dlsym(handle_, name) : nullptr;
}

}  // namespace platform
