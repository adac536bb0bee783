#include "platform/core/Heap.h"

#include <malloc.h>

namespace platform {

void keepLargeBlocksApart() {
    // Setting the threshold also fixes it: it no longer grows with the blocks freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void giveBackFreePages() {
#ifndef __SANITIZE_ADDRESS__
    malloc_trim(0);
#endif
    // Under the address sanitizer the heap is the sanitizer's own: the system allocator's trim walks
    // arenas that were never set up, and faults.
}

}  // namespace platform
