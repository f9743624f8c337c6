#include "engine/kernel_step.hpp"

namespace sheet::engine {

// Until the kernel step is built, its banner alone marks its place in the run.
void run_kernel_step(SheetRun& run) { run.console.write("(3/,A)", {"   <<<   QX_KERN   >>>"}); }

}  // namespace sheet::engine
