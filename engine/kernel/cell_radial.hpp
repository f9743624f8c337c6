// Interpolation and radial integration of G = dQ/dr between the radii of a logarithmic table.
#pragma once

#include <array>
#include <vector>

#include "engine/kernel/cell_integrals.hpp"

namespace sheet::kernel::detail {

// The two interpolants of G on an interval [r_k, r_(k+1)], both fitted to G and DG at its ends.
enum class Form {
    logarithmic,  // A/u² + B/u + C + D·u with u = r/r_k (far zone)
    linear,       // cubic Hermite polynomial in t = (r − r_k)/(r_(k+1) − r_k) (near zone)
};

struct RadialValue {
    Complex value;  // interpolated G
    Complex slope;  // its r-derivative
};

class RadialInterpolant {
public:
    // Throws std::invalid_argument for fewer than two radii or G, DG shorter than the radii.
    RadialInterpolant(const RadialTable& table, Form form);

    Form form() const { return form_; }
    const RadialTable& table() const { return table_; }
    int size() const { return static_cast<int>(table_.r.size()); }
    double radius(int k) const { return table_.r[k]; }

    // The interval k (0-based) with r_k ≤ r ≤ r_(k+1); −1 when r lies inside the first radius.
    // A radius beyond the last one gets the last interval.
    int interval(double r) const;

    // The same, trying the interval `hint` and its neighbours first; hint becomes the interval.
    int interval(double r, int& hint) const;

    // G and dG/dr at r; both 0 inside the first radius.
    RadialValue at(double r) const {
        int hint = -1;
        return at(r, hint);
    }
    RadialValue at(double r, int& hint) const;

    // ∫ G dr from ra to rb (= Q(rb) − Q(ra)); G counts as 0 inside the first radius.
    Complex integral(double ra, double rb) const;

    // ∫ r^m·G dr from ra to rb, m = 0, 1, 2 (linear form only).
    Complex moment(int m, double ra, double rb) const;

private:
    Complex piece_integral(int k, double lo, double hi) const;
    Complex piece_moment(int m, int k, double lo, double hi) const;

    RadialTable table_;
    Form form_;
    double inverse_step_;                       // 1/h, h = ln(r_2/r_1)
    std::vector<std::array<Complex, 4>> coef_;  // per interval: A, B, C, D or c0 … c3
    std::vector<double> inverse_radius_;        // 1/r_k
    std::vector<double> inverse_width_;         // 1/(r_(k+1) − r_k)
};

}  // namespace sheet::kernel::detail
