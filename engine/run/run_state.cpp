/*
 * Constructs a run whose files, workspace and starting model are all sized from the same NX by NY
 * grid.
 */
#include "engine/run/run_state.hpp"

namespace sheet::engine {

SheetRun::SheetRun(Console& console, int NX, int NY, int threads)
    : console(console),
      report(console.screen()),
      files({NX, NY}),
      workspace({NX, NY}, threads),
      model_(grid_model(NX, NY)) {}

}  // namespace sheet::engine
