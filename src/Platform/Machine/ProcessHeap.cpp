#include "Platform/Machine/ProcessHeap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace Orlicat::ProcessHeap {

void shareOneHeap()
{
#ifdef M_ARENA_MAX
    // Must come before a second thread allocates.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void giveBackFreeMemory()
{
#ifdef M_ARENA_MAX
    malloc_trim(0);
#endif
}

} // namespace Orlicat::ProcessHeap
