#include "engine/core/operator.hpp"

#include <vector>

#include "engine/fft/fft_plan.hpp"
#include "engine/fft/spectrum_store.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/hankel/hankel_transform.hpp"
#include "engine/hankel/normal_response.hpp"
#include "engine/kernel/kernel_setup.hpp"
#include "engine/kernel/qx_kern.hpp"

namespace sheet::core {

namespace {

// The section as the kernels index it: layer 1 the gap (SIGMA(1) = 0), then the conducting layers;
// DZ(NLAYER + 1), the half-space's, is 0.
struct SectionArrays {
    explicit SectionArrays(const LayeredEarth& earth) {
        dz.push_back(hankel::effective_gap(earth.gap));
        dz.insert(dz.end(), earth.thickness.begin(), earth.thickness.end());
        dz.push_back(0.0);
        sigma.push_back(0.0);
        sigma.insert(sigma.end(), earth.conductivity.begin(), earth.conductivity.end());
    }
    std::vector<double> dz, sigma;
};

kernel::KernelModel kernel_model(const Model& m, float period, const SectionArrays& section) {
    return {period,
            m.grid.NX,
            m.grid.NY,
            m.grid.DX,
            m.grid.DY,
            {m.earth.NLAYER(), section.dz, section.sigma},
            section.dz.front(),
            m.receiver_level,
            m.Snorm};
}

const Model& checked(const Model& m, float period) {
    check_model(m);
    check_period(period);
    check_receiver_level(m.receiver_level);
    return m;
}

}  // namespace

struct Operator::Parts {
    Parts(const Model& m, float T, int threads)
        : period(T),
          shape{m.grid.NX, m.grid.NY},
          workers(threads),
          plan(shape, fft::PlanRigour::Estimate, &workers),
          spectra(shape) {
        const SectionArrays section(m.earth);
        const hankel::HankelFilters filters;
        kernel::qx_kern(kernel_model(m, T, section), filters, plan, spectra, &workers);
    }
    float period;
    fft::GridShape shape;
    fft::WorkerPool workers;
    fft::FftPlan plan;
    // Written by the kernel step only; a read changes nothing (the store's read is not const).
    mutable fft::MemorySpectrumStore spectra;
};

Operator::Operator(const Model& model, float period, int threads)
    : parts_(std::make_unique<Parts>(checked(model, period), period, threads)) {}
Operator::~Operator() = default;
Operator::Operator(Operator&&) noexcept = default;
Operator& Operator::operator=(Operator&&) noexcept = default;

float Operator::period() const { return parts_->period; }
void Operator::read_spectrum(int first_unit, std::span<float> re, std::span<float> im) const {
    parts_->spectra.read(first_unit, re, im);
}

}  // namespace sheet::core
