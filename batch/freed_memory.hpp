// A sweep runs the engine again and again in one process (and in each job process of --jobs):
// every run frees its large arrays at its end and the next run allocates them again. By default
// the C library gives such blocks back to the system at once and takes them again page by page,
// each page faulted in and zeroed on its first touch; it learns to keep them only after several
// periods, and anew in every process. A fault costs about 15 µs on a virtual machine, and a job
// process of 4 periods of 128 × 128 cells took 9,000 of them.
#pragma once

namespace sheet::batch {

// Lets this process keep the memory one engine run frees for the next: blocks up to 32 MiB come
// from the heap, and the heap is given back to the system only when more than 128 MiB of it is
// free. The results do not change.
void keep_freed_memory();

}  // namespace sheet::batch
