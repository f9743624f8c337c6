// Transposition of M × N arrays stored with the first index fastest: the grid planes change
// between "y fastest" (work file, model input, kernel step) and "x fastest" (solver, kernel file).
#pragma once
#include <cstddef>
#include <span>

namespace sheet::fft {

// Transposes the M × N array `a` (element (r, c) at r + c·M) in place into the N × M array
// (element (c, r) at c + r·N), through a copy of the array. Throws std::invalid_argument when
// a.size() is not M·N.
void transpose_in_place(std::span<float> a, std::size_t m, std::size_t n);

// The same transposition from `source` into `target` (both M·N values, not overlapping).
void transpose_into(std::span<const float> source, std::size_t m, std::size_t n, std::span<float> target);

}  // namespace sheet::fft
