// The kernel step's inputs, its derived values and flags, and the singular constants of its
// basic functions.
#pragma once
#include <complex>

#include "engine/hankel/normal_response.hpp"

namespace sheet::kernel {

// The model and run values the kernel step needs.
struct KernelModel {
    float period = 0.0f;             // T (s)
    int nx = 0, ny = 0;              // NX, NY
    float dx = 0.0f, dy = 0.0f;      // DX, DY (m)
    hankel::LayeredSection section;  // NLAYER, DZ(1..), SIGMA(1..) with SIGMA(1) = 0
    double dz0 = 0.0;                // DZ0: the non-conducting gap under the sheet (m)
    float zrecv = 0.0f;              // ZRECV: receiver level (m, negative above the surface)
    float s0 = 0.0f;                 // S0: reference conductance of the sheet (S)
};

// Values derived from the model once per kernel step (double precision).
struct KernelSetup {
    double omega_mu0 = 0.0;   // ωμ0 = (2π/T)·μ0
    std::complex<double> p;   // −i·ωμ0, the factor of LAYER_RECUR
    std::complex<double> K0;  // −i·ωμ0·S0, the sheet's own term of the TE admittance
    double sigma2 = 0.0;      // SIGMA(2)
    double s0 = 0.0;          // S0
    bool receiver = false;    // receiver flag: |ZRECV| > 0.001·min(DX, DY)
    double zr = 0.0;          // receiver level used: ZRECV when the flag is set, else 0
    bool thin_sheet = false;  // thin-sheet flag: DZ0 ≤ 1e-6, the sheet lies on layer 2
    double dz0 = 0.0;         // DZ0 as the rest of the run sees it (0 for the thin sheet)
};

KernelSetup kernel_setup(const KernelModel& model);

// The values of the basic functions at small radii, G(r) = C1 + C2·r·ln r + regular terms,
// that the near-zone cell integrals need.
struct SingularConstants {
    std::complex<double> CT1, CT2;  // Tor.Js
    std::complex<double> CP1, CP2;  // Pol.Js
    std::complex<double> CM1, CM2;  // Mag.Hs
    std::complex<double> CZ1, CZ2;  // Mag.Hz
};

// The eight constants for the thin sheet (DZ0 = 0) or the sheet above a gap (DZ0 > 0). The
// products ωμ0·S0 and σ2/S0 enter in single precision.
SingularConstants singular_constants(const KernelSetup& setup);

}  // namespace sheet::kernel
