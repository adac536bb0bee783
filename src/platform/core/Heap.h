#pragma once

namespace platform {

// Called once at the start of the program: every allocation of 128 KiB or more (pictures, filter
// buffers, decoded sounds) gets pages of its own that go back to the system when it is freed. The
// allocator would otherwise raise that threshold after the first such free and keep later pictures
// in its heap, where the holes they leave between screens are never given back.
void keepLargeBlocksApart();

// Gives the pages of the heap's free blocks back to the system. Smaller blocks stay in the heap
// when freed, and the holes that screens leave there (parsed art, the display objects of a screen
// gone) are otherwise resident until the heap reuses them. Costs a walk over the free blocks:
// something for between frames, now and then.
void giveBackFreePages();

}  // namespace platform
