// The memory allocator's arenas: how many heaps the worker threads share.
//
// Contents: limit_allocator_arenas, return_free_memory.
//
// The C library's allocator gives each new thread a heap (arena) of its own. The workers of the
// pairwise and progressive stages allocate little and briefly, but every arena keeps the pages
// it once touched, so with many workers the resident memory grew by about half a megabyte per
// worker for nothing. One shared arena keeps the peak at the size of what is really in use; the
// workers' allocations are rare enough that sharing its lock costs no measurable time.
#pragma once

namespace malvorn {

// Lets all threads share one allocator arena, unless the user chose a number through the
// allocator's own environment variable (MALLOC_ARENA_MAX), which is then left in force. Call once
// at start-up, before any worker thread starts. Does nothing where the allocator has no such
// setting.
void limit_allocator_arenas();

// Hands the free pages inside the heap back to the system. The allocator keeps pages that once
// held data even when they are free; after a large table is given up that is most of the
// resident memory, and a later stage that needs less would still count it. Cost: one pass over
// the heap's free chunks (well under a millisecond for tens of megabytes). Does nothing where the
// allocator has no such call.
void return_free_memory();

} // namespace malvorn
