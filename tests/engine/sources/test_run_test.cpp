// Whole TEST runs of the modelling program: the report shows the reference maps and then the
// computed maps on the same scales, and the fields in the work file approach the closed forms as
// the grid of one physical model is refined.
//
// The model: a 64 km square grid, a 10 S sheet whose deck region peaks at 42 S (A0 = 3.2, test
// radius a = 32 km / 2 = 16 km) and a period of 10 s (F = omega mu0 a Snorm / 2 = 0.063).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "../runs/spine_fixture.hpp"
#include "common/work_file.hpp"
#include "engine/sources/test_mode_fields.hpp"
#include "report_maps.hpp"

namespace sheet::engine::testing {
namespace {

constexpr float kSide = 64000.0f, kSnorm = 10.0f, kPeriod = 10.0f, kA0 = 3.2f, kRadius = 16000.0f;

std::string test_deck(int N) {
    std::ostringstream deck;
    const float D = kSide / static_cast<float>(N);
    deck << "Test mode: radial anomaly on a 64 km square\n"
         << "&GEN_DESCRIPTION ILN=1, JLN=1, DX=" << D << ", DY=" << D << " &END\n"
         << "&EMBED_STRUCTURE NLAYER=1, DZ=0., SIGMA=0., 0.01 &END\n"
         << "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=100. &END\n"
         << "42.\n";
    return deck.str();
}

std::string test_answers(int N, int NBSTEP = 0) {
    std::ostringstream answers;
    answers << N << " " << N << "\nt.prn\nt.dat\nt\nt\nintltest\n" << NBSTEP << "\n1.e-5 50\n";
    if (NBSTEP <= 0) answers << kPeriod << "\n";  // model input asks for the period
    return answers.str();
}

// The largest deviation of the computed fields from the closed forms, relative to the largest
// closed-form value of the same component, over a window of cells.
struct FieldErrors {
    double Ex = 0.0, Ey = 0.0, Hz = 0.0;
    double largest() const { return std::max({Ex, Ey, Hz}); }
};

// The cells of an N x N grid, or only those of its central half (x and y within a quarter of the
// side from the centre): the anomaly's core, away from the grid's edges.
struct Window {
    int N = 0;
    bool core = false;
    bool holds(int i, int j) const {
        const auto inside = [&](int k) { return !core || (4 * (k - 1) > N && 4 * (k - 1) < 3 * N); };
        return inside(i) && inside(j);
    }
};

double relative_error(const std::vector<float>& re, const std::vector<float>& im, const std::vector<float>& ref_re,
                      const std::vector<float>& ref_im, Window w) {
    double deviation = 0.0, largest = 0.0;
    for (int i = 1; i <= w.N; ++i) {
        for (int j = 1; j <= w.N; ++j) {
            if (!w.holds(i, j)) continue;
            const auto k = static_cast<std::size_t>(i - 1) * w.N + (j - 1);
            const std::complex<double> ref(ref_re[k], ref_im[k]);
            deviation = std::max(deviation, std::abs(std::complex<double>(re[k], im[k]) - ref));
            largest = std::max(largest, std::abs(ref));
        }
    }
    return deviation / largest;
}

class TestRunTest : public SpineTest {
protected:
    // Runs the test model on an N x N grid; the report is T.PRN, the work file t.wkf.
    void run(int N) {
        put_file("t.dat", test_deck(N));
        fs::remove("T.PRN");  // the report (its name upper-cased) is never overwritten
        const RunResult r = run_engine(test_answers(N));
        ASSERT_EQ(r.status, 0) << r.message << "\n" << r.screen;
        ASSERT_NE(r.screen.find("QX_OUPT"), std::string::npos) << r.screen;
    }

    std::pair<std::vector<float>, std::vector<float>> complex_block(int N, std::int32_t record) const {
        const auto NXY = static_cast<std::size_t>(N) * N;
        return {work_words("t.wkf", record, NXY), work_words("t.wkf", record, NXY, NXY)};
    }

    // The errors of the run on the N x N grid over the whole grid and over its central half.
    std::pair<FieldErrors, FieldErrors> errors(int N) {
        run(N);
        const auto NXY = static_cast<std::size_t>(N) * N;
        const float D = kSide / static_cast<float>(N);
        const TestModel model{N, N, D, D, kSnorm, kPeriod, kA0, kRadius};
        std::vector<float> Ex[2] = {std::vector<float>(NXY), std::vector<float>(NXY)};
        std::vector<float> Ey[2] = {std::vector<float>(NXY), std::vector<float>(NXY)};
        std::vector<float> Hz[2] = {std::vector<float>(NXY, kSnorm), std::vector<float>(NXY)};
        reference_electric_field(model, {Ex[0], Ex[1]}, {Ey[0], Ey[1]});
        reference_vertical_field_im(model, Hz[1]);

        const WorkFilePlan plan = record_plan(static_cast<std::int32_t>(NXY)).work;
        const auto [ExRe, ExIm] = complex_block(N, plan.total_ex);
        const auto [EyRe, EyIm] = complex_block(N, plan.total_ey);
        const auto [HzRe, HzIm] = complex_block(N, plan.total_hz);
        const auto in = [&](Window w) {
            return FieldErrors{relative_error(ExRe, ExIm, Ex[0], Ex[1], w), relative_error(EyRe, EyIm, Ey[0], Ey[1], w),
                               relative_error(HzRe, HzIm, Hz[0], Hz[1], w)};
        };
        return {in({N, false}), in({N, true})};
    }
};

std::ostream& operator<<(std::ostream& out, const FieldErrors& e) {
    return out << "Ex " << e.Ex << "  Ey " << e.Ey << "  Hz " << e.Hz;
}

TEST_F(TestRunTest, ReportShowsTheReferenceMapsThenTheComputedMapsOnTheirScales) {
    run(32);
    const std::string report = contents("T.PRN");
    const auto heads = map_heads(report);
    const std::vector<std::string> labels = {
        "S0(x,y)",          "test RE_EX",    "test IM_EX",    "test RE_EY",    "test IM_EY",    "Anom. Test RE_HX",
        "Anom. Test RE_HY", "test IM_HZ",    "Re_Ex(x,y,z0)", "Im_Ex(x,y,z0)", "Re_Ey(x,y,z0)", "Im_Ey(x,y,z0)",
        "Re_Hx(x,y,zR)",    "Im_Hx(x,y,zR)", "Re_Hy(x,y,zR)", "Im_Hy(x,y,zR)", "Re_Hz(x,y,zR)", "Im_Hz(x,y,zR)"};
    ASSERT_EQ(heads.size(), labels.size()) << report;
    for (std::size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(heads[k].first, labels[k]);

    // The uniform reference maps stand as lines between the maps.
    const auto line = [&](const char* text) { return report.find(text); };
    EXPECT_LT(line("Anom. Test RE_HX"), line("Anom. Test IM_HX  SCALE= 0."));
    EXPECT_LT(line("Anom. Test IM_HX  SCALE= 0."), line("Anom. Test RE_HY"));
    EXPECT_LT(line("Anom. Test RE_HY"), line("Anom. Test IM_HY  SCALE= 0."));
    EXPECT_LT(line("Anom. Test IM_HY  SCALE= 0."), line("test RE_HZ    HZR=99."));
    EXPECT_LT(line("test RE_HZ    HZR=99."), line("test IM_HZ"));

    // Each computed map takes the scale of its reference; Re_Hz takes Snorm/99; the imaginary
    // horizontal fields, with no reference map, choose their own.
    const std::pair<int, int> same[] = {{9, 1}, {10, 2}, {11, 3}, {12, 4}, {13, 5}, {15, 6}, {18, 7}};
    for (auto [computed, reference] : same)
        EXPECT_EQ(heads[computed - 1].second, heads[reference].second) << heads[computed - 1].first;
    EXPECT_FLOAT_EQ(heads[16].second, kSnorm / 99.0f);
    for (int k : {13, 15}) EXPECT_GT(heads[k].second, 0.0f) << heads[k].first;
}

// A report made again from the finished work file (NBSTEP = 3) takes the test amplitude and
// radius from the header and shows the same maps on the same scales (to the header's digits).
TEST_F(TestRunTest, RestartedOutputStepRepeatsTheReferenceMaps) {
    run(32);
    const auto first = map_heads(contents("T.PRN"));
    fs::remove("T.PRN");
    const RunResult r = run_engine(test_answers(32, 3));
    ASSERT_EQ(r.status, 0) << r.message << "\n" << r.screen;
    const auto again = map_heads(contents("T.PRN"));
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(again[k].first, first[k].first);
        EXPECT_NEAR(again[k].second, first[k].second, 1e-4 * std::fabs(first[k].second)) << first[k].first;
    }
}

// Over the whole grid the error stays near a percent: the closed-form anomaly goes on beyond the
// grid's edge (the radius rule leaves S 6 % above Snorm at the middle of each side), and the
// run's sheet current, which ends there, charges the edge. In the anomaly's core the error is
// the grid's own and falls with the square of the cell size: 1.3 % on the 32 x 32 grid of 2 km
// cells (the anomaly's radius is 8 cells), 0.34 % on the 64 x 64 grid.
TEST_F(TestRunTest, FieldsApproachTheClosedFormsAsTheGridIsRefined) {
    const auto [coarse, coarse_core] = errors(32);
    const auto [fine, fine_core] = errors(64);
    std::cout << "largest relative errors, whole grid and central half:\n"
              << "  32 x 32: " << coarse << "  |  " << coarse_core << "\n"
              << "  64 x 64: " << fine << "  |  " << fine_core << "\n";
    EXPECT_LT(coarse.largest(), 0.015);
    EXPECT_LT(fine.largest(), 0.01);
    EXPECT_LT(fine_core.Ex, coarse_core.Ex / 3.0);
    EXPECT_LT(fine_core.Ey, coarse_core.Ey / 3.0);
    EXPECT_LT(fine_core.Hz, coarse_core.Hz / 3.0);
}

// The 128 x 128 grid as well, when SHEET_TEST_MODE_128 is set (the three runs take too long for
// a sanitizer build of the suite).
TEST_F(TestRunTest, FieldsOnTheFinestGrid) {
    if (std::getenv("SHEET_TEST_MODE_128") == nullptr) GTEST_SKIP() << "set SHEET_TEST_MODE_128 to run";
    std::cout << "largest relative errors, whole grid and central half:\n";
    double previous = 1.0;
    for (int N : {32, 64, 128}) {
        const auto [whole, core] = errors(N);
        std::cout << "  " << N << " x " << N << ": " << whole << "  |  " << core << "\n";
        EXPECT_LT(whole.largest(), N == 32 ? 0.015 : 0.01) << N;
        EXPECT_LT(core.largest(), previous / 3.0) << N;
        previous = core.largest();
    }
}

}  // namespace
}  // namespace sheet::engine::testing
