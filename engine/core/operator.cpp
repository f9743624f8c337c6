/*
 * Makes an operator's parts behind a thin handle. Both public constructors check the model and the
 * period before any part is built. Parts then either runs the kernel step or reads each of the
 * eight kernel spectra through the caller's reader. Parts holds the model without its
 * conductances, the section arrays, the worker pool, the FFT plan and the held spectra, and the
 * accessors only read them.
 */
#include "engine/core/operator.hpp"

#include <array>

#include "engine/core/operator_parts.hpp"
#include "engine/kernel/kernel_grid.hpp"
#include "engine/kernel/qx_kern.hpp"

namespace sheet::core {

namespace {

const Model& checked(const Model& m, float period) {
    check_model(m);
    check_period(period);
    check_receiver_level(m.receiver_level);
    return m;
}

// The model without its conductance arrays: what the operator depends on.
Model without_conductances(const Model& m) {
    // Copying field by field leaves S and Sn empty, so the operator holds none of the model's
    // per-cell arrays.
    Model kept;
    kept.grid = m.grid;
    kept.Snorm = m.Snorm;
    kept.earth = m.earth;
    kept.receiver_level = m.receiver_level;
    return kept;
}

// The eight kernel spectra: where each starts and the mirror signs it is laid out with.
constexpr std::array<const kernel::KernelRecord*, kernel::kKernelCount> kKernelRecords{
    &kernel::kJSxx, &kernel::kJSxy, &kernel::kJSyy, &kernel::kHSxx,
    &kernel::kHSxy, &kernel::kHSyy, &kernel::kH_zx, &kernel::kH_zy};

constexpr std::array<int, kernel::kKernelCount> first_units() {
    std::array<int, kernel::kKernelCount> units{};
    for (std::size_t k = 0; k < units.size(); ++k) units[k] = kKernelRecords[k]->unit;
    return units;
}
constexpr std::array<int, kernel::kKernelCount> kKernelUnits = first_units();

}  // namespace

SectionArrays::SectionArrays(const LayeredEarth& earth) {
    // Example: gap 10, thickness {100, 200} and conductivity {0.01, 0.1, 1} give dz =
    // {effective_gap(10), 100, 200, 0} and sigma = {0, 0.01, 0.1, 1}, with NLAYER 3.
    dz.push_back(hankel::effective_gap(earth.gap));
    dz.insert(dz.end(), earth.thickness.begin(), earth.thickness.end());
    dz.push_back(0.0);
    sigma.push_back(0.0);
    sigma.insert(sigma.end(), earth.conductivity.begin(), earth.conductivity.end());
}

// Members start in declaration order, which this list follows: the plan uses shape and workers and
// the spectra use shape, so those must come first.
Operator::Parts::Parts(const Model& m, float T, int threads, WithoutSpectra)
    : model(without_conductances(m)),
      period(T),
      section(m.earth),
      shape{m.grid.NX, m.grid.NY},
      workers(threads),
      plan(shape, fft::PlanRigour::Estimate, &workers),
      spectra(shape, engine::kernel_form(shape)) {}

Operator::Parts::Parts(const Model& m, float T, int threads) : Parts(m, T, threads, WithoutSpectra{}) {
    // The kernel step fills the spectra from the operator's kernel model; kernel_steps stays 0
    // when the spectra are read in.
    kernel::qx_kern(kernel_model(), filters, plan, spectra, &workers);
    ++kernel_steps;
}

Operator::Parts::Parts(const Model& m, float T, int threads, const SpectrumReader& read)
    : Parts(m, T, threads, WithoutSpectra{}) {
    for (const kernel::KernelRecord* record : kKernelRecords) {
        fft::DoubledGrid a(shape);
        read(record->unit, a.re(), a.im());
        // Each spectrum is read into a doubled grid and moved into the held spectra with its
        // record's mirror signs.
        spectra.hand_over_kernel(record->unit, std::move(a), record->signs);
    }
}

kernel::KernelModel Operator::Parts::kernel_model() const {
    const Grid& g = model.grid;
    return {period,
            g.NX,
            g.NY,
            g.DX,
            g.DY,
            section.section(model.earth.NLAYER()),
            section.dz.front(),
            model.receiver_level,
            model.Snorm};
}

Operator::Operator(const Model& model, float period, int threads)
    : parts_(std::make_unique<Parts>(checked(model, period), period, threads)) {}
Operator::Operator(const Model& model, float period, const SpectrumReader& spectra, int threads)
    : parts_(std::make_unique<Parts>(checked(model, period), period, threads, spectra)) {}
Operator::~Operator() = default;
Operator::Operator(Operator&&) noexcept = default;
Operator& Operator::operator=(Operator&&) noexcept = default;

float Operator::period() const { return parts_->period; }
const Grid& Operator::grid() const { return parts_->model.grid; }
const Model& Operator::model() const { return parts_->model; }

Operator::Usage Operator::usage() const { return {parts_->kernel_steps, parts_->solves, parts_->passes}; }

void Operator::read_spectrum(int first_unit, std::span<float> re, std::span<float> im) const {
    parts_->spectra.read(first_unit, re, im);
}

std::span<const int> Operator::kernel_units() { return kKernelUnits; }

}  // namespace sheet::core
