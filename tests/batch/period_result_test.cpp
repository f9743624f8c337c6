// The full-precision result of one period from its two work files and the point deck: the
// impedance and tipper of every point against the transfer functions the sample work files of
// the diagram tests were built from, the cell and coordinates of each point, and the singular
// cell flagged.
#include <gtest/gtest.h>

#include <complex>

#include "../common/temp_dir.hpp"
#include "../diagram/work_file_fixture.hpp"
#include "batch/period_result.hpp"

namespace sheet::batch {
namespace {

using Cd = std::complex<double>;

class PeriodResultTest : public sheet::testing::TempDirTest {};

void expect_close(Cd value, Cd reference, const std::string& what) {
    EXPECT_LE(std::abs(value - reference), 2e-5 * std::abs(reference) + 1e-9)
        << what << ": " << value << " against " << reference;
}

TEST_F(PeriodResultTest, TransferFunctionsCellsAndCoordinatesOfEveryPoint) {
    // Given in the order Y, X: the result does not depend on it.
    diagram::testing::write_work_file("wr_y.wkf", diagram::testing::sample_file(2));
    diagram::testing::write_work_file("wr_x.wkf", diagram::testing::sample_file(1));
    put_file("points.dat",
             " &OUTPUT_POINTS NDIAG=3, PDG='North-west','Parallel H','East', IDG=3,5,30, JDG=12,5,2, "
             "NBASE=1 &END\n");
    const PeriodResult r =
        period_result(NameField(32, "wr_y.wkf"), NameField(32, "wr_x.wkf"), NameField(32, "points.dat"), 0.1);

    EXPECT_EQ(r.period, 0.1);
    EXPECT_EQ(r.model.title, "Sample block model for the diagram report");
    EXPECT_EQ(r.model.NX, 32);
    EXPECT_EQ(r.model.NY, 16);
    EXPECT_EQ(r.model.DX, 1000.0);
    ASSERT_EQ(r.points.size(), 3U);
    for (const PointTransfer& p : r.points) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.x, (p.i - 0.5) * 1000.0);
        EXPECT_EQ(p.y, (p.j - 0.5) * 1000.0);
        if (p.name == "Parallel H") {
            EXPECT_TRUE(p.Z_singular && p.T_singular);
            continue;
        }
        // The sample's transfer functions at cell (i, j).
        const double i = p.i, j = p.j;
        expect_close(p.Z[0], 1e-4 * (i - 16.3) / 16.0 * Cd(1.0, -0.5), "Zxx");
        expect_close(p.Z[1], 1e-3 * (1.0 + i / 100.0) * Cd(1.0, 1.0), "Zxy");
        expect_close(p.Z[2], -1e-3 * (1.0 + j / 100.0) * Cd(1.0, 1.0), "Zyx");
        expect_close(p.Z[3], 1e-4 * (j - 8.3) / 8.0 * Cd(0.5, 1.0), "Zyy");
        expect_close(p.T[0], 0.01 * (i - 16.3) * Cd(1.0, 0.2), "Tzx");
        expect_close(p.T[1], 0.005 * (j - 8.3) * Cd(0.3, -1.0), "Tzy");
        EXPECT_FALSE(p.Z_singular || p.T_singular);
    }
    EXPECT_EQ(r.points[0].name, "North-west");
    EXPECT_EQ(r.points[2].i, 30);
    EXPECT_EQ(r.points[2].j, 2);
}

TEST(DecimalPeriod, PeriodsOfTheListAsTheirDecimals) {
    for (const auto& [T, decimal] :
         {std::pair{0.1F, 0.1}, {1e-3F, 1e-3}, {3.3F, 3.3}, {1000.0F, 1000.0}, {1234.5678F, 1234.5677}}) {
        EXPECT_EQ(decimal_period(T), decimal) << T;
    }
}

}  // namespace
}  // namespace sheet::batch
