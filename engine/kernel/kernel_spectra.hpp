// The layered-earth spectral functions of the kernel step and the four radial basic functions
// they give on the near and the far radial table.
//
// A sheet current J (A/m) at z = 0 over the layered section, with the background sheet S0 in
// place, gives in the wavenumber domain (λ = |k|, D = λ + Y_TE + K0):
//   Tor.Js  F_T = −K0/D                S0·E = F_T·J for the toroidal (divergence-free) part of J;
//   Pol.Js  F_P = Z1/(1 + Z1)          S0·E = (F_P − 1)·J for the poloidal (curl-free) part;
//   Mag.Hs  F_H = E·λ/D                horizontal H at the receiver level (E = e^(λ·zr));
//   Mag.Hz  F_Z = E/D                  vertical H at the receiver level,
// with Z1 = Y_TM/S0. Above a gap of thickness DZ0 the TE admittance is carried up through the
// gap and the TM impedance gains −iωμ0·DZ0 (first order in DZ0). The near table holds direct
// transforms of the functions (Mag.Hs of the thin sheet as E·(λ/D − ½), which decays); the far
// table holds derivative transforms of their λ-derivatives (Mag.Hz: direct), which lack the
// static term F(0)/(2πr) of G.
#pragma once
#include <complex>

#include "engine/hankel/hankel_transform.hpp"
#include "engine/hankel/normal_response.hpp"
#include "engine/kernel/kernel_setup.hpp"

namespace sheet::kernel {

// One value per basic function at one wavenumber.
struct SpectralValues {
    std::complex<double> tor;     // Tor.Js
    std::complex<double> pol;     // Pol.Js
    std::complex<double> mag_hs;  // Mag.Hs
    std::complex<double> mag_hz;  // Mag.Hz
};

// The near-table functions F_T, F_P, F_H, F_Z at λ.
SpectralValues near_spectral_values(const KernelSetup& setup, const hankel::LayeredSection& section, double lambda);

// The far-table inputs at λ: the λ-derivatives F_T', F_P', F_H' and the value F_Z.
SpectralValues far_spectral_values(const KernelSetup& setup, const hankel::LayeredSection& section, double lambda);

// The four basic functions on one radial table.
struct BasicFunctions {
    hankel::RadialFunction tor, pol, mag_hs, mag_hz;
};

struct TableFunctions {
    hankel::RadialTable table;
    BasicFunctions functions;
};

// The near table (R0 = 2·√(DX² + DY²)·e^(−129h)) and its direct transforms.
TableFunctions near_basic_functions(const hankel::HankelFilters& filters, const KernelSetup& setup,
                                    const hankel::LayeredSection& section, double dx, double dy);

// The far table (R0 = min(DX, DY), after its size check) and its transforms.
TableFunctions far_basic_functions(const hankel::HankelFilters& filters, const KernelSetup& setup,
                                   const hankel::LayeredSection& section, int nx, int ny, double dx, double dy);

// The receiver correction of the thin sheet: adds the closed-form transform of E/2 (E = e^(−λζ),
// ζ = |zr|) to the real parts of the near Mag.Hs table, which then describes E·λ/D like the far
// table: G += r/((1 + c)·4π·Rr²), DG −= (1/(1 + c) − c)/(4π·Rr²), Rr = √(r² + ζ²), c = ζ/Rr.
void receiver_correction(hankel::RadialFunction& mag_hs, const hankel::RadialTable& near_table, double zr);

// The near magnetic functions for a receiver level above the sheet (receiver flag set): the thin
// sheet's Mag.Hs gets the receiver correction, and the constants CM1, CM2, CZ1, CZ2 are cleared,
// because e^(λ·zr) makes both functions smooth at r = 0 (G ∝ r). The sheet above a gap is cleared
// as well: its constants describe the functions at zr = 0 only. Nothing changes when the flag
// is clear.
void near_magnetic_functions_at_receiver(const KernelSetup& setup, const hankel::RadialTable& near_table,
                                         hankel::RadialFunction& near_mag_hs, SingularConstants& constants);

}  // namespace sheet::kernel
