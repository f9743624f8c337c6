// A kernel spectrum kept as the quarter from which its mirror signs give the rest.
//
// A kernel laid out with mirror signs (σx, σy) has a spectrum with the same signs in the
// wavenumbers: K(2NX − a, b) = σx·K(a, b), K(a, 2NY − b) = σy·K(a, b). The quarter a ≤ NX,
// b ≤ NY, (NX + 1)·(NY + 1) values, holds the whole spectrum in about a quarter of the memory. The
// transform of the doubled grid meets these equalities only to the rounding of single precision,
// so a folded spectrum gives what the full one gives to that rounding, not to the last bit.
#pragma once
#include <span>
#include <vector>

#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/fft/kernel_spectrum.hpp"

namespace sheet::fft {

class FoldedSpectrum {
public:
    // The quarter a ≤ NX, b ≤ NY of `full`.
    FoldedSpectrum(const DoubledGrid& full, MirrorSigns signs);

    GridShape shape() const { return shape_; }

    // Row b (0 … 2NY − 1) of the whole spectrum, 2NX values, into `re` and `im`.
    void expand_row(std::size_t b, std::span<float> re, std::span<float> im) const;

    // The whole spectrum into a doubled-grid array's parts.
    void expand(std::span<float> re, std::span<float> im) const;

private:
    GridShape shape_;
    MirrorSigns signs_;
    std::vector<float> re_, im_;  // (NX + 1) values a row, NY + 1 rows
};

}  // namespace sheet::fft
