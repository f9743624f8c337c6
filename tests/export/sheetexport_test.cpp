// sheetexport: the cell responses of an X and Y pair against the transfer functions the sample
// work files were built from; the VTK file of the program (arrays on the grid, S, axis order)
// read back by an independent reader; the engine's half-space and block models seen through it
// (apparent resistivity and phases, induction arrows towards the conductor); and every bad input
// ending with one line and no output file.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <set>
#include <sstream>

#include "../common/temp_dir.hpp"
#include "../diagram/work_file_fixture.hpp"
#include "export/cell_responses.hpp"
#include "export_fixture.hpp"

namespace sheet::exporter::testing {
namespace {

using Cd = std::complex<double>;
using diagram::testing::kNX;
using diagram::testing::kNY;
using diagram::testing::sample_file;
using diagram::testing::write_work_file;

// The transfer functions the sample work files were built from (work_file_fixture.hpp).
struct SampleTransfer {
    Cd Zxx, Zxy, Zyx, Zyy, Tzx, Tzy;
};

// Gives the six reference transfer functions of cell (i, j), 1-based: Zxy and Tzx vary only with
// i, and Zyx and Tzy only with j. The VTK test expects their complex conjugates in the exported
// file.
SampleTransfer sample_transfer(int i, int j) {
    return {1e-4 * (i - 16.3) / 16.0 * Cd(1.0, -0.5), 1e-3 * (1.0 + i / 100.0) * Cd(1.0, 1.0),
            -1e-3 * (1.0 + j / 100.0) * Cd(1.0, 1.0), 1e-4 * (j - 8.3) / 8.0 * Cd(0.5, 1.0),
            0.01 * (i - 16.3) * Cd(1.0, 0.2),         0.005 * (j - 8.3) * Cd(0.3, -1.0)};
}

// At this cell cell_responses must flag both Z and T as singular and give NaN, and the VTK file
// must hold 1 in Z_singular.
constexpr int kSingularI = 5;  // the sample cell whose two horizontal fields are parallel
constexpr int kSingularJ = 5;

// Compares complex numbers within a relative 2e-5 of the reference plus an absolute 1e-9, so
// references close to zero still pass; for |reference| = 1e-3 the limit is 2e-8 + 1e-9 = 2.1e-8.
void expect_close(Cd value, Cd reference, const char* what, int i, int j) {
    EXPECT_LE(std::abs(value - reference), 2e-5 * std::abs(reference) + 1e-9)
        << what << " at (" << i << ", " << j << "): " << value << " against " << reference;
}

// Each test runs in its own temporary directory dir_, and sheetexport starts the program there, so
// relative file names in the arguments name files in that directory.
class ExportTest : public sheet::testing::TempDirTest {
protected:
    // x.wkf holds the X polarization and y.wkf the Y one, as the single-file VTK test confirms by
    // finding only X arrays in x.wkf's export.
    void write_samples() {
        write_work_file("x.wkf", sample_file(1));
        write_work_file("y.wkf", sample_file(2));
    }
    ProgramRun sheetexport(const std::vector<std::string>& args) { return run_in(dir_, "sheetexport", args); }
};

TEST_F(ExportTest, CellResponsesOfTheSamplePairAreItsTransferFunctions) {
    write_samples();
    const GridFields x = read_grid_fields("x.wkf");
    const GridFields y = read_grid_fields("y.wkf");
    // Both argument orders of polarization_pair must give the same responses, so the pairing has
    // to follow each file's polarization, not its place in the call.
    for (const FieldPair& pair : {polarization_pair(x, y), polarization_pair(y, x)}) {
        const CellResponses r = cell_responses(pair);
        ASSERT_EQ(r.Zxy.size(), static_cast<std::size_t>(kNX * kNY));
        for (int i = 1; i <= kNX; ++i) {
            for (int j = 1; j <= kNY; ++j) {
                const std::size_t k = r.index(i, j);
                // The singular cell must be flagged and carry NaN in rho, Z and the arrows instead
                // of a number.
                if (i == kSingularI && j == kSingularJ) {
                    EXPECT_TRUE(r.Z_singular[k] && r.T_singular[k]);
                    EXPECT_TRUE(std::isnan(r.rho_xy[k]) && std::isnan(r.Zyy[k].real()) &&
                                std::isnan(r.real_arrow[k][0]));
                    continue;
                }
                const SampleTransfer t = sample_transfer(i, j);
                EXPECT_FALSE(r.Z_singular[k] || r.T_singular[k]);
                expect_close(Cd(r.Zxx[k]), t.Zxx, "Zxx", i, j);
                expect_close(Cd(r.Zxy[k]), t.Zxy, "Zxy", i, j);
                expect_close(Cd(r.Zyx[k]), t.Zyx, "Zyx", i, j);
                expect_close(Cd(r.Zyy[k]), t.Zyy, "Zyy", i, j);
                expect_close(Cd(r.Tzx[k]), t.Tzx, "Tzx", i, j);
                expect_close(Cd(r.Tzy[k]), t.Tzy, "Tzy", i, j);
            }
        }
    }
}

// The complex fields each work file contributes, exported as _re and _im arrays for its
// polarization.
const std::vector<std::string> kComplexFields{"Ex", "Ey", "Hx", "Hy", "Hz"};
// The arrays computed from a pair of work files; an export of a single file holds none of them.
const std::vector<std::string> kResponseArrays{"Zxx_re",  "Zxx_im",     "Zxy_re",     "Zxy_im",     "Zyx_re",
                                               "Zyx_im",  "Zyy_re",     "Zyy_im",     "rhoa_xy",    "phase_xy",
                                               "rhoa_yx", "phase_yx",   "Tzx_re",     "Tzx_im",     "Tzy_re",
                                               "Tzy_im",  "arrow_real", "arrow_imag", "Z_singular", "T_singular"};

// Collects the array names as a set, so the tests compare names regardless of their order in the
// file.
std::set<std::string> names_of(const VtiFile& vti) {
    std::set<std::string> names;
    for (const auto& [name, array] : vti.arrays) names.insert(name);
    return names;
}

// For "X" this gives S_X and the ten arrays Ex_X_re, Ex_X_im and so on up to Hz_X_im, eleven names
// in all.
std::set<std::string> field_names(const std::string& polarization) {
    std::set<std::string> names{"S_" + polarization};
    for (const std::string& f : kComplexFields) {
        names.insert(f + "_" + polarization + "_re");
        names.insert(f + "_" + polarization + "_im");
    }
    return names;
}

// The value of component c of grid cell (i, j) (1-based, i north, j east): VTK's cell order runs
// along VTK x (east, the grid's j) fastest.
double at(const VtiFile& vti, const std::string& name, int NY, int i, int j, int c = 0) {
    const VtiArray& a = vti.arrays.at(name);
    return a.values.at(static_cast<std::size_t>(((i - 1) * NY + (j - 1)) * a.components + c));
}

// Parses whitespace-separated numbers until the first token that is not one, so "0 16 0 32 0 0"
// gives six values.
std::vector<double> numbers_of(const std::string& text) {
    std::vector<double> v;
    std::istringstream in(text);
    for (double x = 0.0; in >> x;) v.push_back(x);
    return v;
}

TEST_F(ExportTest, VtkFileOfTheSamplesHoldsEveryArrayOnTheGridInCellOrder) {
    write_samples();
    // A single work file gives only its own S and field arrays.
    const ProgramRun one = sheetexport({"vtk", "x.wkf", "-o", "one.vti"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(names_of(read_vti(read_file("one.vti"))), field_names("X"));

    // The Y file comes first here, so the expected array set holds only if the files are placed by
    // polarization.
    const ProgramRun pair = sheetexport({"vtk", "y.wkf", "x.wkf", "-o", "pair.vti"});
    ASSERT_EQ(pair.status, 0) << pair.err;
    const VtiFile vti = read_vti(read_file("pair.vti"));
    // Extent, origin and spacing are compared as the exact text the program writes.
    EXPECT_EQ(vti.whole_extent, "0 16 0 32 0 0");
    EXPECT_EQ(vti.origin, "-8000 -16000 0");
    EXPECT_EQ(vti.spacing, "1000 1000 1");
    EXPECT_NE(vti.comment.find("Time factor exp(+i omega t)"), std::string::npos);
    EXPECT_NE(vti.comment.find("VTK x east, VTK y north, VTK z up"), std::string::npos);
    EXPECT_NE(vti.comment.find("Parkinson"), std::string::npos);
    std::set<std::string> expected = field_names("X");
    expected.merge(field_names("Y"));
    expected.insert(kResponseArrays.begin(), kResponseArrays.end());
    EXPECT_EQ(names_of(vti), expected);
    // Arrow arrays hold a 3-vector per cell, and every other array one value per cell.
    for (const auto& [name, array] : vti.arrays) {
        EXPECT_EQ(array.values.size(), static_cast<std::size_t>(kNX * kNY * array.components)) << name;
        EXPECT_EQ(array.components, name.starts_with("arrow") ? 3 : 1) << name;
    }
    for (int i = 1; i <= kNX; ++i) {
        for (int j = 1; j <= kNY; ++j) {
            // S is expected unchanged from the samples, hence exact equality.
            const double S = 10.0 + i + 0.5 * j;  // the samples' S(x,y)
            EXPECT_EQ(at(vti, "S_X", kNY, i, j), S);
            EXPECT_EQ(at(vti, "S_Y", kNY, i, j), S);
            const bool singular = i == kSingularI && j == kSingularJ;
            EXPECT_EQ(at(vti, "Z_singular", kNY, i, j), singular ? 1.0 : 0.0);
            if (!singular) {
                // The e^(+iωt) values: the conjugates of the samples'.
                const SampleTransfer t = sample_transfer(i, j);
                // The real parts match the samples and the imaginary parts carry the opposite
                // sign, which is the conjugation.
                EXPECT_NEAR(at(vti, "Zxy_re", kNY, i, j), t.Zxy.real(), 2e-5 * std::abs(t.Zxy));
                EXPECT_NEAR(at(vti, "Zxy_im", kNY, i, j), -t.Zxy.imag(), 2e-5 * std::abs(t.Zxy));
                EXPECT_NEAR(at(vti, "Tzy_re", kNY, i, j), t.Tzy.real(), 2e-5 * std::abs(t.Tzy) + 1e-9);
                EXPECT_NEAR(at(vti, "Tzx_im", kNY, i, j), -t.Tzx.imag(), 2e-5 * std::abs(t.Tzx) + 1e-9);
                // The phase is checked against the exported Zxy itself, in degrees, so it must be
                // atan2 of the stored parts, which lies in (-180, 180].
                const double phase = std::atan2(at(vti, "Zxy_im", kNY, i, j), at(vti, "Zxy_re", kNY, i, j));
                EXPECT_NEAR(at(vti, "phase_xy", kNY, i, j), phase * 180.0 / std::numbers::pi, 1e-3);
                // Arrows as (east, north, up): -Re and -Im of the e^(+iωt) tipper (Tzy, Tzx).
                const std::vector<std::pair<const char*, std::array<double, 3>>> arrows{
                    {"arrow_real", {-t.Tzy.real(), -t.Tzx.real(), 0.0}},
                    {"arrow_imag", {t.Tzy.imag(), t.Tzx.imag(), 0.0}}};
                for (const auto& [name, v] : arrows) {
                    for (int c = 0; c < 3; ++c) {
                        // The tolerance scales with both tipper components because each arrow
                        // takes one part from each of them.
                        EXPECT_NEAR(at(vti, name, kNY, i, j, c), v[c],
                                    2e-5 * std::abs(t.Tzx) + 2e-5 * std::abs(t.Tzy) + 1e-9)
                            << name << c;
                    }
                }
            }
        }
    }
}

// The answers of a modelling run of `deck` (NX NY, files, modes, NBSTEP, EPS0 and IT_MAX, period,
// polarization): the X run computes the kernel file, the Y run reuses it.
std::string engine_answers(const std::string& mesh, const std::string& deck, char polarization,
                           const std::string& period) {
    // For mesh "16 32", deck "hs", polarization 'x' and period "10." the answer lines are 16 32,
    // hs_x, hs.dat, hs_x, hs, intllocl, 0, 1.e-4 40, 10. and x.
    const std::string p(1, polarization);
    return mesh + "\n" + deck + "_" + p + "\n" + deck + ".dat\n" + deck + "_" + p + "\n" + deck + "\nintllocl\n" +
           (polarization == 'x' ? "0" : "-1") + "\n1.e-4 40\n" + period + "\n" + p + "\n";
}

// Rebuilds each cell's place from the origin, the spacing and its index and checks S there, so a
// swapped axis or a flipped direction shows up as a wrong S.
TEST_F(ExportTest, VtkFrameIsEastNorthUpAboutTheGridCentre) {
    write_samples();
    ASSERT_EQ(sheetexport({"vtk", "x.wkf", "-o", "x.vti"}).status, 0);
    const VtiFile vti = read_vti(read_file("x.vti"));
    const std::vector<double> origin = numbers_of(vti.origin), spacing = numbers_of(vti.spacing);
    const std::vector<double> extent = numbers_of(vti.whole_extent);
    ASSERT_EQ(origin.size(), 3U);
    ASSERT_EQ(extent.size(), 6U);
    // The extent starts at 0, so its second number is the count of cells along VTK x.
    const auto columns = static_cast<int>(extent[1]);
    const VtiArray& S = vti.arrays.at("S_X");
    // Every VTK cell from its place: north of the grid's centre is grid x, east is grid y.
    for (std::size_t k = 0; k < S.values.size(); ++k) {
        // VTK cell k lies in column k % columns and row k / columns, and its centre is half a
        // spacing past its lower corner.
        const double east = origin[0] + (static_cast<double>(k % columns) + 0.5) * spacing[0];
        const double north = origin[1] + (static_cast<double>(k / columns) + 0.5) * spacing[1];
        // Dividing by 1000 assumes the 1000 m spacing the previous test asserts, and adding half
        // the cell count moves the zero to the grid's edge before floor picks the 1-based cell.
        const int i = static_cast<int>(std::floor(north / 1000.0 + kNX / 2.0)) + 1;
        const int j = static_cast<int>(std::floor(east / 1000.0 + kNY / 2.0)) + 1;
        EXPECT_EQ(S.values[k], 10.0 + i + 0.5 * j) << "VTK cell " << k;  // the samples' S(x,y)
        // A cell north-east of the centre has x > 0 and y > 0.
        if (i > kNX / 2 && j > kNY / 2) EXPECT_TRUE(east > 0.0 && north > 0.0) << i << " " << j;
    }
}

// A uniform half-space of conductivity kSigma has apparent resistivity 1 / kSigma = 100 ohm-metres
// in every cell, with phases of 45° for xy and -135° for yx; rho must match to one part in a
// million.
TEST_F(ExportTest, HalfSpaceOfTheEngineGivesItsResistivityAndPhasesInEveryCell) {
    constexpr double kSigma = 0.01;
    write_file("hs.dat",
               "Uniform half-space\n&GEN_DESCRIPTION ILN=1, JLN=1, DX=5000., DY=5000., NPOINT=0 &END\n"
               "&EMBED_STRUCTURE NLAYER=1, DZ=0., 1000., SIGMA=0., 0.01, 0.01 &END\n"
               "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=1.E-6, SMIN=0., SMAX=1. &END\n 1.E-6\n");
    // The loop order runs the x polarization before the y one, which reuses what the x run leaves
    // behind.
    for (char p : {'x', 'y'})
        ASSERT_EQ(run_in(dir_, "sheetmodel", {}, engine_answers("16 32", "hs", p, "10.")).status, 0);
    const ProgramRun run = sheetexport({"vtk", "hs_x.wkf", "hs_y.wkf", "-o", "hs.vti"});
    ASSERT_EQ(run.status, 0) << run.err;
    const VtiFile vti = read_vti(read_file("hs.vti"));
    // The engine's grid here is 16 by 32, so at() is given NY = 32 rather than the samples' size.
    for (int i = 1; i <= 16; ++i) {
        for (int j = 1; j <= 32; ++j) {
            EXPECT_NEAR(at(vti, "rhoa_xy", 32, i, j), 1.0 / kSigma, 1e-6 / kSigma);
            EXPECT_NEAR(at(vti, "rhoa_yx", 32, i, j), 1.0 / kSigma, 1e-6 / kSigma);
            EXPECT_NEAR(at(vti, "phase_xy", 32, i, j), 45.0, 1e-4);
            EXPECT_NEAR(at(vti, "phase_yx", 32, i, j), -135.0, 1e-4);
        }
    }
}

TEST_F(ExportTest, InductionArrowsOfTheBlockModelPointTowardsTheBlock) {
    // SUITE_SOURCE_DIR locates the example deck and its answer files, which are copied or read
    // from the source tree.
    const fs::path examples = fs::path(SUITE_SOURCE_DIR) / "examples";
    fs::copy_file(examples / "block32.dat", "block32.dat");
    for (const char* p : {"x", "y"}) {
        const std::string answers = read_file(examples / ("block32_" + std::string(p) + ".ans"));
        ASSERT_EQ(run_in(dir_, "sheetmodel", {}, answers).status, 0);
    }
    const ProgramRun run = sheetexport({"vtk", "block32_x.wkf", "block32_y.wkf", "-o", "block.vti"});
    ASSERT_EQ(run.status, 0) << run.err;
    const VtiFile vti = read_vti(read_file("block.vti"));
    // The 200 S block covers cells 13..20 in x and 14..19 in y of the 32 x 32 grid: its centre
    // is at (16.5, 16.5). Cells three to five cells off each side see the real arrow point at it.
    const double ci = 16.5, cj = 16.5;
    // The bands hold 6 rows times 6 columns beside the west and east sides plus 8 rows times 6
    // columns beside the south and north sides, 84 cells with no overlap, so the final count shows
    // that the cells were really visited.
    int checked = 0;
    for (int i = 1; i <= 32; ++i) {
        for (int j = 1; j <= 32; ++j) {
            const bool west_or_east = (i >= 6 && i <= 8) || (i >= 25 && i <= 27);
            const bool south_or_north = (j >= 7 && j <= 9) || (j >= 24 && j <= 26);
            const bool beside = (west_or_east && j >= 14 && j <= 19) || (south_or_north && i >= 13 && i <= 20);
            if (!beside) continue;
            // VTK's components: (east, north, up) = (grid y, grid x, -grid z).
            const double towards =
                (ci - i) * at(vti, "arrow_real", 32, i, j, 1) + (cj - j) * at(vti, "arrow_real", 32, i, j, 0);
            const double length = std::hypot(ci - i, cj - j) *
                                  std::hypot(at(vti, "arrow_real", 32, i, j, 0), at(vti, "arrow_real", 32, i, j, 1));
            // Requiring the dot product to exceed 0.9 times the product of the two lengths keeps
            // the arrow within about 25.8° (acos 0.9) of the direction to the centre.
            EXPECT_GT(towards, 0.9 * length) << "cell (" << i << ", " << j << ")";
            EXPECT_EQ(at(vti, "arrow_real", 32, i, j, 2), 0.0);
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

// One failing invocation and its expected exit status: 2 for usage errors, 1 for file and content
// errors.
struct BadInput {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;  // the whole standard error, one line
};

TEST_F(ExportTest, BadInputsEndWithOneLineAndWriteNoOutput) {
    write_samples();
    write_work_file("x2.wkf", sample_file(1));
    // Writes a copy of the Y sample with one header or status field changed, so each file differs
    // from y.wkf in that one respect.
    auto variant = [](const char* name, auto change) {
        diagram::testing::WorkFileSpec contents = sample_file(2);
        change(contents);
        write_work_file(name, contents);
    };
    variant("y_dx.wkf", [](auto& s) { s.header.DX = 2000.0F; });
    variant("y_t.wkf", [](auto& s) { s.header.T = 200.0F; });
    variant("y_step2.wkf", [](auto& s) { s.status = "   2"; });
    const std::string sample = read_file("y.wkf");
    // Keeps the first five 4096-byte records of y.wkf, so the file ends inside its data, which the
    // program must report at the S(x,y) block.
    write_file("cut.wkf", sample.substr(0, 5 * 4096));
    write_file("text.wkf", "no work file at all\n");
    // A 4096-byte first record starting with "   3", followed by 8192 bytes of 'x'; the expected
    // message puts the failure in the header record.
    write_file("header.wkf", "   3" + std::string(4092, ' ') + std::string(8192, 'x'));
    // An earlier output that every failing case must leave untouched.
    write_file("out.vti", "an earlier result\n");
    fs::create_directory("folder.wkf");

    const std::vector<BadInput> cases{
        {"no sub-command", {}, 2, "sheetexport: missing sub-command (see 'sheetexport --help')\n"},
        {"unknown sub-command",
         {"frobnicate"},
         2,
         "sheetexport: unknown sub-command 'frobnicate' (see 'sheetexport --help')\n"},
        {"unknown option",
         {"vtk", "x.wkf", "--colour", "-o", "out.vti"},
         2,
         "sheetexport vtk: unknown option '--colour' (see 'sheetexport vtk --help')\n"},
        {"no output",
         {"vtk", "x.wkf"},
         2,
         "sheetexport vtk: missing output file (-o FILE.vti) (see 'sheetexport vtk --help')\n"},
        {"no work file",
         {"vtk", "-o", "out.vti"},
         2,
         "sheetexport vtk: missing work file (see 'sheetexport vtk --help')\n"},
        {"three work files",
         {"vtk", "x.wkf", "y.wkf", "x2.wkf", "-o", "out.vti"},
         2,
         "sheetexport vtk: at most two work files, given 3 (see 'sheetexport vtk --help')\n"},
        {"missing work file",
         {"vtk", "x.wkf", "none.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: none.wkf: cannot be opened: No such file or directory\n"},
        {"a folder",
         {"vtk", "folder.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: folder.wkf: cannot be opened: a directory\n"},
        {"not a work file",
         {"vtk", "text.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: text.wkf: the run's output step has not finished\n"},
        {"damaged header",
         {"vtk", "header.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: header.wkf: damaged header record (grid or period)\n"},
        {"run stopped before its output step",
         {"vtk", "x.wkf", "y_step2.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: y_step2.wkf: the run's output step has not finished\n"},
        {"cut work file",
         {"vtk", "x.wkf", "cut.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: cut.wkf: the file ends before the end of the sheet conductance S(x,y) block\n"},
        {"same polarization",
         {"vtk", "x.wkf", "x2.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: x.wkf, x2.wkf: the two work files are polarizations X and X, not X and Y\n"},
        {"different grids",
         {"vtk", "x.wkf", "y_dx.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: x.wkf, y_dx.wkf: the two work files have different grids\n"},
        {"different periods",
         {"vtk", "x.wkf", "y_t.wkf", "-o", "out.vti"},
         1,
         "sheetexport vtk: x.wkf, y_t.wkf: the two work files have different periods\n"},
        {"output is an input",
         {"vtk", "x.wkf", "y.wkf", "-o", "./y.wkf"},
         1,
         "sheetexport vtk: ./y.wkf: is the input y.wkf; refused\n"},
    };
    // SCOPED_TRACE adds the case name to every failure reported inside the loop.
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = sheetexport(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(read_file("out.vti"), "an earlier result\n");
        EXPECT_EQ(read_file("y.wkf"), sample);
        // A leftover name containing .partial would mean a temporary output outlived the failure.
        for (const auto& file : fs::directory_iterator(dir_)) {
            EXPECT_EQ(file.path().filename().string().find(".partial"), std::string::npos) << file.path();
        }
    }
    // A missing directory makes the output unwritable; only the prefix is compared, since the rest
    // is the system's error text.
    const ProgramRun unwritable = sheetexport({"vtk", "x.wkf", "-o", "missing/out.vti"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.err.starts_with("sheetexport vtk: cannot write missing/out.vti: ")) << unwritable.err;
}

TEST_F(ExportTest, HelpAndVersion) {
    // Both the program's and the sub-command's --help must print usage on stdout with status 0 and
    // nothing on stderr.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"vtk", "--help"}}) {
        const ProgramRun run = sheetexport(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with("usage: sheetexport ")) << run.out;
        EXPECT_NE(run.out.find("vtk"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
    const ProgramRun version = sheetexport({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("sheetexport (thin-sheet suite) ")) << version.out;
}

}  // namespace
}  // namespace sheet::exporter::testing
