// What an operator holds, for the core's solve: not part of the core's public interface.
#pragma once
#include <atomic>
#include <vector>

#include "engine/core/operator.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/hankel/hankel_transform.hpp"
#include "engine/hankel/normal_response.hpp"
#include "engine/kernel/kernel_setup.hpp"
#include "engine/solve/held_spectra.hpp"

namespace sheet::core {

// The section as the kernels index it: layer 1 the gap (SIGMA(1) = 0), then the conducting layers;
// DZ(NLAYER + 1), the half-space's, is 0.
struct SectionArrays {
    explicit SectionArrays(const LayeredEarth& earth);
    std::vector<double> dz, sigma;
    hankel::LayeredSection section(int NLAYER) const { return {NLAYER, dz, sigma}; }
};

struct Operator::Parts {
    Parts(const Model& m, float T, int threads);
    // Without the kernel step: the spectra read in by `spectra`.
    Parts(const Model& m, float T, int threads, const Operator::SpectrumReader& spectra);

private:
    // Everything but the kernel spectra, which the public constructors fill.
    struct WithoutSpectra {};
    Parts(const Model& m, float T, int threads, WithoutSpectra);

public:
    // The kernel model of the operator's grid, section, receiver level and reference Snorm.
    kernel::KernelModel kernel_model() const;

    Model model;  // the model it was made with, S and Sn left empty
    float period;
    SectionArrays section;
    fft::GridShape shape;
    fft::WorkerPool workers;
    fft::FftPlan plan;
    hankel::HankelFilters filters;
    engine::HeldSpectra spectra;  // the eight kernel spectra, written by the kernel step only

    int kernel_steps = 0;
    // What the solves did. A solve works in a workspace of its own and only reads the rest, so
    // solves on one operator may run side by side.
    std::atomic<long> solves{0}, passes{0};
};

struct OperatorAccess {
    static Operator::Parts& parts(const Operator& op) { return *op.parts_; }
};

}  // namespace sheet::core
