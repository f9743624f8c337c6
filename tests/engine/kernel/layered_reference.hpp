// An independent layered-earth reference for the kernel tests: TE and TM admittances of the
// section seen down from the top of layer 2, by the classical tanh recursion from the lower
// half-space upward (not the reflection recursion of the engine).
#pragma once
#include <cmath>
#include <complex>
#include <vector>

namespace sheet::kernel::testing {

using cd = std::complex<double>;

// Layers 2 … N+1 of a section: thicknesses of 2 … N and conductivities of 2 … N+1; the arrays
// dz, sigma hold layer i at index i − 1 (index 0 is the gap above layer 2).
struct Section {
    std::vector<double> dz;
    std::vector<double> sigma;
    int nlayer() const { return static_cast<int>(sigma.size()) - 1; }
};

struct Admittances {
    cd te;  // Y_TE = H/E of the TE mode, η for a uniform half-space
    cd tm;  // Y_TM, σ/η for a uniform half-space
};

// k² = λ² − iωμ0·σ; η its root with positive real part.
inline cd vertical_wavenumber(double lambda, double omega_mu0, double sigma) {
    return std::sqrt(cd(lambda * lambda, -omega_mu0 * sigma));
}

inline Admittances section_admittances(const Section& s, double lambda, double omega_mu0) {
    const int n = s.nlayer();
    cd eta = vertical_wavenumber(lambda, omega_mu0, s.sigma[n]);
    Admittances y{eta, s.sigma[n] / eta};
    for (int i = n - 1; i >= 1; --i) {
        eta = vertical_wavenumber(lambda, omega_mu0, s.sigma[i]);
        const cd t = std::tanh(eta * s.dz[i]);
        const cd te = eta, tm = s.sigma[i] / eta;  // intrinsic admittances of layer i
        y.te = te * (y.te + te * t) / (te + y.te * t);
        y.tm = tm * (y.tm + tm * t) / (tm + y.tm * t);
    }
    return y;
}

}  // namespace sheet::kernel::testing
