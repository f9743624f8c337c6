/*
 * Turns the fields of the X and Y plane-wave solves into a predicted impedance Z = E·H⁻¹ and
 * tipper T = Hz·H⁻¹ at station cells, and scores them against observed data by χ². period_misfit
 * drives the work: for each station it calls predicted, then component_misfit on Z and T. When
 * weights are wanted, add_field_weights carries the residual weights back to the fields through
 * the inverse of H. The weight arrays of both polarizations are shared accumulators that
 * make_weights sizes before the first station adds to them.
 */
#include "invert/data.hpp"

#include <algorithm>
#include <cmath>

namespace sheet::invert {

namespace {

// A 2 × 2 complex matrix, row major.
using Matrix = std::array<Complex, 4>;

// Adjugate over determinant: for [a b; c d] the result is [d −b; −c a]/(ad − bc).
Matrix inverse(const Matrix& m) {
    const Complex det = m[0] * m[3] - m[1] * m[2];
    return {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det};
}

// Row-major product: element (r, c) sits at index 2·r + c and is Σ a(r, k)·b(k, c).
Matrix product(const Matrix& a, const Matrix& b) {
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

Matrix transposed(const Matrix& m) { return {m[0], m[2], m[1], m[3]}; }

// The fields at a cell with the polarizations as columns: E = [Ex; Ey], H = [Hx; Hy], Hz a row.
struct StationFields {
    Matrix E, H;
    std::array<Complex, 2> Hz;
};

// Column p holds polarization p (x first, then y), so E·H⁻¹ combines both solves into one
// station's Z.
StationFields fields_at(const core::Fields& x, const core::Fields& y, std::size_t k) {
    return {{x.Ex[k], y.Ex[k], x.Ey[k], y.Ey[k]}, {x.Hx[k], y.Hx[k], x.Hy[k], y.Hy[k]}, {x.Hz[k], y.Hz[k]}};
}

// Cells are 1-based with j running fastest: cell (i, j) = (2, 3) on a grid with NY = 5 is index
// 1·5 + 2 = 7.
std::size_t index_of(const core::Grid& g, core::Cell c) {
    return static_cast<std::size_t>(c.i - 1) * static_cast<std::size_t>(g.NY) + static_cast<std::size_t>(c.j - 1);
}

// Adds ∂χ²/∂(E, H, Hz) at cell k of both polarizations, from the weights of Z (GZ) and T (GT):
// with Z = E·H⁻¹, dZ = dE·H⁻¹ − Z·dH·H⁻¹, so Σ GZ·dZ = Σ (GZ·H⁻ᵀ)·dE − Σ (Zᵀ·GZ·H⁻ᵀ)·dH;
// likewise for T = Hz·H⁻¹.
void add_field_weights(const StationFields& f, const Matrix& Z, const std::array<Complex, 2>& T, const Matrix& GZ,
                       const std::array<Complex, 2>& GT, std::size_t k, std::array<core::FieldWeights, 2>& w) {
    // H⁻ᵀ is shared by the Z chain and the T chain.
    const Matrix Hit = transposed(inverse(f.H));
    const Matrix wE = product(GZ, Hit);
    const Matrix wZ = product(transposed(Z), wE);
    // GT as a 1 × 2 row, padded to 2 × 2 so that product applies; its lower row stays zero.
    const Matrix GTm{GT[0], GT[1], 0.0, 0.0};
    const Matrix wHz = product(GTm, Hit);
    const Matrix Tt{T[0], 0.0, T[1], 0.0};  // Tᵀ as a column
    const Matrix wT = product(Tt, wHz);
    // Column p of each weight matrix belongs to polarization p, as in fields_at; row 0 feeds the x
    // components and row 1 the y components.
    for (int p = 0; p < 2; ++p) {
        core::FieldWeights& fw = w[static_cast<std::size_t>(p)];
        // Weights are narrowed to the single precision of the field arrays and added, so stations
        // sharing a cell accumulate.
        fw.Ex[k] += std::complex<float>(wE[p]);
        fw.Ey[k] += std::complex<float>(wE[2 + p]);
        fw.Hx[k] -= std::complex<float>(wZ[p] + wT[p]);
        fw.Hy[k] -= std::complex<float>(wZ[2 + p] + wT[2 + p]);
        fw.Hz[k] += std::complex<float>(wHz[p]);
    }
}

// Σ |r|²/e² over the components with e > 0, and the weights conj(r)/e² (∂/∂ of the prediction).
template <std::size_t N>
double component_misfit(const std::array<Complex, N>& predicted, const std::array<Complex, N>& observed,
                        const std::array<double, N>& error, std::array<Complex, N>& weight) {
    double sum = 0.0;
    for (std::size_t c = 0; c < N; ++c) {
        weight[c] = 0.0;
        // The negated test skips a NaN error as well as 0 and negative ones.
        if (!(error[c] > 0.0)) continue;
        const Complex r = predicted[c] - observed[c];
        sum += std::norm(r) / (error[c] * error[c]);
        // A skipped component keeps weight 0 and so adds nothing to the field weights.
        weight[c] = std::conj(r) / (error[c] * error[c]);
    }
    return sum;
}

// Only empty arrays are sized and zeroed; arrays that already hold values are added to, not reset.
void make_weights(std::array<core::FieldWeights, 2>& w, std::size_t cells) {
    for (core::FieldWeights& fw : w)
        for (core::GridValues* p : {&fw.Ex, &fw.Ey, &fw.Hx, &fw.Hy, &fw.Hz})
            if (p->empty()) p->assign(cells, 0.0f);
}

}  // namespace

void apply_error_floors(Data& data, double Z_fraction, double T_floor) {
    for (PeriodData& p : data)
        for (StationData& s : p.stations) {
            // Zxy and Zyx sit at indices 1 and 2: Z_fraction 0.05 with Zxy = 3 and Zyx = −3 gives
            // a floor of 0.05·sqrt(9) = 0.15 on all four Z errors. A zero error is raised too, so
            // a floor above 0 brings a left-out component into the fit.
            const double z = Z_fraction * std::sqrt(std::abs(s.Z[1] * s.Z[2]));
            for (double& e : s.Z_error) e = std::max(e, z);
            for (double& e : s.T_error) e = std::max(e, T_floor);
        }
}

std::size_t count_data(const Data& data) {
    std::size_t n = 0;
    for (const PeriodData& p : data)
        for (const StationData& s : p.stations) {
            // Each error above 0 counts twice, for the real and the imaginary part; with has_Z or
            // has_T false the errors are not counted.
            if (s.has_Z)
                n += 2 * static_cast<std::size_t>(
                             std::count_if(s.Z_error.begin(), s.Z_error.end(), [](double e) { return e > 0.0; }));
            if (s.has_T)
                n += 2 * static_cast<std::size_t>(
                             std::count_if(s.T_error.begin(), s.T_error.end(), [](double e) { return e > 0.0; }));
        }
    return n;
}

StationData predicted(const core::Fields& x, const core::Fields& y, core::Cell cell) {
    const StationFields f = fields_at(x, y, index_of(x.grid, cell));
    const Matrix Hi = inverse(f.H);
    StationData s;
    s.cell = cell;
    // The errors keep their zero defaults.
    s.has_Z = s.has_T = true;
    s.Z = product(f.E, Hi);
    // The row [Hz_x Hz_y] times H⁻¹ gives [Tzx Tzy].
    s.T = {f.Hz[0] * Hi[0] + f.Hz[1] * Hi[2], f.Hz[0] * Hi[1] + f.Hz[1] * Hi[3]};
    return s;
}

double period_misfit(const core::Fields& x, const core::Fields& y, const PeriodData& data,
                     std::array<core::FieldWeights, 2>* weights) {
    if (weights != nullptr) make_weights(*weights, x.grid.cells());
    double chi2 = 0.0;
    for (const StationData& observed : data.stations) {
        const StationData p = predicted(x, y, observed.cell);
        // GZ and GT stay zero for an absent Z or T, so add_field_weights then adds nothing for
        // that part.
        Matrix GZ{};
        std::array<Complex, 2> GT{};
        if (observed.has_Z) chi2 += component_misfit(p.Z, observed.Z, observed.Z_error, GZ);
        if (observed.has_T) chi2 += component_misfit(p.T, observed.T, observed.T_error, GT);
        if (weights != nullptr) {
            const std::size_t k = index_of(x.grid, observed.cell);
            add_field_weights(fields_at(x, y, k), p.Z, p.T, GZ, GT, k, *weights);
        }
    }
    return chi2;
}

}  // namespace sheet::invert
