#include "engine/solver_steps.hpp"

namespace sheet::engine {

// Until the solver is built, the banners alone mark the places of its two steps in the run.
void run_qx_itr0(SheetRun& run) { run.console.write("(3/,A,/)", {"   <<<   QX_ITR0   >>>"}); }

void run_qx_iter(SheetRun& run) { run.console.write("(3/,A,/)", {"   <<<   QX_ITER   >>>"}); }

}  // namespace sheet::engine
