#pragma once
// The process environment, for code outside the platform layer (which may
// not touch it directly).

namespace platform {

// Sets (or replaces) a variable; false when the name is empty, holds '=',
// or the system refuses. Call it before other threads start reading the
// environment: setting is not safe while another thread reads it.
bool setEnvironment(const char* name, const char* value);
// Reading a variable: environmentValue in platform/user_folders.h.

}  // namespace platform
