#include "invert/inversion.hpp"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/error.hpp"

namespace sheet::invert {

namespace {

// The objective of one stage, as NLopt calls it.
struct Stage {
    const Misfit& misfit;
    const Regularisation& regularisation;
    double tradeoff;
    int number;
    std::vector<IterationRecord>& history;
    const InversionObserver& observer;
    // The best model of the stage by RMS and its RMS: what the stage hands on.
    std::vector<double> best;
    double best_objective = INFINITY;
    double best_rms = INFINITY;
    // An exception of an evaluation (a solve that diverged), held while NLopt stops.
    std::exception_ptr failure;

    double operator()(const std::vector<double>& m, std::vector<double>& gradient) {
        const Misfit::Evaluation e = misfit.evaluate(m, !gradient.empty());
        std::vector<double> g(m.size(), 0.0);
        const double reg = regularisation_of(m, g);
        const double objective = e.chi2 + tradeoff * reg;
        if (!gradient.empty())
            for (std::size_t k = 0; k < m.size(); ++k) gradient[k] = e.gradient[k] + tradeoff * g[k];
        IterationRecord r{
            number,   static_cast<int>(history.size()) + 1, tradeoff, misfit.rms(e.chi2), roughness(misfit.region(), m),
            objective};
        history.push_back(r);
        if (observer) observer(r);
        if (objective < best_objective) {
            best_objective = objective;
            best_rms = r.rms;
            best = m;
        }
        return objective;
    }

    double regularisation_of(const std::vector<double>& m, std::vector<double>& g) const {
        return invert::regularisation(misfit.region(), regularisation, m, g);
    }
};

double stage_objective(unsigned, const double* x, double* grad, void* data) {
    Stage& stage = *static_cast<Stage*>(data);
    const std::size_t n = stage.misfit.region().size();
    std::vector<double> m(x, x + n), g(grad == nullptr ? 0 : n);
    try {
        const double value = stage(m, g);
        if (grad != nullptr) std::copy(g.begin(), g.end(), grad);
        return value;
    } catch (...) {
        // NLopt would turn it into a failure without its message.
        stage.failure = std::current_exception();
        throw nlopt::forced_stop();
    }
}

// L-BFGS at one trade-off from m; m becomes the stage's best model; returns its RMS.
double run_stage(Stage& stage, std::vector<double>& m, const InversionSettings& s) {
    nlopt::opt opt(nlopt::LD_LBFGS, static_cast<unsigned>(m.size()));
    opt.set_lower_bounds(std::log(s.SMIN));
    opt.set_upper_bounds(std::log(s.SMAX));
    opt.set_min_objective(stage_objective, &stage);
    opt.set_maxeval(s.evaluations_per_stage);
    opt.set_ftol_rel(1e-4);
    double value = 0.0;
    try {
        opt.optimize(m, value);
    } catch (const nlopt::forced_stop&) {
        if (stage.failure) std::rethrow_exception(stage.failure);
    } catch (const std::runtime_error&) {
        // A line search that met the single-precision floor of the fields (NLopt's round-off
        // limit or failure): the best model of the stage stands.
    }
    m = stage.best;
    return stage.best_rms;
}

}  // namespace

InversionResult invert(const Misfit& misfit, std::span<const double> start, const InversionSettings& settings,
                       const InversionObserver& observer) {
    if (!(settings.SMIN > 0.0 && settings.SMIN < settings.SMAX && settings.cooling > 1.0 && settings.target_rms > 0.0))
        throw core::Error(
            "<<<  Error: the inversion needs 0 < SMIN < SMAX, a cooling factor above 1 and a target RMS above 0  >>>");
    InversionResult result;
    std::vector<double> m(start.begin(), start.end());
    for (double& v : m) v = std::clamp(v, std::log(settings.SMIN), std::log(settings.SMAX));
    Regularisation reg = settings.regularisation;
    if (reg.reference.empty()) reg.reference = m;
    const Region& region = misfit.region();
    double tradeoff = settings.initial_tradeoff;
    if (!(tradeoff > 0.0))
        tradeoff = misfit.evaluate(m, false).chi2 / static_cast<double>(region.size() + region.neighbours().size());
    double rms = INFINITY;
    for (int stage_number = 1; stage_number <= settings.max_stages; ++stage_number) {
        Stage stage{misfit, reg, tradeoff, stage_number, result.history, observer, m, INFINITY, INFINITY, nullptr};
        const double before = rms;
        rms = run_stage(stage, m, settings);
        if (rms <= settings.target_rms) {
            result.reached_target = true;
            break;
        }
        if (stage_number > 1 && rms > 0.99 * before) break;
        tradeoff /= settings.cooling;
    }
    result.m = m;
    result.rms = rms;
    return result;
}

}  // namespace sheet::invert
