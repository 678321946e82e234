#pragma once
// Memory for large pictures.

#include <cstddef>

namespace platform {

// bytes zero bytes from the C library's allocator (free() gives them back),
// or null. A large block is asked to be backed by large pages where the
// system offers them, so that filling it costs a few page faults instead of
// thousands.
void* allocateZeroed(size_t bytes);

}  // namespace platform
