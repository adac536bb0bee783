#pragma once

namespace platform {

// Called once at the start of the program: every allocation of 128 KiB or more (pictures, filter
// buffers, decoded sounds) gets pages of its own that go back to the system when it is freed. The
// allocator would otherwise raise that threshold after the first such free and keep later pictures
// in its heap, where the holes they leave between screens are never given back.
void keepLargeBlocksApart();

// Gives the pages the calling thread's heap holds free back to the system: a helper thread that
// has parsed a document (a tree some twenty times its text) and let it go calls it, or its heap
// would keep those pages for good.
void giveBackFreePages();

}  // namespace platform
