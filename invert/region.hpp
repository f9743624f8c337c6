// The parameters of an inversion: log S of the cells of a region of the grid, with bounds, and the
// regularisation of them: the roughness (first differences in x and y between neighbouring
// cells of the region) and a small pull towards a reference model.
#pragma once
#include <span>
#include <vector>

#include "engine/core/model.hpp"
#include "engine/core/responses.hpp"

namespace sheet::invert {

class Region {
public:
    // The cells i = i1..i2, j = j1..j2 (inclusive, 1-based); core::Error when it leaves the grid
    // or is empty.
    static Region rectangle(const core::Grid& grid, core::Cell first, core::Cell last);
    // The cells where `mask` (grid order) is true; core::Error for a mask of another size or none.
    static Region mask(const core::Grid& grid, const std::vector<bool>& mask);

    // The grid index (grid order) of each parameter.
    const std::vector<std::size_t>& cells() const { return cells_; }
    std::size_t size() const { return cells_.size(); }
    // The pairs of parameters whose cells are neighbours along x or along y.
    struct Pair {
        std::size_t a, b;
    };
    const std::vector<Pair>& neighbours() const { return neighbours_; }

private:
    Region(const core::Grid& grid, const std::vector<bool>& inside);
    std::vector<std::size_t> cells_;
    std::vector<Pair> neighbours_;
};

// The regularisation Σ over neighbour pairs (m_a − m_b)² + α·Σ (m − m_ref)², and its gradient
// added into `gradient` when that is not empty.
struct Regularisation {
    double alpha = 1e-2;
    std::vector<double> reference;  // log S
};
double regularisation(const Region& region, const Regularisation& r, std::span<const double> m,
                      std::span<double> gradient = {});
// The roughness alone: Σ over neighbour pairs (m_a − m_b)².
double roughness(const Region& region, std::span<const double> m);

// log S of the region's cells of `S` (grid order), and S with the region's cells set to exp(m).
std::vector<double> log_conductance(const Region& region, std::span<const float> S);
void set_conductance(const Region& region, std::span<const double> m, std::span<float> S);

}  // namespace sheet::invert
