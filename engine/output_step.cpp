#include "engine/output_step.hpp"

namespace sheet::engine {

// Until the output step is built, its banner alone marks its place in the run.
void run_qx_oupt(SheetRun& run) { run.console.write("(3/,A)", {"   <<<   QX_OUPT   >>>"}); }

}  // namespace sheet::engine
