/*
 * Builds the inversion region from either a rectangle or a mask, both checked before the private
 * constructor numbers the chosen cells in grid order and collects pairs of neighbouring
 * parameters. The free functions then work on parameter vectors indexed by that numbering:
 * regularisation sums roughness and a pull to the reference and can add its gradient into a
 * caller's vector, while log_conductance and set_conductance convert between grid conductances and
 * parameters through the same cell list.
 */
#include "invert/region.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/error.hpp"

namespace sheet::invert {

Region Region::rectangle(const core::Grid& g, core::Cell first, core::Cell last) {
    // Rejects corners outside 1..NX or 1..NY and reversed corners, so an accepted rectangle always
    // holds at least one cell.
    if (first.i < 1 || first.j < 1 || last.i > g.NX || last.j > g.NY || first.i > last.i || first.j > last.j)
        throw core::Error("<<<  Error: the inversion region must be a rectangle of cells of the grid  >>>");
    std::vector<bool> inside(g.cells(), false);
    for (int i = first.i; i <= last.i; ++i)
        for (int j = first.j; j <= last.j; ++j) inside[static_cast<std::size_t>(i - 1) * g.NY + (j - 1)] = true;
    return Region(g, inside);
}

Region Region::mask(const core::Grid& g, const std::vector<bool>& mask) {
    if (mask.size() != g.cells() || std::find(mask.begin(), mask.end(), true) == mask.end())
        throw core::Error("<<<  Error: the inversion region's mask must have NX·NY values, one of them set  >>>");
    return Region(g, mask);
}

Region::Region(const core::Grid& g, const std::vector<bool>& inside) {
    // parameter[k] is the parameter number of grid cell k, counted in grid order: cells 2 and 5
    // inside give parameters 0 and 1.
    std::vector<std::size_t> parameter(g.cells(), 0);
    for (std::size_t k = 0; k < g.cells(); ++k)
        if (inside[k]) {
            parameter[k] = cells_.size();
            cells_.push_back(k);
        }
    const auto NY = static_cast<std::size_t>(g.NY);
    // Each pair is recorded once, from its lower-indexed cell: the x neighbour is k + NY and the y
    // neighbour k + 1.
    for (const std::size_t k : cells_) {
        const std::size_t i = k / NY, j = k % NY;
        if (i + 1 < static_cast<std::size_t>(g.NX) && inside[k + NY])
            neighbours_.push_back({parameter[k], parameter[k + NY]});
        // The j bound keeps the last cell of a row from pairing with the first of the next: with
        // NY = 4, k = 7 has j = 3 and gets no y pair.
        if (j + 1 < NY && inside[k + 1]) neighbours_.push_back({parameter[k], parameter[k + 1]});
    }
}

double roughness(const Region& region, std::span<const double> m) {
    double sum = 0.0;
    for (const Region::Pair& p : region.neighbours()) sum += (m[p.a] - m[p.b]) * (m[p.a] - m[p.b]);
    return sum;
}

double regularisation(const Region& region, const Regularisation& r, std::span<const double> m,
                      std::span<double> gradient) {
    double sum = roughness(region, m);
    // `reference` must hold at least m.size() values.
    for (std::size_t k = 0; k < m.size(); ++k) sum += r.alpha * (m[k] - r.reference[k]) * (m[k] - r.reference[k]);
    if (!gradient.empty()) {
        for (const Region::Pair& p : region.neighbours()) {
            // The derivative of (m_a − m_b)² is +2(m_a − m_b) for a and the negative of that for
            // b; both are added, so terms already in `gradient` stay.
            gradient[p.a] += 2.0 * (m[p.a] - m[p.b]);
            gradient[p.b] -= 2.0 * (m[p.a] - m[p.b]);
        }
        for (std::size_t k = 0; k < m.size(); ++k) gradient[k] += 2.0 * r.alpha * (m[k] - r.reference[k]);
    }
    return sum;
}

std::vector<double> log_conductance(const Region& region, std::span<const float> S) {
    std::vector<double> m;
    m.reserve(region.size());
    // log of a conductance of 0 gives −infinity, so the region's cells need S above 0.
    for (const std::size_t k : region.cells()) m.push_back(std::log(static_cast<double>(S[k])));
    return m;
}

void set_conductance(const Region& region, std::span<const double> m, std::span<float> S) {
    // exp is taken in double and then narrowed to float.
    for (std::size_t p = 0; p < region.size(); ++p) S[region.cells()[p]] = static_cast<float>(std::exp(m[p]));
}

}  // namespace sheet::invert
