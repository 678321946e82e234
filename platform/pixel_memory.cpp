#include "platform/pixel_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

void* allocateZeroed(size_t bytes) {
    void* block = std::calloc(bytes, 1);
#ifdef MADV_HUGEPAGE
    // A block this large comes straight from the system, untouched (calloc
    // knows it is zero): the advice applies before its first page is filled.
    const uintptr_t kLargePage = 2u << 20;
    if (block && bytes >= 2 * kLargePage) {
        const uintptr_t start =
            (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kLargePage - 1);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
    return block;
}

}  // namespace platform
