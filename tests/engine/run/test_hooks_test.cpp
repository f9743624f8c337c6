// The three hooks of the test mode in a run set up by the driver's set-up phase: what the set-up
// hook leaves in the work file and the model, the rejection of a deck without an anomaly, the
// planes of the excitation hook, and the reference maps with their scales and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "../runs/spine_fixture.hpp"
#include "../sources/report_maps.hpp"
#include "common/errors.hpp"
#include "common/work_header.hpp"
#include "engine/run/dialogue.hpp"
#include "engine/run/setup_phase.hpp"
#include "engine/sources/test_mode.hpp"
#include "engine/sources/test_mode_fields.hpp"
#include "run_fixture.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int NX = 16, NY = 32, NXY = 512;
// Records of the 16 x 32 grid (NR = 1).
constexpr int kHeader = 2, kNormalHx = 6, kNormalHy = 8, kNormalHz = 10, kNormalS = 18, kSourceX = 19, kSourceY = 21,
              kS = 23;

// A 16 km square grid with one anomalous cell of 42 S in a 10 S sheet: A0 = 42/10 - 1 = 3.2,
// (A0/0.1)^0.2 = 2 and the test radius a = 8 km / 2 = 4 km.
std::string test_deck(const std::string& region_value = "42.") {
    return "Test deck\n"
           "&GEN_DESCRIPTION ILN=1, JLN=1, DX=1000., DY=500. &END\n"
           "&EMBED_STRUCTURE NLAYER=2, DZ=0., 1000., SIGMA=0., 0.01, 0.1 &END\n"
           "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=100. &END\n" +
           region_value + "\n";
}

constexpr float kA0 = 3.2f, kRadius = 4000.0f, kSnorm = 10.0f, kPeriod = 100.0f;

class TestHooksTest : public SpineTest {
protected:
    // The set-up phase of a TEST run (NBSTEP = -1: no kernel step, on a kernel file of zeros of
    // the grid's size, used unchecked), the run kept for the hooks.
    void set_up(const std::string& deck) {
        put_file("t.dat", deck);
        put_file("t.wkg", std::string(std::size_t{105} * 4 * NX * NY, '\0'));
        run_ = std::make_unique<SheetRun>(console_, NX, NY);
        set_up_run(*run_, "t", "extltest", -1);
        run_->report.window = run_->screen_window;
    }

    // The model of the run's amplitude and radius (checked against kA0 and kRadius on their own).
    TestModel expected_model() const {
        return {NX, NY, 1000.0f, 500.0f, kSnorm, kPeriod, run_->set_up.test_values[0], run_->set_up.test_values[1]};
    }

    std::pair<std::vector<float>, std::vector<float>> complex_block(int record) const {
        return {work_words("t.wkf", record, NXY), work_words("t.wkf", record, NXY, NXY)};
    }

    std::istringstream keyboard_{"100.\n"};  // the period
    std::ostringstream screen_;
    Console console_{keyboard_, screen_};
    std::unique_ptr<SheetRun> run_;
};

TEST_F(TestHooksTest, SetUpMakesTheRadialSheetOverAnInsulatingSection) {
    set_up(test_deck());
    const SheetRun& run = *run_;
    EXPECT_EQ(run.config.SBL, StartMode::INTL);
    EXPECT_FLOAT_EQ(run.set_up.test_values[0], kA0);
    EXPECT_NEAR(run.set_up.test_values[1], kRadius, 0.01f);

    std::vector<float> S(NXY);
    test_conductance(expected_model(), S);
    EXPECT_EQ(work_words("t.wkf", kS, NXY), S);
    // The centre cell (9, 17) holds the peak Snorm (1 + A0); the deck's own cell was (9, 16).
    EXPECT_FLOAT_EQ(S[(9 - 1) * NY + (17 - 1)], 42.0f);
    EXPECT_EQ(work_words("t.wkf", kNormalS, NXY), std::vector<float>(NXY, kSnorm));

    // Every layer below the gap is almost insulating; the gap stays at 0 S/m.
    EXPECT_EQ(run.model.SIGMA[0], 0.0);
    EXPECT_EQ(run.model.SIGMA[1], 9.99999993922529e-09);
    EXPECT_EQ(run.model.SIGMA[2], 9.99999993922529e-09);
    EXPECT_EQ(run.model.SIGMA[3], 0.0);

    // The header keeps the amplitude and the radius (item 30) and the insulating section.
    std::string text;
    ASSERT_EQ(read_header_text(run_->files.work.store(), text), RecordStore::kOk);
    const WorkHeader header = parse_header(text);
    EXPECT_FLOAT_EQ(header.test_values[0], kA0);
    EXPECT_FLOAT_EQ(header.test_values[1], kRadius);
    EXPECT_FLOAT_EQ(header.SIGMA[2], 1e-8f);
    EXPECT_EQ(header.polarization, 'T');
    // The contrast follows the test sheet: S0 = sqrt(Smax * Smin) of the radial anomaly.
    const auto [Smin, Smax] = std::ranges::minmax(S);
    EXPECT_FLOAT_EQ(run.set_up.S0, std::sqrt(Smax * Smin));
}

TEST_F(TestHooksTest, DeckWithoutAnAnomalyIsRejected) {
    try {
        set_up(test_deck("10."));
        FAIL() << "a sheet without an anomaly was accepted";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.message(), "<<<  Test mode: the sheet has no anomaly (every conductance equals SNRM)  >>>");
    }
    EXPECT_EQ(status_bytes("t.wkf"), "  -1");
    EXPECT_EQ(run_->set_up.test_values, (std::array<float, 2>{0.0f, 0.0f}));
}

TEST_F(TestHooksTest, ExcitationWritesTheClosedFormSourceAndNormalField) {
    set_up(test_deck());
    run_test_excitation_hook(run_->model, run_->set_up, run_->files.work);
    std::vector<float> E0x[2] = {std::vector<float>(NXY), std::vector<float>(NXY)};
    std::vector<float> E0y[2] = {std::vector<float>(NXY), std::vector<float>(NXY)};
    std::vector<float> H0z[2] = {std::vector<float>(NXY), std::vector<float>(NXY)};
    test_source_field(expected_model(), {E0x[0], E0x[1]}, {E0y[0], E0y[1]});
    test_normal_hz(expected_model(), {H0z[0], H0z[1]});
    const std::vector<float> zero(NXY, 0.0f);
    EXPECT_EQ(complex_block(kSourceX), std::make_pair(E0x[0], E0x[1]));
    EXPECT_EQ(complex_block(kSourceY), std::make_pair(E0y[0], E0y[1]));
    EXPECT_EQ(complex_block(kNormalHx), std::make_pair(zero, zero));
    EXPECT_EQ(complex_block(kNormalHy), std::make_pair(zero, zero));
    EXPECT_EQ(complex_block(kNormalHz), std::make_pair(H0z[0], H0z[1]));
}

TEST_F(TestHooksTest, ReferenceMapsSetTheTenScales) {
    set_up(test_deck());
    ASSERT_TRUE(run_->report.print.select_file("t.prn"));
    std::array<float, 10> scales;
    scales.fill(-1.0f);
    run_test_reference_hook(run_->model, run_->set_up, run_->report, scales);
    run_->report.print.close();
    const std::string report = contents("t.prn");

    const auto heads = map_heads(report);
    const char* labels[] = {"test RE_EX",       "test IM_EX",       "test RE_EY", "test IM_EY",
                            "Anom. Test RE_HX", "Anom. Test RE_HY", "test IM_HZ"};
    const int positions[] = {0, 1, 2, 3, 4, 6, 9};
    ASSERT_EQ(heads.size(), 7u) << report;
    for (std::size_t k = 0; k < heads.size(); ++k) {
        EXPECT_EQ(heads[k].first, labels[k]);
        const float scale = scales[static_cast<std::size_t>(positions[k])];
        EXPECT_NE(scale, 0.0f) << labels[k];
        EXPECT_NEAR(heads[k].second, scale, 1e-6 * std::fabs(scale)) << labels[k];
    }
    EXPECT_EQ(scales[5], 0.0f);
    EXPECT_EQ(scales[7], 0.0f);
    EXPECT_FLOAT_EQ(scales[8], kSnorm / 99.0f);

    // The lines of the uniform maps, each after four empty lines and followed by three, in their
    // places among the maps (A20 right-justifies the 16-character labels).
    const std::string imHx = "\n\n\n\n\n     Anom. Test IM_HX  SCALE= 0.\n\n\n\n";
    const std::string imHy = "\n\n\n\n\n     Anom. Test IM_HY  SCALE= 0.\n\n\n\n";
    const std::string reHz = "\n\n\n\n\n           test RE_HZ    HZR=99.\n\n\n\n";
    const auto reHx = report.find("Anom. Test RE_HX"), reHy = report.find("Anom. Test RE_HY"),
               imHz = report.find("      test IM_HZ");
    ASSERT_NE(report.find(imHx), std::string::npos) << report;
    EXPECT_LT(reHx, report.find(imHx));
    EXPECT_LT(report.find(imHx), reHy);
    EXPECT_LT(reHy, report.find(imHy));
    EXPECT_LT(report.find(imHy), report.find(reHz));
    EXPECT_LT(report.find(reHz), imHz);
}

}  // namespace
}  // namespace sheet::engine::testing
