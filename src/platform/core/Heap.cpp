#include "platform/core/Heap.h"

#include <malloc.h>

namespace platform {

void keepLargeBlocksApart() {
    // Setting the threshold also fixes it: it no longer grows with the blocks freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void giveBackFreePages() { malloc_trim(0); }

}  // namespace platform
