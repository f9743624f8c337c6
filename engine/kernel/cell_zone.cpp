/*
 * Builds the per-zone integration state for the cell operators. The far-zone constructor uses a
 * logarithmic interpolant. The near-zone constructor uses a linear one and precomputes moments
 * from r = 0 along both cell sides, based on the shorter side. Differences of Q and moments are
 * then taken from these moments plus interpolant integrals. check_grid validates grid sizes and
 * plane lengths before any writing.
 */
#include "engine/kernel/cell_zone.hpp"

#include <algorithm>
#include <stdexcept>

namespace sheet::kernel::detail {

ZoneIntegrals::ZoneIntegrals(const RadialTable& table, LineSubdivision lines, double DX, double DY)
    : g_(table, Form::logarithmic), lines_(g_, lines, std::min(DX, DY)) {}

// Ties go to x: with DX = 10 and DY = 20, or DX = DY = 10, base_ is 10 and base_moments_ points at
// along_x_.
ZoneIntegrals::ZoneIntegrals(const RadialTable& table, LineSubdivision lines, Complex C1, Complex C2, double DX,
                             double DY)
    : g_(table, Form::linear),
      lines_(g_, lines, std::min(DX, DY)),
      near_(true),
      along_x_(origin_moments(g_, C1, C2, DX)),
      along_y_(origin_moments(g_, C1, C2, DY)),
      base_(std::min(DX, DY)),
      base_moments_(DX <= DY ? &along_x_ : &along_y_) {}

Complex ZoneIntegrals::potential_from_origin(double r) const {
    // Q(r) − Q(0) is the moment M[0] up to base_ plus the interpolant integral from base_ to r; r
    // = 0 yields 0 without touching the table.
    return r == 0.0 ? Complex(0.0) : base_moments_->M[0] + g_.integral(base_, r);
}

Complex ZoneIntegrals::potential_step(double ra, double rb) const {
    // Only the near zone can reach r = 0; with both ends 0 the result is 0 − 0.
    if (near_ && (ra == 0.0 || rb == 0.0)) {
        return potential_from_origin(rb) - potential_from_origin(ra);
    }
    return g_.integral(ra, rb);
}

Complex ZoneIntegrals::moment_from_origin(int m, double r) const {
    return base_moments_->M[m] + g_.moment(m, base_, r);
}

void check_grid(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im) {
    // The negated comparisons also reject NaN steps, not just zero or negative ones.
    if (NX < 1 || NY < 1 || !(DX > 0.0) || !(DY > 0.0)) {
        throw std::invalid_argument("cell integrals: grid sizes and steps must be positive");
    }
    // Multiplying in size_t keeps large grids from overflowing int, e.g. 50000 × 50000 = 2.5e9
    // words.
    const std::size_t words = static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY);
    if (re.size() < words || im.size() < words) {
        throw std::invalid_argument("cell integrals: output planes shorter than NX*NY");
    }
}

}  // namespace sheet::kernel::detail
