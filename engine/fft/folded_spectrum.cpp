/*
 * Keeps a doubled-grid spectrum as its quarter a ≤ NX, b ≤ NY. Any row of the full spectrum is
 * rebuilt from that quarter with the mirror signs. The constructor copies the quarter once, and
 * expand_row and expand only read it.
 */
#include "engine/fft/folded_spectrum.hpp"

#include <stdexcept>

namespace sheet::fft {

namespace {

std::size_t folded_row_length(GridShape s) { return static_cast<std::size_t>(s.nx) + 1; }

}  // namespace

// Copies rows 0 … NY and, in each, elements 0 … NX of the x-fastest full array, whose rows are 2NX
// apart.
FoldedSpectrum::FoldedSpectrum(const DoubledGrid& full, MirrorSigns signs) : shape_(full.shape()), signs_(signs) {
    const std::size_t row = folded_row_length(shape_), rows = static_cast<std::size_t>(shape_.ny) + 1;
    const std::size_t dnx = static_cast<std::size_t>(shape_.doubled_nx());
    re_.resize(row * rows);
    im_.resize(row * rows);
    for (std::size_t b = 0; b < rows; ++b) {
        for (std::size_t a = 0; a < row; ++a) {
            re_[b * row + a] = full.re()[b * dnx + a];
            im_[b * row + a] = full.im()[b * dnx + a];
        }
    }
}

void FoldedSpectrum::expand_row(std::size_t b, std::span<float> re, std::span<float> im) const {
    const std::size_t nx = static_cast<std::size_t>(shape_.nx), ny = static_cast<std::size_t>(shape_.ny);
    if (re.size() != 2 * nx || im.size() != 2 * nx || b >= 2 * ny)
        throw std::invalid_argument("folded spectrum: a row of the doubled grid is 2NX values, b < 2NY");
    // Row NY itself is stored, so only b > NY is mirrored. With NY = 4, b = 6 reads stored row 2
    // scaled by σy.
    const bool mirrored_row = b > ny;
    const std::size_t source = (mirrored_row ? 2 * ny - b : b) * folded_row_length(shape_);
    const float row_sign = mirrored_row ? static_cast<float>(signs_.sy) : 1.0f;
    const float mirrored_sign = row_sign * static_cast<float>(signs_.sx);
    for (std::size_t a = 0; a <= nx; ++a) {
        re[a] = row_sign * re_[source + a];
        im[a] = row_sign * im_[source + a];
    }
    // The mirrored columns take both signs. With NX = 3, a = 5 reads stored column 1 times σx·(row
    // sign).
    for (std::size_t a = nx + 1; a < 2 * nx; ++a) {
        re[a] = mirrored_sign * re_[source + 2 * nx - a];
        im[a] = mirrored_sign * im_[source + 2 * nx - a];
    }
}

// Rebuilds each of the 2NY rows through expand_row, which checks every row's size and index.
void FoldedSpectrum::expand(std::span<float> re, std::span<float> im) const {
    const std::size_t dnx = static_cast<std::size_t>(shape_.doubled_nx());
    if (re.size() != shape_.ntot() || im.size() != shape_.ntot())
        throw std::invalid_argument("folded spectrum: an array is not a doubled-grid array");
    for (std::size_t b = 0; b < static_cast<std::size_t>(shape_.doubled_ny()); ++b)
        expand_row(b, re.subspan(b * dnx, dnx), im.subspan(b * dnx, dnx));
}

}  // namespace sheet::fft
