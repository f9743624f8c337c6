// A period solved in memory against the same period run by the modelling program: the results
// at the points of a deck (with and without the base-side rule) and at stations equal, value
// for value, those the sweep reads from the program's two work files, and the two
// polarizations cost one kernel step.
#include <gtest/gtest.h>

#include <sstream>

#include "../common/temp_dir.hpp"
#include "batch/answer_files.hpp"
#include "batch/period_solve.hpp"
#include "batch_fixture.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/run/sheetmodel.hpp"

namespace sheet::batch {
namespace {

class PeriodSolveTest : public sheet::testing::TempDirTest {};

// Runs the modelling program for period i of period T, X then Y (reusing the kernel file), as
// sweeps always ran it.
void run_engine(const SweepSetup& setup, int i, float T) {
    const PeriodFiles files(i);
    const EngineRun run{setup.mesh.NX, setup.mesh.NY, setup.DATAFN, T};
    for (const Polarization pol : {Polarization::X, Polarization::Y}) {
        std::istringstream answers(engine_answers(run, files, pol));
        std::ostringstream screen;
        engine::run_sheetmodel(answers, screen);
    }
}

void expect_same_points(const PeriodResult& solved, const PeriodResult& stored) {
    EXPECT_EQ(solved.period, stored.period);
    EXPECT_EQ(solved.model.title, stored.model.title);
    EXPECT_EQ(solved.model.NX, stored.model.NX);
    EXPECT_EQ(solved.model.NY, stored.model.NY);
    EXPECT_EQ(solved.model.DX, stored.model.DX);
    EXPECT_EQ(solved.model.DY, stored.model.DY);
    ASSERT_EQ(solved.points.size(), stored.points.size());
    for (std::size_t n = 0; n < stored.points.size(); ++n) {
        const PointTransfer& a = solved.points[n];
        const PointTransfer& b = stored.points[n];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(std::pair(a.i, a.j), std::pair(b.i, b.j));
        EXPECT_EQ(std::pair(a.x, a.y), std::pair(b.x, b.y));
        EXPECT_EQ(a.Z, b.Z);
        EXPECT_EQ(a.T, b.T);
        EXPECT_EQ(a.Z_singular, b.Z_singular);
        EXPECT_EQ(a.T_singular, b.T_singular);
    }
}

TEST_F(PeriodSolveTest, ResultsEqualThoseOfTheProgramsWorkFiles) {
    put_file("model.dat", testing::small_model_deck());
    // The second name has S in its twentieth place: the diagram program's base-side rule.
    put_file("points.dat",
             " &OUTPUT_POINTS NDIAG=3, PDG='Near block','Block edge         S','Far field', IDG=3,7,12, "
             "JDG=5,16,20, NBASE=3 &END\n");
    SweepSetup setup;
    setup.mesh = {16, 32};
    setup.DATAFN = NameField(NameField::kShortWidth, "model.dat");
    const NameField points(NameField::kShortWidth, "points.dat");
    const std::vector<Station> stations{{"A", {-12500.0, 2600.0}}, {"B", {30000.0, -70000.0}}};
    const int threads = fft::thread_count_from_environment();

    const SweepDeck deck = read_sweep_deck(setup);
    for (const auto [i, T] : {std::pair{1, 0.5F}, {2, 333.3333F}}) {
        SCOPED_TRACE(T);
        run_engine(setup, i, T);
        const PeriodFiles files(i);
        const NameField work_x(NameField::kShortWidth, files.work_x);
        const NameField work_y(NameField::kShortWidth, files.work_y);

        const PeriodFields fields = solve_period(deck.model, T, threads);
        EXPECT_EQ(fields.usage.kernel_steps, 1);
        EXPECT_EQ(fields.usage.solves, 2);
        const SolvedPeriod solved{deck.model, deck.title, fields.x, fields.y};
        expect_same_points(period_result(solved, points, T), period_result(work_x, work_y, points, T));
        expect_same_points(station_result(solved, stations, T), station_result(work_x, work_y, stations, T));
    }
}

}  // namespace
}  // namespace sheet::batch
