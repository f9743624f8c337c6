/*
 * Evaluates the χ² of log conductances over an inversion region, and its gradient through adjoint
 * solves. The constructor checks the model, data and region and builds one Operator per period,
 * one after another. evaluate copies the model with m applied and runs two plane-wave solves per
 * period (0° and 90°) through for_each_task. It sums period_misfit, with field weights when asked,
 * and then runs one adjoint per solve to turn ∂χ²/∂S into ∂χ²/∂log S on the region cells. predict
 * reuses the same solves, and rms uses the data count fixed at construction.
 */
#include "invert/misfit.hpp"

#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/error.hpp"

namespace sheet::invert {

namespace {

void check_data(const Data& data, const core::Grid& g) {
    if (data.empty()) throw core::Error("<<<  Error: the inversion has no data  >>>");
    for (const PeriodData& p : data) {
        core::check_period(p.period);
        for (const StationData& s : p.stations)
            if (s.cell.i < 1 || s.cell.i > g.NX || s.cell.j < 1 || s.cell.j > g.NY)
                throw core::Error("<<<  Error: a station lies off the grid  >>>");
    }
}

}  // namespace

// A thread count below 1 becomes 1.
Misfit::Misfit(core::Model model, Data data, Region region, core::Controls controls, int threads)
    : model_(std::move(model)),
      data_(std::move(data)),
      region_(std::move(region)),
      controls_(controls),
      threads_(std::max(1, threads)),
      count_(count_data(data_)),
      operators_(data_.size()) {
    core::check_model(model_);
    check_data(data_, model_.grid);
    if (region_.cells().empty() || region_.cells().back() >= model_.grid.cells())
        throw core::Error("<<<  Error: the inversion region does not fit the grid  >>>");
    // One after another: making an operator plans its transforms, and FFTW's planner serves one
    // thread at a time.
    for (std::size_t p = 0; p < data_.size(); ++p)
        operators_[p] = std::make_unique<core::Operator>(model_, data_[p].period);
}

Misfit::~Misfit() = default;

// Runs task(k) for k = 0 … count − 1, the tasks shared out among the threads; the first
// exception of a task is thrown again once all have ended.
template <class Task>
void Misfit::for_each_task(std::size_t count, const Task& task) const {
    // next hands out task indices: each worker takes the next free index until count is passed.
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failing;
    const auto work = [&] {
        // A failing task does not stop its worker; the remaining tasks still run, and only the
        // first exception is kept.
        for (std::size_t k = next++; k < count; k = next++) {
            try {
                task(k);
            } catch (...) {
                const std::scoped_lock lock(failing);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::jthread> helpers;
    // The calling thread is one of the n workers, so at most threads_ − 1 helpers start, and none
    // when count ≤ 1.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(threads_), count);
    for (std::size_t t = 1; t < n; ++t) helpers.emplace_back(work);
    work();
    // Clearing joins the jthreads, so failure is read only after every task has ended.
    helpers.clear();
    if (failure) std::rethrow_exception(failure);
}

core::Model Misfit::model_of(std::span<const double> m) const {
    // m must match the region cell for cell; any other size is an error rather than a partial
    // update.
    if (m.size() != region_.size())
        throw core::Error("<<<  Error: one log conductance for each cell of the region  >>>");
    core::Model model = model_;
    set_conductance(region_, m, model.S);
    return model;
}

std::vector<Misfit::Polarizations> Misfit::solve_all(const core::Model& model) const {
    std::vector<Polarizations> fields(data_.size());
    for_each_task(2 * data_.size(), [&](std::size_t k) {
        // Task k is period k/2 with polarization k%2: k = 5 is period 2 with the 90° wave.
        const std::size_t p = k / 2, pol = k % 2;
        fields[p][pol] = core::solve(*operators_[p], model, core::PlaneWave{pol == 0 ? 0.0f : 90.0f}, controls_);
    });
    return fields;
}

Misfit::Evaluation Misfit::evaluate(std::span<const double> m, bool with_gradient, core::AdjointSystem system) const {
    const core::Model model = model_of(m);
    const std::vector<Polarizations> fields = solve_all(model);
    const std::size_t P = data_.size();
    Evaluation e;
    std::vector<std::array<core::FieldWeights, 2>> weights(with_gradient ? P : 0);
    for (std::size_t p = 0; p < P; ++p) {
        e.chi2 += period_misfit(fields[p][0], fields[p][1], data_[p], with_gradient ? &weights[p] : nullptr);
        // Once false, converged stays false, so any unconverged forward solve marks the whole
        // evaluation.
        e.converged = e.converged && fields[p][0].converged && fields[p][1].converged;
    }
    // Without a gradient, the adjoint solves are skipped.
    if (!with_gradient) return e;
    std::vector<core::ConductanceGradient> adjoints(2 * P);
    for_each_task(2 * P, [&](std::size_t k) {
        const std::size_t p = k / 2, pol = k % 2;
        // Each adjoint reuses its forward fields and the weights that period_misfit added for that
        // period and polarization.
        adjoints[k] =
            core::conductance_gradient(*operators_[p], model, fields[p][pol], weights[p][pol], controls_, system);
    });
    // ∂χ²/∂log S = S·∂χ²/∂S, summed over the solves in their order.
    e.gradient.assign(region_.size(), 0.0);
    for (const core::ConductanceGradient& g : adjoints) {
        e.converged = e.converged && g.converged;
        // Only region cells enter; position q of the gradient matches position q of m.
        for (std::size_t q = 0; q < region_.size(); ++q) {
            const std::size_t k = region_.cells()[q];
            e.gradient[q] += g.dS[k] * model.S[k];
        }
    }
    return e;
}

Data Misfit::predict(std::span<const double> m) const {
    const std::vector<Polarizations> fields = solve_all(model_of(m));
    // The copy keeps cells, periods, errors and the has_Z / has_T flags as observed; only Z and T
    // are replaced.
    Data out = data_;
    for (std::size_t p = 0; p < out.size(); ++p)
        for (StationData& s : out[p].stations) {
            const StationData r = predicted(fields[p][0], fields[p][1], s.cell);
            s.Z = r.Z;
            s.T = r.T;
        }
    return out;
}

// With no counted data the result is 0; for example, χ² = 200 over 50 real data gives sqrt(4) = 2.
double Misfit::rms(double chi2) const { return count_ == 0 ? 0.0 : std::sqrt(chi2 / static_cast<double>(count_)); }

core::Operator::Usage Misfit::usage() const {
    core::Operator::Usage u;
    // Totals the counters of the operators of all periods.
    for (const auto& op : operators_) {
        const core::Operator::Usage o = op->usage();
        u.kernel_steps += o.kernel_steps;
        u.solves += o.solves;
        u.passes += o.passes;
    }
    return u;
}

}  // namespace sheet::invert
