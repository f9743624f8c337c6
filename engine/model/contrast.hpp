// The contrast preparation of the set-up phase: the per-cell contrast R = (S − Sn)/(S + Sn) of
// the sheet conductance against the normal conductance Sn, and the scale of the conductances
// (RATIO and S0) that the run prints and keeps in its header.
#pragma once
#include <span>

namespace sheet::engine {

struct ContrastScale {
    float S0 = 0.0f;     // sqrt(Smax * Smin)
    float RATIO = 0.0f;  // Smax / Smin
};

// Ends the run with a message naming the first cell whose conductance is not above zero: such a
// sheet has no reference conductance (S0 = 0) and no defined contrast. S is y fastest.
void require_positive_conductance(std::span<const float> S, int NX, int NY);

// Smin and Smax over all cells (both start at the first cell), RATIO and S0; the contrast
// against Sn replaces S in place (y fastest) and is also written, transposed, into `transposed`
// (x fastest).
ContrastScale prepare_contrast(std::span<float> S, std::span<float> transposed, int NX, int NY, float Sn);

}  // namespace sheet::engine
