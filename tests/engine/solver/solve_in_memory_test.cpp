// The iteration and the field synthesis in memory, on synthetic kernels held as spectra, against
// direct convolution sums in double precision: no console, no run and no file.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "convolution_sums.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/solve/field_synthesis.hpp"
#include "engine/solve/held_spectra.hpp"
#include "engine/solve/iteration.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int NX = 8, NY = 6;
constexpr float DX = 2.0f, DY = 3.0f;
constexpr double kCellArea = DX * DY;
constexpr double kSn = 10.0;          // the reference and normal conductance
constexpr double kTolerance = 2e-5;  // single-precision FFT against the double sum

// Synthetic kernels held as spectra, the planes of a sheet, and the applications on them.
class SolveInMemory : public ::testing::Test {
protected:
    SolveInMemory() : rng_(5), spectra_(shape_), plan_(shape_, fft::PlanRigour::Estimate), product_(shape_), work_(shape_) {
        std::uniform_real_distribution<double> conductance(2.0, 80.0);
        for (double& v : S_.v) v = static_cast<float>(conductance(rng_));
        S_.at(3, 2) = kSn;  // one cell with the normal conductance
        for (std::size_t k = 0; k < S_.v.size(); ++k)
            R_.v[k] = static_cast<float>((S_.v[k] - kSn) / (S_.v[k] + kSn));
        E0x_ = random_field(0.01);
        E0y_ = random_field(0.01);
    }

    Field random_field(double scale = 1.0) {
        std::uniform_real_distribution<double> u(-scale, scale);
        Field f(NX, NY);
        for (cdouble& v : f.v) v = {u(rng_), u(rng_)};
        return f;
    }

    // Decaying with the lag, as a physical kernel does; held at `unit`.
    Kernel held_kernel(int unit, fft::MirrorSigns signs) {
        Kernel k{random_field(), signs};
        for (int j = 0; j < NY; ++j)
            for (int i = 0; i < NX; ++i) k.lags.at(i, j) /= 1.0 + i * i + j * j;
        // The kernel step's grid arrays run y fastest.
        const std::vector<float> re = part(k.lags, true, false), im = part(k.lags, true, true);
        fft::DoubledGrid d(shape_);
        fft::kernel_spectrum(plan_, {re, im}, k.signs, DX * DY, d);
        spectra_.hand_over(unit, std::move(d));
        return k;
    }

    Convolution convolution() { return Convolution(plan_, spectra_, product_, work_); }

    // A complex plane pair of `f`, y or x fastest.
    struct Planes {
        std::vector<float> re, im;
        fft::ConstPlaneView view() const { return {re, im}; }
    };
    static Planes planes(const Field& f, bool y_fastest) { return {part(f, y_fastest, false), part(f, y_fastest, true)}; }

    static KrylovVector vector_of(const Field& x, const Field& y) {
        const std::size_t NXY = NX * NY;
        KrylovVector v = solver_vector(NXY);
        for (const auto& [field, c] : {std::pair{&x, Component::x}, std::pair{&y, Component::y}}) {
            const Planes p = planes(*field, false);
            copy_plane(p.view(), component(v, c, NXY));
        }
        return v;
    }

    static Field field(const KrylovVector& v, Component c) {
        const fft::ConstPlaneView p = component(v, c, NX * NY);
        return field_of({p.re.begin(), p.re.end()}, {p.im.begin(), p.im.end()}, NX, NY, false);
    }

    static Field field(const GridPlanePair& p) { return field_of(p.re, p.im, NX, NY, true); }

    const IterationGrid grid_{NX, NY, DX, DY, static_cast<float>(kSn)};
    const fft::GridShape shape_{NX, NY};
    std::mt19937 rng_;
    RealField S_{NX, NY}, Sn_{NX, NY, kSn}, R_{NX, NY};
    Field E0x_{NX, NY}, E0y_{NX, NY};
    HeldSpectra spectra_;
    fft::FftPlan plan_;
    fft::DoubledGrid product_, work_;
};

// χ0 = g + 𝒦(g) with g = (1 − Sn/S)·E0; one application A·v = v − 𝒦(R·v); and GMRES from the
// iterate 0 up to the pass 2: the closing pass 0 (residual χ0), a cycle of one Krylov vector
// (pass 1) and its closing pass 2, the iterate α·χ0 with the α that minimises |χ0 − α·A·χ0|.
TEST_F(SolveInMemory, InitialApproximationApplicationAndIterationMatchTheConvolutionSums) {
    const Kernel xx = held_kernel(fft::unit::JSxx, {1, 1}), xy = held_kernel(fft::unit::JSxy, {-1, -1}),
                 yy = held_kernel(fft::unit::JSyy, {1, -1});
    Convolution op = convolution();

    RealField w(NX, NY);
    for (std::size_t c = 0; c < w.v.size(); ++c) w.v[c] = 1.0 - Sn_.v[c] / S_.v[c];
    const Field gx = times(w, E0x_), gy = times(w, E0y_);
    const Field chi0x = plus(gx, convolve(xx, xy, gx, gy, kCellArea));
    const Field chi0y = plus(gy, convolve(xy, yy, gx, gy, kCellArea));
    const InitialApproximation a = initial_approximation(op, grid_, planes(E0x_, true).view(),
                                                         planes(E0y_, true).view(), real_plane(w, false));
    EXPECT_LT(relative_difference(field(a.chi0, Component::x), chi0x), kTolerance);
    EXPECT_LT(relative_difference(field(a.chi0, Component::y), chi0y), kTolerance);
    const double anorm0 = std::sqrt((sum_of_squares(chi0x) + sum_of_squares(chi0y)) * kCellArea * kSn);
    EXPECT_NEAR(a.ANORM, anorm0, 1e-4 * anorm0);

    const std::vector<float> R = real_plane(R_, false);
    const Field Ax = plus(chi0x, convolve(xx, xy, times(R_, chi0x), times(R_, chi0y), kCellArea), -1.0);
    const Field Ay = plus(chi0y, convolve(xy, yy, times(R_, chi0x), times(R_, chi0y), kCellArea), -1.0);
    KrylovVector y = solver_vector(NX * NY);
    apply_system(op, R, vector_of(chi0x, chi0y), y);
    EXPECT_LT(relative_difference(field(y, Component::x), Ax), kTolerance);
    EXPECT_LT(relative_difference(field(y, Component::y), Ay), kTolerance);

    cdouble dot = 0.0;
    for (std::size_t c = 0; c < Ax.v.size(); ++c)
        dot += std::conj(Ax.v[c]) * chi0x.v[c] + std::conj(Ay.v[c]) * chi0y.v[c];
    const cdouble alpha = dot / (sum_of_squares(Ax) + sum_of_squares(Ay));
    std::vector<std::pair<int, bool>> passes;  // IT, closing
    const IterationHooks hooks{[&](const PassOutcome& p) { passes.push_back({p.IT, false}); },
                               [&](const KrylovVector&, const PassOutcome& p) { passes.push_back({p.IT, true}); }};
    KrylovVector x = solver_vector(NX * NY);
    const LinearOperator A = [&](const KrylovVector& v, KrylovVector& out) { apply_system(op, R, v, out); };
    const PassOutcome last = iterate(grid_, A, a.chi0, x, {-1, a.ANORM}, {1e-12f, 2}, hooks);
    EXPECT_EQ(passes, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}}));
    EXPECT_EQ(last.IT, 2);
    Field ux = chi0x, uy = chi0y;
    for (cdouble& v : ux.v) v *= alpha;
    for (cdouble& v : uy.v) v *= alpha;
    EXPECT_LT(relative_difference(field(x, Component::x), ux), kTolerance);
    EXPECT_LT(relative_difference(field(x, Component::y), uy), kTolerance);
}

// E = U/q + E0·Sn/S with q = 1 + S/Sn; the sheet current J = a·E0 + Sn·R·U, a = (1 − Sn/S)·Sn;
// Hx = H0x − T_x, Hy = H0y + T_y, Hz = H0z + T_z with T the magnetic kernels' sums over J.
TEST_F(SolveInMemory, TheSynthesisMatchesTheConvolutionSums) {
    const Kernel HSxx = held_kernel(fft::unit::HSxx, {-1, 1}), HSxy = held_kernel(fft::unit::HSxy, {-1, -1}),
                 HSyy = held_kernel(fft::unit::HSyy, {1, -1}), Hzx = held_kernel(fft::unit::H_zx, {-1, 1}),
                 Hzy = held_kernel(fft::unit::H_zy, {1, -1});
    const Field Ux = random_field(0.01), Uy = random_field(0.01);
    const KrylovVector U = vector_of(Ux, Uy);
    const std::vector<float> S = real_plane(S_, true), Sn = real_plane(Sn_, true);
    Convolution op = convolution();

    RealField invQ(NX, NY), e0_factor(NX, NY), a(NX, NY);
    for (std::size_t c = 0; c < invQ.v.size(); ++c) {
        invQ.v[c] = 1.0 / (1.0 + S_.v[c] / kSn);
        e0_factor.v[c] = Sn_.v[c] / S_.v[c];
        a.v[c] = (1.0 - Sn_.v[c] / S_.v[c]) * kSn;
    }
    const Planes E0x = planes(E0x_, true), E0y = planes(E0y_, true);
    EXPECT_LT(relative_difference(field(total_electric_field(grid_, E0x.view(), component(U, Component::x, NX * NY), S, Sn)),
                                  plus(times(invQ, Ux), times(e0_factor, E0x_))),
              1e-6);
    EXPECT_LT(relative_difference(field(total_electric_field(grid_, E0y.view(), component(U, Component::y, NX * NY), S, Sn)),
                                  plus(times(invQ, Uy), times(e0_factor, E0y_))),
              1e-6);

    store_sheet_current(op, grid_, E0x.view(), E0y.view(), U, S, Sn, real_plane(R_, false));
    RealField SnR = R_;
    for (double& v : SnR.v) v *= kSn;
    const Field Jx = plus(times(a, E0x_), times(SnR, Ux)), Jy = plus(times(a, E0y_), times(SnR, Uy));
    struct Case {
        const MagneticComponent& component;
        const Kernel &a, &b;
        double sign;
    };
    const Case cases[] = {{kMagneticComponents[0], HSxy, HSyy, -1.0},
                          {kMagneticComponents[1], HSxx, HSxy, +1.0},
                          {kMagneticComponents[2], Hzx, Hzy, +1.0}};
    for (const Case& c : cases) {
        const Field H0 = random_field();
        const GridPlanePair H = total_magnetic_field(op, grid_, c.component, planes(H0, true).view());
        EXPECT_LT(relative_difference(field(H), plus(H0, convolve(c.a, c.b, Jx, Jy, kCellArea), c.sign)), kTolerance)
            << "component " << static_cast<int>(c.component.component);
    }
}

}  // namespace
}  // namespace sheet::engine::testing
