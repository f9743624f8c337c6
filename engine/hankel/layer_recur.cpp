/*
 * Carries TE and TM reflection quantities A and their λ-derivatives B from the starting half-space
 * through each conducting layer. For every layer it first takes an interface step from the
 * finished neighbour (te_interface, then tm_interface, which reuses the TE ratio η'/η). It then
 * takes a step across the layer's thickness. A Neighbour value hands the previous layer's σ, η and
 * k² to the next pass.
 */
#include "engine/hankel/layer_recur.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/hankel/clamped_exp.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;

// Vertical wavenumber of a half-space: exactly λ when it does not conduct.
cd half_space_eta(double sigma, cd p, double lambda) {
    return sigma == 0.0 ? cd(lambda, 0.0) : csqrt_pr(lambda * lambda + p * sigma);
}

// The coefficients of one interface for one mode: A = T·Aold + U, B = T·Bold + V·(Aold − ½),
// with U = (1 − T)/2 and V = dT/dλ.
struct InterfaceStep {
    cd t, u, v;
};

// The layer processed last, on the side where the recursion started.
struct Neighbour {
    double sigma;
    cd eta;
    cd k2;
};

// T = η'/η is formed through η − η' = Δ/(η + η'), so close η and η' lose no digits. V = λΔ/(η'ηk²)
// follows from dη/dλ = λ/η. With a non-conducting neighbour, η' = λ cancels, which keeps V finite
// at λ = 0.
InterfaceStep te_interface(const Neighbour& nb, double lambda, cd eta, cd k2, cd delta) {
    const cd d1 = delta / (nb.eta + eta);  // η − η'
    InterfaceStep s;
    s.t = 1.0 - d1 / eta;  // η'/η
    s.u = d1 / (2.0 * eta);
    s.v = nb.sigma == 0.0 ? delta / (eta * k2) : lambda * delta / (nb.eta * eta * k2);
    return s;
}

InterfaceStep tm_interface(const Neighbour& nb, double lambda, double sigma, cd eta, cd delta, cd t_te) {
    // A non-conducting neighbour has TM admittance 0, so T = 0 gives A = ½ and B = 0 whatever came
    // before.
    if (nb.sigma == 0.0) return {0.0, 0.5, 0.0};
    const double sp = nb.sigma;
    InterfaceStep s;
    s.t = (sp / sigma) / t_te;  // σ'η/(ση')
    // U = (1 − T)/2 with numerator and denominator multiplied by ση' + σ'η, which turns ση' − σ'η
    // into σσ'Δ + λ²(σ + σ')(σ − σ').
    s.u = 0.5 * (sigma * sp * delta + lambda * lambda * (sigma + sp) * (sigma - sp)) /
          (sigma * sigma * nb.k2 + sigma * sp * nb.eta * eta);
    s.v = -lambda * (sp / sigma) * delta / (nb.eta * eta * nb.k2);
    return s;
}

}  // namespace

double cabs_sc(cd z) {
    const double x = std::abs(z.real());
    const double y = std::abs(z.imag());
    const double big = std::max(x, y);
    if (big == 0.0) return 0.0;
    const double ratio = std::min(x, y) / big;
    return big * std::sqrt(1.0 + ratio * ratio);
}

cd csqrt_pr(cd z) {
    const double modulus = cabs_sc(z);
    if (modulus == 0.0) return 0.0;
    // Example: 3 + 4i gives |z| = 5, w = 2 and root 2 + i; −4 takes the branch below and gives 0 +
    // 2i.
    const double w = std::sqrt((modulus + std::abs(z.real())) / 2.0);
    if (z.real() >= 0.0) return {w, z.imag() / (2.0 * w)};
    const double other = std::abs(z.imag()) / (2.0 * w);
    return {other, z.imag() >= 0.0 ? w : -w};
}

cd one_minus_exp(cd z) {
    const double r = z.real();
    const double theta = z.imag();
    double s;
    // Below |r| = 0.2 the direct 1 − e^(−r) would cancel, so the nested series runs through its
    // r²⁰ term instead.
    if (std::abs(r) >= 0.2) {
        s = 1.0 - exp_clamp(-r, kEngineExpLimit);
    } else {
        s = 1.0;  // nested Taylor form r·(1 − (r/2)·(1 − (r/3)·(… (1 − r/20))))
        for (int k = 20; k >= 2; --k) s = 1.0 - (r / k) * s;
        s *= r;
    }
    // The real part 1 − e·cos θ is written s + 2e·sin²(θ/2), which avoids forming 1 − cos θ for
    // small θ.
    const double e = 1.0 - s;  // e^(−r)
    const double half_sin = std::sin(theta / 2.0);
    return {s + 2.0 * e * half_sin * half_sin, e * std::sin(theta)};
}

void layer_recur(int flag, int n, std::span<const double> dz, std::span<const double> sigma, cd p, double lambda,
                 LayerReflections& out) {
    if (n < 1 || n > kMaxLayers || dz.size() < static_cast<std::size_t>(n + 1) ||
        sigma.size() < static_cast<std::size_t>(n + 1))
        throw std::invalid_argument("LAYER_RECUR needs 1 to 22 layers and N + 1 values of DZ and SIGMA");

    // d_in is the boundary where the recursion enters a layer and d_out where it leaves; running
    // upward it enters at the bottom (1) and leaves at the top (2).
    const bool down = flag <= 0;  // looking down: start in the lower half-space
    const int start = down ? n + 1 : 1;
    const int end = down ? 1 : n + 1;
    const int step = down ? -1 : 1;
    const int d_in = down ? 1 : 2;
    const int d_out = down ? 2 : 1;
    const auto sig = [&](int i) { return sigma[i - 1]; };

    Neighbour nb{sig(start), half_space_eta(sig(start), p, lambda), lambda * lambda + p * sig(start)};
    out.ETA(start) = nb.eta;
    for (int m = 1; m <= 2; ++m) {
        out.A(m, d_out, start) = 0.0;
        out.B(m, d_out, start) = 0.0;
    }

    // Only layers 2 … N are crossed, so the DZ values of the two half-spaces are never read.
    for (int i = start + step; i != end; i += step) {
        const double s = sig(i);
        const cd k2 = lambda * lambda + p * s;
        const cd eta = csqrt_pr(k2);
        const cd delta = p * (s - nb.sigma);  // k² − k'² without cancellation

        const InterfaceStep te = te_interface(nb, lambda, eta, k2, delta);
        const InterfaceStep tm = tm_interface(nb, lambda, s, eta, delta, te.t);
        const InterfaceStep* steps[2] = {&te, &tm};
        for (int m = 1; m <= 2; ++m) {
            const InterfaceStep& c = *steps[m - 1];
            const cd a_old = out.A(m, d_out, i - step);
            const cd b_old = out.B(m, d_out, i - step);
            // B differentiates A = T·Aold + U, using dU/dλ = −V/2.
            out.A(m, d_in, i) = c.t * a_old + c.u;
            out.B(m, d_in, i) = c.t * b_old + c.v * (a_old - 0.5);
        }

        // Across the thickness of the layer.
        const double thickness = dz[i - 1];
        // With R = A/(1 − A) damped by e = e^(−2ηd), A' = eA/(1 − A + eA) = eA/(1 − fA), where f =
        // 1 − e comes from one_minus_exp. h = d(2ηd)/dλ enters B.
        const cd x = 2.0 * eta * thickness;
        const cd e = cexp_clamp(-x, kEngineExpLimit);
        const cd f = one_minus_exp(x);
        const cd h = 2.0 * lambda * thickness / eta;
        for (int m = 1; m <= 2; ++m) {
            const cd a_in = out.A(m, d_in, i);
            const cd b_in = out.B(m, d_in, i);
            const cd q = 1.0 - f * a_in;
            out.A(m, d_out, i) = (e / q) * a_in;
            out.B(m, d_out, i) = (e / (q * q)) * (b_in - h * a_in * (1.0 - a_in));
        }
        out.ETA(i) = eta;
        nb = Neighbour{s, eta, k2};
    }

    out.ETA(end) = half_space_eta(sig(end), p, lambda);
    for (int m = 1; m <= 2; ++m) {
        out.A(m, d_in, end) = 0.0;
        out.B(m, d_in, end) = 0.0;
    }
}

}  // namespace sheet::hankel
