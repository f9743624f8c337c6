// The quantities MT software quotes, from transfer functions in this suite's convention
// (time factor e^(−iωt), E = Z·H with Z in ohm, Hz = Tzx·Hx + Tzy·Hy): apparent resistivity,
// the impedance phase of the e^(+iωt) convention the MT literature uses, and induction arrows.
#pragma once
#include <array>
#include <complex>

namespace sheet::core {

// |Z|² / (ωμ0) in ohm·metres, ω = 2π/T for the period T in seconds.
double apparent_resistivity(std::complex<double> Z, double period);

// The phase in degrees, in (−180, 180], of the impedance as MT software gives it: of the complex
// conjugate of Z. Over a uniform half-space Zxy has +45° and Zyx −135°.
double impedance_phase(std::complex<double> Z);

// The real and imaginary induction arrows in the Parkinson convention (pointing towards
// conductors), as horizontal 3-vectors (x, y, 0): real = −(Re Tzx, Re Tzy) and
// imaginary = −(Im T̄zx, Im T̄zy) = (Im Tzx, Im Tzy), taken from the e^(+iωt) tipper as MT
// software takes them.
struct InductionArrows {
    std::array<double, 3> real{};
    std::array<double, 3> imaginary{};
};
InductionArrows parkinson_arrows(std::complex<double> Tzx, std::complex<double> Tzy);

}  // namespace sheet::core
