// Weighted integrals of derivatives of Q along a straight grid line.
//
// A line runs along one coordinate s at the perpendicular offset c, centred at sc, with
// half-width w; r(s) = √(s² + c²). Each half [sc, sc ± w] is cut where r crosses a table radius
// (and, with the subdivision, into pieces of at most w/N); on each piece the line function is
// replaced by its cubic Hermite polynomial in s from its values and s-derivatives at the ends,
// and integrated exactly against the weight.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "engine/kernel/cell_radial.hpp"

namespace sheet::kernel::detail {

struct Line {
    double centre;      // sc
    double offset;      // c
    double half_width;  // w
};

// ∫ r^m·G dr over [0, w], m = 0, 1, 2: what a half-line of length w that starts or ends at r = 0
// (offset 0, one end at s = 0) is built from in the near zone.
struct OriginMoments {
    std::array<Complex, 3> M{};
};

// A line function and its s-derivative at one point.
struct LineValue {
    Complex value;
    Complex slope;
};

class LineIntegrator {
public:
    // Pieces are at most min(w, shorter_side)/N long, N = subdivision.pieces_per_half_line.
    LineIntegrator(const RadialInterpolant& g, LineSubdivision subdivision, double shorter_side);

    // L(w, sc, c) = (1/6)∫ (w − |s − sc|)³·∂²Q/∂s² ds, taken as
    // (1/2)∫₀^w (w − σ)²·[∂Q/∂s(sc + σ) − ∂Q/∂s(sc − σ)] dσ.
    Complex cubic(const Line& line, const OriginMoments* origin = nullptr);
    // T∥(w, sc, c) = ∫ (w − |s − sc|)·∂Q/∂s ds.
    Complex tent_along(const Line& line, const OriginMoments* origin = nullptr);
    // T⊥(w, sc, c) = ∫ (w − |s − sc|)·∂Q/∂c ds (0 on a line through r = 0).
    Complex tent_across(const Line& line);
    // ∫ sign(s − sc)·f(s) ds over [sc − w, sc + w] for a line function f(s, r) → LineValue.
    template <class F>
    Complex signed_sum(const Line& line, F&& f) {
        return half(line, 1, 0, f) - half(line, -1, 0, f);
    }

private:
    // ∫₀^w κ_p·(w − σ)^p·f(sc + d·σ) dσ with κ = 1, 1, 1/2 for p = 0, 1, 2.
    template <class F>
    Complex half(const Line& line, int d, int p, F& f);
    // Half-lines that start or end at r = 0, from the moments.
    static Complex half_from_origin(const Line& line, int d, int p, const OriginMoments& origin);
    // The cut points σ ∈ [0, w] of one half-line, ascending, into cuts_.
    void cut(const Line& line, int d);
    void add_radius_crossings(const Line& line, int d, double sa, double sb);

    LineValue along(double s, double c) const;
    LineValue across(double s, double c) const;

    const RadialInterpolant& g_;
    int pieces_;
    double shorter_side_;
    std::vector<double> cuts_;
    std::vector<double> split_;  // scratch of the subdivision
    mutable int hint_ = 0;       // interval of the last point evaluation
};

template <class F>
Complex LineIntegrator::half(const Line& line, int d, int p, F& f) {
    cut(line, d);
    const double w = line.half_width;
    const auto sample = [&](double sigma) {
        const double s = line.centre + d * sigma;
        LineValue v = f(s, std::sqrt(s * s + line.offset * line.offset));
        v.slope *= static_cast<double>(d);  // d/dσ
        return v;
    };
    // Walk from the outer end toward the centre.
    Complex sum = 0.0;
    LineValue outer = sample(cuts_.back());
    for (std::size_t i = cuts_.size() - 1; i > 0; --i) {
        const double sa = cuts_[i - 1];
        const double delta = cuts_[i] - sa;
        const LineValue inner = sample(sa);
        // Hermite cubic c0 + c1·t + c2·t² + c3·t³ on σ = sa + Δ·t.
        const Complex jump = outer.value - inner.value;
        const Complex c0 = inner.value;
        const Complex c1 = inner.slope * delta;
        const Complex c2 = 3.0 * jump - (2.0 * inner.slope + outer.slope) * delta;
        const Complex c3 = (inner.slope + outer.slope) * delta - 2.0 * jump;
        // Weight κ·(q0 − Δ·t)^p with q0 = w − sa, as a polynomial in t.
        const double q0 = w - sa;
        double w0 = 1.0, w1 = 0.0, w2 = 0.0;
        if (p == 1) {
            w0 = q0;
            w1 = -delta;
        } else if (p == 2) {
            w0 = q0 * q0 / 2.0;
            w1 = -q0 * delta;
            w2 = delta * delta / 2.0;
        }
        const Complex piece = c0 * (w0 + w1 / 2.0 + w2 / 3.0) + c1 * (w0 / 2.0 + w1 / 3.0 + w2 / 4.0) +
                              c2 * (w0 / 3.0 + w1 / 4.0 + w2 / 5.0) + c3 * (w0 / 4.0 + w1 / 5.0 + w2 / 6.0);
        sum += piece * delta;
        outer = inner;
    }
    return sum;
}

}  // namespace sheet::kernel::detail
