// The memory allocator's arenas: one heap shared by every thread (see allocator_arenas.h).
#include "state/allocator_arenas.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace malvorn {

void limit_allocator_arenas() {
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
    const char* chosen = std::getenv("MALLOC_ARENA_MAX");
    if (chosen != nullptr && *chosen != '\0') return;
    mallopt(M_ARENA_MAX, 1);
#endif
}

void return_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace malvorn
