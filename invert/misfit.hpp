// The data misfit of a conductance map and its gradient by the adjoint state: for each period the
// solves of the X and the Y polarization and one adjoint solve of each, on one operator per
// period made once (its kernel step runs once for the whole inversion), the solves of all periods
// and polarizations side by side on threads.
#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/core/adjoint.hpp"
#include "engine/core/operator.hpp"
#include "invert/data.hpp"
#include "invert/region.hpp"

namespace sheet::invert {

class Misfit {
public:
    // `model`: the grid, the layered earth, Sn, Snorm and receiver level, and the conductance of
    // the cells outside the region. Checks the model and the data's periods and cells
    // (core::Error) and makes the operators, one after another; the evaluations run on `threads`
    // threads.
    Misfit(core::Model model, Data data, Region region, core::Controls controls, int threads = 1);
    ~Misfit();

    struct Evaluation {
        double chi2 = 0.0;
        std::vector<double> gradient;  // ∂χ²/∂m for each parameter; empty when not asked for
        bool converged = true;         // every solve (and adjoint solve) met EPS0
    };
    // χ² of the log conductances m of the region's cells, and its gradient when `with_gradient`.
    // `system` is for tests of the gradient only.
    Evaluation evaluate(std::span<const double> m, bool with_gradient,
                        core::AdjointSystem system = core::AdjointSystem::transposed) const;

    // The responses of m at the data's stations, period by period.
    Data predict(std::span<const double> m) const;

    // The number of real data and the RMS sqrt(χ²/N).
    std::size_t data_count() const { return count_; }
    double rms(double chi2) const;

    const Region& region() const { return region_; }
    const Data& data() const { return data_; }
    // The model with the region's cells set to exp(m).
    core::Model model_of(std::span<const double> m) const;
    // The solves and passes of all operators so far, and their kernel steps.
    core::Operator::Usage usage() const;

private:
    // The fields of the X and the Y polarization of a period.
    using Polarizations = std::array<core::Fields, 2>;
    std::vector<Polarizations> solve_all(const core::Model& model) const;
    template <class Task>
    void for_each_task(std::size_t count, const Task& task) const;

    core::Model model_;
    Data data_;
    Region region_;
    core::Controls controls_;
    int threads_;
    std::size_t count_;
    std::vector<std::unique_ptr<core::Operator>> operators_;
};

}  // namespace sheet::invert
