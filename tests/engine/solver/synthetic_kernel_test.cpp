// The solver and the output step on synthetic kernels: the fields they write against direct
// convolution sums computed here in double precision.
#include <gtest/gtest.h>

#include <cmath>

#include "../runs/spine_fixture.hpp"
#include "common/work_header.hpp"
#include "engine/output/output_step.hpp"
#include "engine/solver/solver_steps.hpp"
#include "synthetic_run.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int NX = SyntheticRun::NX, NY = SyntheticRun::NY;
// The area weight passed to every reference convolution: 2 · 3 = 6 with the run's DX and DY.
constexpr double kCellArea = SyntheticRun::DX * SyntheticRun::DY;
constexpr double kTolerance = 2e-5;  // single-precision FFT against the double sum

// The model planes of a run: conductances, sources and the contrast against the normal
// conductance Sn = 10 S, the solver's reference.
constexpr double kSn = 10.0;
// Sn holds kSn in every cell, while S and R start empty and are filled by write_model; E0x and E0y
// are the source fields the solver reads.
struct Model {
    RealField S{NX, NY}, Sn{NX, NY, kSn}, R{NX, NY};
    Field E0x{NX, NY}, E0y{NX, NY};
};

Model write_model(SyntheticRun& s) {
    Model m;
    std::uniform_real_distribution<double> conductance(2.0, 80.0);
    // Rounding each draw to float makes the double reference use the same values that the
    // single-precision files hold.
    for (double& v : m.S.v) v = static_cast<float>(conductance(s.rng()));
    // Here both 1 − Sn/S and R are 0, so this cell checks the no-contrast case inside a
    // contrasting sheet.
    m.S.at(3, 2) = 10.0;  // one cell with the normal conductance
    // R = (S − Sn)/(S + Sn). For S = 30 it is 20/40 = 0.5, and for the cell set to 10 it is 0. It
    // is also rounded to float.
    for (std::size_t k = 0; k < m.S.v.size(); ++k) m.R.v[k] = static_cast<float>((m.S.v[k] - kSn) / (m.S.v[k] + kSn));
    m.E0x = s.random_field(0.01);
    m.E0y = s.random_field(0.01);

    const WorkFilePlan& w = s.files.work.plan();
    s.write_work_plane(w.conductance, m.S);
    s.write_work_plane(w.normal_conductance, m.Sn);
    s.write_work_field(w.source_x, m.E0x);
    s.write_work_field(w.source_y, m.E0y);
    s.write_kernel_plane(s.files.kernel.plan().contrast, m.R);
    s.model.Snorm = static_cast<float>(kSn);
    s.set_up.S0 = 44.0f;  // S0 is only shown: no value below may depend on it
    return m;
}

struct Tensor {
    Kernel a, b;
};

// The area-weighted norm scaled by Sn, the form that ANORM and SNORM take: a sum of squares of 1
// gives sqrt(1 · 6 · 10) ≈ 7.75.
double norm(double sum, double Sn) { return std::sqrt(sum * SyntheticRun::DX * SyntheticRun::DY * Sn); }

// Reads the iteration state record back from the work file. A missing record throws, so the test
// fails instead of reading empty slots.
IterateSlots state(const SyntheticRun& s) {
    const std::optional<IterateSlots> slots = read_iteration_state(s.files.work.store());
    if (!slots) throw std::runtime_error("no iteration state record");
    return *slots;
}

class SyntheticKernelTest : public SpineTest {};

TEST_F(SyntheticKernelTest, InitialApproximationAndTwoPassesMatchTheConvolutionSums) {
    SyntheticRun s("LOCL");
    const Model m = write_model(s);
    // The three random kernels stand for the xx, xy and yy couplings, and xy serves both rows of
    // the 2 × 2 convolutions below.
    const Kernel xx = s.random_kernel({1, 1}), xy = s.random_kernel({-1, -1}), yy = s.random_kernel({1, -1});
    const KernelFilePlan& k = s.files.kernel.plan();
    s.write_spectrum(k.JSxx, xx);
    s.write_spectrum(k.JSxy, xy);
    s.write_spectrum(k.JSyy, yy);

    // Step 1: χ0 = g + 𝒦(g), g = (1 − Sn/S)·E0.
    RealField w(NX, NY);
    // w = 1 − Sn/S per cell, which is 0 in the cell with S = 10.
    for (std::size_t c = 0; c < w.v.size(); ++c) w.v[c] = 1.0 - m.Sn.v[c] / m.S.v[c];
    const Field gx = times(w, m.E0x), gy = times(w, m.E0y);
    const Field chi0x = plus(gx, convolve(xx, xy, gx, gy, kCellArea));
    const Field chi0y = plus(gy, convolve(xy, yy, gx, gy, kCellArea));
    // Step 1 expects cleared slots of NX·NY cells. After it, the three slots name the planes
    // slot_x[0..2] with iterations −1, −2 and −3, which mark them as empty.
    s.files.kernel.clear_iterate_slots(static_cast<std::size_t>(NX * NY));
    run_initial_approximation_step(s.model, s.config, s.files, s.workspace, s.console);
    EXPECT_LT(relative_difference(s.read_kernel_field(k.initial_x), chi0x), kTolerance);
    EXPECT_LT(relative_difference(s.read_kernel_field(k.initial_y), chi0y), kTolerance);
    const double anorm0 = norm(sum_of_squares(chi0x) + sum_of_squares(chi0y), kSn);
    const IterateSlots initial = state(s);
    EXPECT_NEAR(initial[0].ANORM, anorm0, 1e-4 * anorm0);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(initial[slot].plane_x, k.slot_x[slot]);
        EXPECT_EQ(initial[slot].plane_y, k.slot_y[slot]);
        EXPECT_EQ(initial[slot].iteration, -(slot + 1));
    }

    // A closing pass from the cleared slot a: the residual is χ0 itself (EPS = 1, R = 1).
    s.config.EPS0 = 1e-3f;
    // IT_MAX = 0 still makes one pass, the closing pass into the oldest slot (slot_x[2]). The
    // other two slots then move down one place.
    s.config.IT_MAX = 0;
    run_iteration_step(s.model, s.config, s.files, s.workspace, s.console);
    const IterateSlots first = state(s);
    EXPECT_EQ(first[0].plane_x, k.slot_x[2]);
    EXPECT_EQ(first[0].iteration, 0);
    EXPECT_NEAR(first[0].ANORM, anorm0, 1e-4 * anorm0);
    EXPECT_EQ(first[0].EPS, 1.0f);
    EXPECT_NEAR(first[0].R, 1.0f, 2e-5f);
    EXPECT_EQ(first[1].plane_x, k.slot_x[0]);
    EXPECT_EQ(first[2].plane_x, k.slot_x[1]);

    // A second step-2 call goes on from the record: the closing pass 1 of the zero iterate (into
    // slot b), a cycle of one Krylov vector (pass 2) and its closing pass 3 (into slot a): the
    // iterate α·χ0 with the α that minimises |χ0 − α·A·χ0|, A·v = v − 𝒦(R·v).
    s.config.IT_MAX = 3;
    // The same model, config and files are reused, so this call starts from the state record that
    // the previous call left.
    run_iteration_step(s.model, s.config, s.files, s.workspace, s.console);
    // plus(x, y, −1) forms x − y here, giving A·χ0 = χ0 − 𝒦(R·χ0) component by component.
    const Field Ax = plus(chi0x, convolve(xx, xy, times(m.R, chi0x), times(m.R, chi0y), kCellArea), -1.0);
    const Field Ay = plus(chi0y, convolve(xy, yy, times(m.R, chi0x), times(m.R, chi0y), kCellArea), -1.0);
    cdouble dot = 0.0;
    for (std::size_t c = 0; c < Ax.v.size(); ++c)
        dot += std::conj(Ax.v[c]) * chi0x.v[c] + std::conj(Ay.v[c]) * chi0y.v[c];
    // Least-squares step: α = ⟨A·χ0, χ0⟩ / |A·χ0|², the α that minimises |χ0 − α·A·χ0|.
    const cdouble alpha = dot / (sum_of_squares(Ax) + sum_of_squares(Ay));
    Field ux = chi0x, uy = chi0y;
    for (cdouble& v : ux.v) v *= alpha;
    for (cdouble& v : uy.v) v *= alpha;
    const IterateSlots second = state(s);
    // Pass 3 takes slot a (slot_x[0]). Pass 1 left its iterate in slot b, which is now the second
    // newest.
    EXPECT_EQ(second[0].plane_x, k.slot_x[0]);
    EXPECT_EQ(second[0].plane_y, k.slot_y[0]);
    EXPECT_EQ(second[0].iteration, 3);
    EXPECT_EQ(second[1].plane_x, k.slot_x[1]);
    EXPECT_EQ(second[1].iteration, 1);
    EXPECT_LT(relative_difference(s.read_kernel_field(k.slot_x[0]), ux), kTolerance);
    EXPECT_LT(relative_difference(s.read_kernel_field(k.slot_y[0]), uy), kTolerance);

    // The residual of the new iterate, χ0 − α·A·χ0, whose norm is what ANORM must report.
    Field rx = chi0x, ry = chi0y;
    for (std::size_t c = 0; c < rx.v.size(); ++c) {
        rx.v[c] -= alpha * Ax.v[c];
        ry.v[c] -= alpha * Ay.v[c];
    }
    const double anorm = norm(sum_of_squares(rx) + sum_of_squares(ry), kSn);
    EXPECT_NEAR(second[0].ANORM, anorm, 1e-4 * anorm);
    const double snorm = norm(sum_of_squares(ux) + sum_of_squares(uy), kSn);
    EXPECT_NEAR(second[0].SNORM, snorm, 1e-4 * snorm);
    // EPS is the ratio ANORM/SNORM, checked with the same relative bound.
    EXPECT_NEAR(second[0].EPS, anorm / snorm, 1e-4 * anorm / snorm);
    // Both the Krylov pass and its closing pass must print a progress line to the console.
    const std::vector<std::string> lines = {"      2 ANORM=", "      3 ANORM="};
    for (const std::string& line : lines) EXPECT_NE(s.screen().find(line), std::string::npos) << line;
}

class OutputStepTest : public SpineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutputStepTest, FieldsFromTheNewestIterateAndTheSheetCurrent) {
    // The same expectations hold for both source modes.
    const std::string SYB = GetParam();
    SyntheticRun s(SYB, 11);
    const Model m = write_model(s);
    const KernelFilePlan& k = s.files.kernel.plan();
    const WorkFilePlan& w = s.files.work.plan();

    // The newest iterate in slot b and the normal fields.
    const Field Ux = s.random_field(0.01), Uy = s.random_field(0.01);
    s.write_kernel_field(k.slot_x[1], Ux);
    s.write_kernel_field(k.slot_y[1], Uy);
    // Slot 0, the newest, points at slot b with iteration 7 and non-zero norms, and these values
    // reappear in the report's iteration line. The output step must take U from the planes named
    // here.
    const IterateSlots slots{{{k.slot_x[1], k.slot_y[1], 7, 1.5e-3f, 2.5f, 3.25e-4f, 1.75f},
                              {k.slot_x[0], k.slot_y[0], 6, 0.0f, 0.0f, 0.0f, 0.0f},
                              {k.slot_x[2], k.slot_y[2], 5, 0.0f, 0.0f, 0.0f, 0.0f}}};
    ASSERT_EQ(write_iteration_state(s.files.work.store(), slots, kIterationStateShort), RecordStore::kOk);
    // H0 is drawn at the default scale of 1, while E0 and U use 0.01.
    const Field H0x = s.random_field(), H0y = s.random_field(), H0z = s.random_field();
    s.write_work_field(w.normal_hx, H0x);
    s.write_work_field(w.normal_hy, H0y);
    s.write_work_field(w.normal_hz, H0z);
    const Kernel HSxx = s.random_kernel({-1, 1}), HSxy = s.random_kernel({-1, -1}), HSyy = s.random_kernel({1, -1});
    const Kernel Hzx = s.random_kernel({-1, 1}), Hzy = s.random_kernel({1, -1});
    s.write_spectrum(66, HSxx);
    s.write_spectrum(74, HSxy);
    s.write_spectrum(82, HSyy);
    s.write_spectrum(90, Hzx);
    s.write_spectrum(98, Hzy);
    // The run's report is discarded by default. Selecting a file lets the report checks below read
    // it, and the close flushes it before contents reads it.
    ASSERT_TRUE(s.report.print.select_file("syn.prn"));

    run_output_step(s.model, s.config, s.set_up, s.files, s.workspace, s.report);
    s.report.print.close();

    // E = U/q + E0·Sn/S, q = 1 + S/Sn.
    RealField invQ(NX, NY), e0_factor(NX, NY), a(NX, NY);
    // Example: S = 30 gives q = 4, 1/q = 0.25, Sn/S = 1/3 and a = (2/3)·10 ≈ 6.67. At S = 10, a is
    // 0 and E reduces to U/2 + E0.
    for (std::size_t c = 0; c < invQ.v.size(); ++c) {
        invQ.v[c] = 1.0 / (1.0 + m.S.v[c] / kSn);
        e0_factor.v[c] = m.Sn.v[c] / m.S.v[c];
        a.v[c] = (1.0 - m.Sn.v[c] / m.S.v[c]) * kSn;
    }
    // E is formed cell by cell with no convolution, hence the tighter 1e-6 bound than the FFT
    // tolerance.
    EXPECT_LT(relative_difference(s.read_work_field(w.total_ex), plus(times(invQ, Ux), times(e0_factor, m.E0x))), 1e-6);
    EXPECT_LT(relative_difference(s.read_work_field(w.total_ey), plus(times(invQ, Uy), times(e0_factor, m.E0y))), 1e-6);

    // J = a·E0 + Sn·R·U; Hx = H0x − T_x, Hy = H0y + T_y, Hz = H0z + T_z.
    RealField SnR = m.R;
    for (double& v : SnR.v) v *= kSn;
    // The sheet current J = a·E0 + Sn·R·U, the source of every anomalous H below.
    const Field Jx = plus(times(a, m.E0x), times(SnR, Ux)), Jy = plus(times(a, m.E0y), times(SnR, Uy));
    // Each H component is H0 plus or minus one row of a 2 × 2 convolution of J. Hx takes HSxy and
    // HSyy with a minus, Hy takes HSxx and HSxy with a plus, and Hz takes Hzx and Hzy with a plus.
    auto expected = [&](const Field& H0, const Kernel& ka, const Kernel& kb, double sign) {
        return plus(H0, convolve(ka, kb, Jx, Jy, kCellArea), sign);
    };
    EXPECT_LT(relative_difference(s.read_work_field(w.total_hx), expected(H0x, HSxy, HSyy, -1.0)), kTolerance);
    EXPECT_LT(relative_difference(s.read_work_field(w.total_hy), expected(H0y, HSxx, HSxy, +1.0)), kTolerance);
    EXPECT_LT(relative_difference(s.read_work_field(w.total_hz), expected(H0z, Hzx, Hzy, +1.0)), kTolerance);

    // The report: the conductance map, the iteration line, then the ten field maps in order.
    const std::string report = contents("syn.prn");
    // Each find starts at the previous hit, so the iteration line and the labels must appear in
    // this order after the conductance map.
    std::size_t at = report.find("S0(x,y)");
    ASSERT_NE(at, std::string::npos);
    at = report.find("\n     7  ANORM=1.5000E-03  SNORM=2.5000E+00  EPS=  3.2500E-04  R= 1.7500    \n", at);
    ASSERT_NE(at, std::string::npos) << report.substr(0, 4000);
    for (const char* label : {"Re_Ex(x,y,z0)", "Im_Ex(x,y,z0)", "Re_Ey(x,y,z0)", "Im_Ey(x,y,z0)", "Re_Hx(x,y,zR)",
                              "Im_Hx(x,y,zR)", "Re_Hy(x,y,zR)", "Im_Hy(x,y,zR)", "Re_Hz(x,y,zR)", "Im_Hz(x,y,zR)"}) {
        at = report.find(label, at);
        ASSERT_NE(at, std::string::npos) << label;
    }
}

// Both source modes must yield the same fields from the same planes.
INSTANTIATE_TEST_SUITE_P(Sources, OutputStepTest, ::testing::Values("LOCL", "RGNL"));

}  // namespace
}  // namespace sheet::engine::testing
