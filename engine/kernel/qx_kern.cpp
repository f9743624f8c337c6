/*
 * Runs the kernel step. It checks the FFT plan against the model grid, computes the basic
 * functions and then stores the kernel spectra, reporting progress after the basis and after each
 * stored kernel. It returns the derived setup.
 */
#include "engine/kernel/qx_kern.hpp"

#include <stdexcept>

#include "engine/kernel/kernel_grid.hpp"

namespace sheet::kernel {

KernelSetup qx_kern(const KernelModel& model, const hankel::HankelFilters& filters, const fft::FftPlan& plan,
                    fft::SpectrumStore& kernel_file, const fft::WorkerPool* pool, const KernelProgress& progress) {
    static_assert(kKernelSteps == 1 + kKernelCount);
    if (plan.shape().nx != model.nx || plan.shape().ny != model.ny)
        throw std::invalid_argument("qx_kern: the FFT plan is not made for the model's grid");
    int done = 0;
    // done counts calls, so the basis reports 1 of kKernelSteps and each call from store_kernels
    // adds one more.
    const auto step_done = [&] {
        if (progress) progress(++done, kKernelSteps);
    };
    const KernelBasis basis = kernel_basis(filters, model, pool);
    step_done();
    store_kernels(plan, GridGeometry{model.nx, model.ny, model.dx, model.dy}, basis, kernel_file, pool, step_done);
    return basis.setup;
}

}  // namespace sheet::kernel
