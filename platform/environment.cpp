/*
 * Screens the name and value, then calls setenv, whose last argument of 1 lets it replace an
 * existing variable.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool setEnvironment(const char* name, const char* value) {
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '=') != nullptr || value == nullptr)
        return false;
    return setenv(name, value, 1) == 0;
}

}  // namespace platform
