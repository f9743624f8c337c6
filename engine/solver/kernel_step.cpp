#include "engine/solver/kernel_step.hpp"

#include "engine/kernel/qx_kern.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/files/kernel_fingerprint.hpp"

namespace sheet::engine {

kernel::KernelModel kernel_model(const Model& m, float s0) {
    return {m.T,
            m.NX,
            m.NY,
            m.DX,
            m.DY,
            {m.NLAYER, std::span<const double>(m.DZ), std::span<const double>(m.SIGMA)},
            m.DZ0,
            m.ZRECV,
            s0};
}

void run_kernel_step(SheetRun& run) {
    if (!run.filters) run.filters.emplace();
    kernel::qx_kern(run.console.screen(), kernel_model(run.model, run.S0), *run.filters, run.fftPlan(), run.spectra(),
                    &run.workers());
    write_kernel_fingerprint(run);
}

}  // namespace sheet::engine
