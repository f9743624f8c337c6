/*
 * Derives the kernel step's double-precision values from the model, then the eight small-radius
 * constants of the four basic functions. kernel_setup must run first, because singular_constants
 * reads its omega_mu0, s0, sigma2, dz0 and thin_sheet and chooses one of two constant sets by that
 * flag.
 */
#include "engine/kernel/kernel_setup.hpp"

#include <algorithm>
#include <cmath>

namespace sheet::kernel {
namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr cd kI(0.0, 1.0);

}  // namespace

KernelSetup kernel_setup(const KernelModel& model) {
    KernelSetup s;
    s.omega_mu0 = hankel::omega_mu0(model.period);
    s.p = cd(0.0, -s.omega_mu0);
    s.s0 = model.s0;
    // p has no real part, so K0 = p·S0 is purely imaginary: −i·ωμ0·S0.
    s.K0 = s.p * s.s0;
    s.sigma2 = model.section.sigma[1];
    // Single precision, as the model values are: ZRECV = −0.8 over cells of 800 m is "at the sheet".
    s.receiver = std::abs(model.zrecv) > 0.001f * std::min(model.dx, model.dy);
    s.zr = s.receiver ? model.zrecv : 0.0;
    s.dz0 = hankel::effective_gap(model.dz0);
    // The exact comparison relies on effective_gap returning 0 for a gap that counts as thin. Any
    // nonzero value takes the gap branches here and in the spectra.
    s.thin_sheet = s.dz0 == 0.0;
    return s;
}

SingularConstants singular_constants(const KernelSetup& setup) {
    const double w = setup.omega_mu0;
    const double ws = static_cast<float>(w * setup.s0);             // ωμ0·S0 in single precision
    const double ss = static_cast<float>(setup.sigma2 / setup.s0);  // σ2/S0 in single precision
    SingularConstants c;
    c.CP1 = ss / (2 * kPi);
    if (setup.thin_sheet) {
        c.CT1 = kI * ws / (4 * kPi);
        c.CT2 = ws * ws / (16 * kPi);
        c.CP2 = ss * ss / (4 * kPi);
        c.CM1 = kI * ws / (8 * kPi);
        c.CM2 = (ws * ws - kI * w * setup.sigma2) / (32 * kPi);
        c.CZ1 = 1.0 / (4 * kPi);
        c.CZ2 = -kI * ws / (16 * kPi);
    } else {
        // d is nonzero on this branch by the thin-sheet flag. CT2, CM1 and CZ2 scale as 1/DZ0 and
        // CM2 as 1/DZ0².
        const double d = setup.dz0;
        c.CT1 = 0.0;
        c.CT2 = -kI * ws / (4 * kPi * d);
        c.CP2 = ss * ss / (4 * kPi) * (1.0 - kI * ws * d);
        c.CM1 = 1.0 / (2 * kPi * d);
        c.CM2 = 1.0 / (4 * kPi * d * d);
        c.CZ1 = 0.0;
        c.CZ2 = -1.0 / (4 * kPi * d);
    }
    return c;
}

}  // namespace sheet::kernel
