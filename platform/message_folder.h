#pragma once
// The per-user folder that holds the message sockets, the title files and the
// instance locks: $QUORVEL_RUNTIME_DIR, else $XDG_RUNTIME_DIR/quorvel, else
// /tmp/quorvel-<uid>; created with mode 0700.

#include <string>

namespace platform {

// The folder, created when missing; empty when it cannot be made or is not a
// directory owned by this user. Read from the environment on every call.
std::string messageFolder();

}  // namespace platform
