/*
 * Prepares the sheet conductance for the solver: it records the conductance's spread and
 * geometric-mean scale, then replaces S with the contrast from sheet_contrast, reordered out of
 * the transposed buffer.
 */
#include "engine/model/contrast.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/model.hpp"
#include "engine/solve/field_synthesis.hpp"

namespace sheet::engine {

void require_positive_conductance(std::span<const float> S, int NX, int NY) {
    core::check_sheet_conductance(S, NX, NY);
}

ContrastScale prepare_contrast(std::span<float> S, std::span<float> transposed, int NX, int NY, float Sn) {
    float smin = S[0];
    float smax = S[0];
    for (float s : S.first(static_cast<std::size_t>(NX) * NY)) {
        smin = std::min(smin, s);
        smax = std::max(smax, s);
    }
    ContrastScale scale;
    // For example, conductances from 2 to 8 give RATIO = 4 and S0 = √16 = 4.
    scale.RATIO = smax / smin;
    scale.S0 = std::sqrt(smax * smin);
    sheet_contrast(S, NX, NY, Sn, transposed);
    // Copying back swaps layouts: transposed element j·NX + i lands at i·NY + j.
    for (int i = 0; i < NX; ++i)
        for (int j = 0; j < NY; ++j)
            S[static_cast<std::size_t>(i) * NY + j] = transposed[static_cast<std::size_t>(j) * NX + i];
    return scale;
}

}  // namespace sheet::engine
