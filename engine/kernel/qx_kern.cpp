#include "engine/kernel/qx_kern.hpp"

#include <stdexcept>

#include "engine/kernel/kernel_grid.hpp"

namespace sheet::kernel {

KernelSetup qx_kern(const KernelModel& model, const hankel::HankelFilters& filters, const fft::FftPlan& plan,
                    fft::SpectrumStore& kernel_file, const fft::WorkerPool* pool) {
    if (plan.shape().nx != model.nx || plan.shape().ny != model.ny)
        throw std::invalid_argument("qx_kern: the FFT plan is not made for the model's grid");
    const KernelBasis basis = kernel_basis(filters, model, pool);
    store_kernels(plan, GridGeometry{model.nx, model.ny, model.dx, model.dy}, basis, kernel_file, pool);
    return basis.setup;
}

}  // namespace sheet::kernel
