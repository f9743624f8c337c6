/*
 * Sets two glibc malloc thresholds for this process; with other C libraries it does nothing.
 */
#include "batch/freed_memory.hpp"

#include <malloc.h>

namespace sheet::batch {

void keep_freed_memory() {
#ifdef __GLIBC__
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kFreeHeapKept = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
#endif
}

}  // namespace sheet::batch
