/*
 * Runs the kernel step. It makes sure the workspace holds filter tables, announces the step, and
 * runs qx_kern on the model reduced to the reference conductance Snorm, reporting progress through
 * a callback. The kernel fingerprint is written only after qx_kern returns.
 */
#include "engine/solver/kernel_step.hpp"

#include "engine/files/kernel_file.hpp"
#include "engine/files/kernel_fingerprint.hpp"
#include "engine/kernel/qx_kern.hpp"
#include "engine/model/kernel_model.hpp"

namespace sheet::engine {

void run_kernel_step(const Model& m, RunFiles& files, Workspace& workspace, Console& console) {
    // Created only when absent, so a later call reuses the same tables.
    if (!workspace.filters) workspace.filters.emplace();
    console.write("(3/,A)", {"   <<<   QX_KERN   >>>"});
    console.screen().flush();
    ProgressLine& line = console.progress();
    const auto show = [&line](int done, int total) { line.show(ProgressState::counted("kernel step", done, total)); };
    show(0, kernel::kKernelSteps);
    kernel::qx_kern(kernel_model(m, m.Snorm), *workspace.filters, workspace.fft_plan(), files.spectra(),
                    &workspace.workers(), show);
    write_kernel_fingerprint(m, files.kernel);
}

}  // namespace sheet::engine
