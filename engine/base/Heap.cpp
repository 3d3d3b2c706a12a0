#include "engine/base/Heap.h"

#include <malloc.h>

namespace engine {

bool Heap::CanKeepLargeBlocksMapped() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

void Heap::KeepLargeBlocksMapped() {
    // A fixed threshold also keeps the C library from moving it.
    if (CanKeepLargeBlocksMapped()) mallopt(M_MMAP_THRESHOLD, static_cast<int>(LARGE_BLOCK_BYTES));
}

}  // namespace engine
