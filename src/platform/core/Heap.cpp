#include "platform/core/Heap.h"

#include <malloc.h>

namespace platform {

void keepLargeBlocksApart() {
    // Setting the threshold also fixes it: it no longer grows with the blocks freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// The compilers name the address sanitizer differently: gcc by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_IS_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_IS_THE_SANITIZERS 1
#endif
#endif

void giveBackFreePages() {
#ifndef HEAP_IS_THE_SANITIZERS
    malloc_trim(0);
#endif
    // Under the address sanitizer the heap is the sanitizer's own: the system allocator's trim walks
    // arenas that were never set up, and faults.
}

}  // namespace platform
