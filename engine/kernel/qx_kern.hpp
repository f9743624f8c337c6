// QX_KERN, the kernel step: once per model and period, the Green's operator of the thin sheet
// in the layered earth, as the eight kernel spectra of the kernel file.
#pragma once
#include <functional>

#include "engine/fft/fft_plan.hpp"
#include "engine/fft/spectrum_store.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/hankel/hankel_transform.hpp"
#include "engine/kernel/kernel_setup.hpp"

namespace sheet::kernel {

// Computes the basic functions of the section on the near and far radial tables with the run's filters and
// writes the eight kernel spectra through `kernel_file` (units 34 … 105, with the run's FFT
// plan). Returns the derived values: the caller keeps `dz0` as the run's DZ0 (a gap of at most
// 1e-6 m becomes 0). Throws FatalError "<<<   Too large   Rmax/R0   >>>" for a grid too large
// for the far table. With a pool, the tables and the kernel families are computed side by side;
// the values are the same for every number of threads. `progress`, when given, hears of each
// part done: the basic functions, then each kernel stored (kKernelSteps in all), one call at a
// time.
using KernelProgress = std::function<void(int done, int total)>;
inline constexpr int kKernelSteps = 9;
KernelSetup qx_kern(const KernelModel& model, const hankel::HankelFilters& filters, const fft::FftPlan& plan,
                    fft::SpectrumStore& kernel_file, const fft::WorkerPool* pool = nullptr,
                    const KernelProgress& progress = {});

}  // namespace sheet::kernel
