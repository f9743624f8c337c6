// The data files and scripts of the pictures, built from small grids: the values land in the
// right cells with the right coordinates, the scales and ranges fit the values, the arrows keep
// their directions, and the sweep table is read as its writer lays it out.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "export/picture_arrows.hpp"
#include "export/picture_curves.hpp"
#include "export/picture_maps.hpp"
#include "picture_run.hpp"

namespace sheet::exporter {
namespace {

using picture_testing::data_sets;
using Row = picture_testing::DataRow;
using DataSet = picture_testing::DataSet;

// Prepending "\n" lets the script's first line match, and the trailing "\n" makes this a
// whole-line match. A last line without a newline never matches.
bool has_line(const std::string& script, const std::string& line) {
    return ("\n" + script).find("\n" + line + "\n") != std::string::npos;
}

// The names derived from "pic.png"; the scripts below refer to the data file as 'pic.dat'.
const PictureNames kNames = picture_names("pic.png");
const PictureSize kSize{};

// The second field is the period in seconds: a caption of {"Test model", 100.0} yields "T = 100 s"
// in the title.
const ModelCaption kCaption{"m", 10.0};

// A 2 x 3 grid of 1 km by 2 km cells.
const GridGeometry kGrid{2, 3, 1000.0, 2000.0};

// A logarithmic scale ignores zero and NaN. logarithmic_beyond_two_decades goes logarithmic only
// when the values span more than two decades: 1e-4 to 0.5 does, 0.01 to 0.5 (about 1.7 decades)
// does not. A single value is widened, by 1 % each side on a linear scale (3.96 to 4.04) and by a
// factor 1.1 on a logarithmic one (4/1.1 to 4.4).
TEST(PictureScales, FitTheValuesAndTheirKind) {
    const float nan = std::nanf("");
    const struct {
        std::vector<float> values;
        ScaleKind kind;
        bool logarithmic;
        double low, high;
    } cases[] = {
        {{10, 50, 200, 10}, ScaleKind::logarithmic, true, 10, 200},
        {{0, 2, 5, nan}, ScaleKind::logarithmic, true, 2, 5},  // zero and NaN left out
        {{1e-4f, 1e-3f, 0.5f}, ScaleKind::logarithmic_beyond_two_decades, true, 1e-4, 0.5},
        {{0.01f, 0.5f}, ScaleKind::logarithmic_beyond_two_decades, false, 0.01, 0.5},  // under two decades
        {{-3, 1, 2}, ScaleKind::linear, false, -3, 2},
        {{4, 4}, ScaleKind::linear, false, 3.96, 4.04},  // one value: widened
        {{4, 4}, ScaleKind::logarithmic, true, 4 / 1.1, 4.4},
    };
    for (const auto& c : cases) {
        const ColourScale scale = colour_scale(c.values, c.kind, "q (u)");
        EXPECT_EQ(scale.logarithmic, c.logarithmic) << c.values.size() << " values from " << c.values.front();
        // The tolerance is relative to the expected end, which no case sets to zero.
        EXPECT_NEAR(scale.low, c.low, 1e-6 * std::abs(c.low));
        EXPECT_NEAR(scale.high, c.high, 1e-6 * std::abs(c.high));
    }
}

TEST(PictureScales, SizesAreTwoPixelCounts) {
    const PictureSize size = parse_picture_size("640,480");
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 480);
    // The rejects are a lone number, an 'x' separator, sizes too small or too large, non-numbers,
    // three parts, a negative width and an empty string; all must throw std::invalid_argument.
    for (const char* bad : {"1000", "1000x800", "50,800", "1000,80000", "a,b", "1000,800,3", "-5,800", ""}) {
        EXPECT_THROW(parse_picture_size(bad), std::invalid_argument) << bad;
    }
    // The size reaches the terminal line that script_head writes.
    EXPECT_NE(script_head(size, "p.png", "p.dat").find("size 640,480"), std::string::npos);
}

TEST(PlaneMapPicture, PutsEveryValueInItsCellWithNorthUpAndSquareCells) {
    // Cell (i, j) holds 10 i + j + 1; cell (1, 2) holds 0, which a logarithmic scale cannot show.
    const std::vector<float> values{1, 2, 3, 11, 12, 0};
    const ModelCaption caption{"Test model", 100.0};
    // The last field lists the dipole cells as (i, j) pairs; {1, 0} lands at x = 1.5 km and y =
    // 1.0 km, the second data set checked below.
    const PlaneMap map{
        caption, kGrid, "sheet conductance S", values, colour_scale(values, ScaleKind::logarithmic, "S (S)"), {{1, 0}}};
    const PictureText text = plane_map_picture(map, kNames, kSize);

    const std::vector<DataSet> sets = data_sets(text.data);
    ASSERT_EQ(sets.size(), 2u);
    ASSERT_EQ(sets[0].size(), 6u);
    // Rows run with i outer and j inner, so row i*3+j is cell (i, j), at x = (i+0.5)·1 km and y =
    // (j+0.5)·2 km.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Row& row = sets[0][static_cast<std::size_t>(i * 3 + j)];
            EXPECT_DOUBLE_EQ(row[0], (i + 0.5) * 1.0) << i << "," << j;  // x in km
            EXPECT_DOUBLE_EQ(row[1], (j + 0.5) * 2.0) << i << "," << j;  // y in km
            if (i == 1 && j == 2) {
                EXPECT_TRUE(std::isnan(row[2]));
            } else {
                EXPECT_DOUBLE_EQ(row[2], 10 * i + j + 1);
            }
        }
    }
    EXPECT_EQ(sets[1], (DataSet{{1.5, 1.0}})) << "the dipole cell (2, 1)";

    // The xrange [0:6] is the 6 km east extent and the yrange [0:2] the 2 km north one. The
    // cbrange [1:12] comes from the positive values alone, and the cbtics are the 1-2-5 values
    // inside it.
    for (const char* line : {"set xrange [0:6]", "set yrange [0:2]", "set size ratio -1", "set xlabel 'y (km, east)'",
                             "set ylabel 'x (km, north)'", "set logscale cb", "set cbrange [1:12]",
                             "set cbtics ('1' 1, '2' 2, '5' 5, '10' 10)", "set cblabel 'S (S)' offset 1,0",
                             "set output outfile", "datafile = 'pic.dat'"}) {
        EXPECT_TRUE(has_line(text.script, line)) << line << "\n" << text.script;
    }
    // The title joins the model name and the quantity with a newline using gnuplot's string
    // concatenation, and ends with the caption's period.
    EXPECT_NE(text.script.find("'Test model'.\"\\n\".'sheet conductance S, T = 100 s'"), std::string::npos)
        << text.script;
    // y across, x up: the columns 2 and 1 of the data file.
    EXPECT_NE(text.script.find("plot datafile index 0 using 2:1:3 with image"), std::string::npos);
    EXPECT_NE(text.script.find("datafile index 1 using 2:1 with points"), std::string::npos);
}

// On a linear scale negative values stay numbers rather than NaN, and integer tics run from -2 to
// 3. With no dipole cells there is no second data set and no "index 1" plot.
TEST(PlaneMapPicture, ALinearScaleKeepsNegativeValues) {
    const std::vector<float> values{-2, -1, 0, 1, 2, 3};
    const PlaneMap map{kCaption, kGrid, "Re Hz", values, colour_scale(values, ScaleKind::linear, "Re Hz (A/m)"), {}};
    const PictureText text = plane_map_picture(map, kNames, kSize);
    EXPECT_EQ(data_sets(text.data).size(), 1u) << "no dipole cells";
    EXPECT_EQ(data_sets(text.data)[0][0][2], -2.0);
    EXPECT_TRUE(has_line(text.script, "unset logscale cb"));
    EXPECT_TRUE(has_line(text.script, "set cbrange [-2:3]"));
    EXPECT_TRUE(has_line(text.script, "set cbtics ('-2' -2, '-1' -1, '0' 0, '1' 1, '2' 2, '3' 3)"));
    EXPECT_EQ(text.script.find("index 1"), std::string::npos);
}

// With few distinct conductances, the levels are the geometric means of neighbouring values:
// sqrt(10·50) ≈ 22.4 and sqrt(50·200) = 100. A uniform sheet gets no levels. Smooth spreads get
// 1-2-5 values strictly inside the range: 2 to 500 for 1 to 1000 S. Over many decades they become
// powers of ten, 10 to 1e9.
TEST(ResistivityPicture, ContourLevelsOutlineTheConductances) {
    std::vector<float> graded;
    for (int k = 0; k < 40; ++k) graded.push_back(std::pow(10.0f, k / 13.0f));  // 1 to 1000 S
    std::vector<float> wide;
    for (int k = 0; k < 40; ++k) wide.push_back(std::pow(10.0f, k / 4.0f));  // 1 to 10^9.75 S
    const struct {
        std::vector<float> conductance;
        std::vector<double> levels;
    } cases[] = {
        {{10, 50, 200, 50, 10}, {std::sqrt(500.0), 100}},
        {{10, 10, 10}, {}},
        {graded, {2, 5, 10, 20, 50, 100, 200, 500}},
        {wide, {10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9}},
    };
    for (const auto& c : cases) {
        const std::vector<double> levels = contour_levels(c.conductance);
        ASSERT_EQ(levels.size(), c.levels.size()) << c.conductance.size() << " values";
        for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], c.levels[k], 1e-6 * c.levels[k]);
    }
}

TEST(ResistivityPicture, DrawsResistivityAndPhaseOfEachModeWithTheContours) {
    // The conductance holds only 10 and 200, giving the single level sqrt(10·200) ≈ 44.7 that the
    // cntrparam line shows.
    ResistivityMaps maps{kCaption, kGrid, {10, 10, 200, 10, 200, 200}, {}};
    maps.modes.push_back({"xy", {100, 100, 5, 100, 5, 5}, {45, 45, 60, 45, 60, 60}});
    maps.modes.push_back({"yx", {90, 90, 4, 90, 4, 4}, {-135, -135, -120, -135, -120, -120}});
    const PictureText text = resistivity_picture(maps, kNames, kSize);

    const std::vector<DataSet> sets = data_sets(text.data);
    ASSERT_EQ(sets.size(), 1u);
    // Row 2 is cell (0, 2) at x 0.5 km and y 5 km. Its columns are x, y, S, then ρa and phase of
    // xy, then of yx, all in one data set.
    EXPECT_EQ(sets[0][2], (Row{0.5, 5.0, 200, 5, 60, 4, -120}));
    // Two modes with two panels each give the 2 x 2 layout.
    EXPECT_NE(text.script.find("set multiplot layout 2,2"), std::string::npos);
    EXPECT_TRUE(has_line(text.script, "set cntrparam linear levels discrete 44.7"));
    EXPECT_TRUE(has_line(text.script, "splot datafile using 2:1:3 with lines notitle")) << "contours of S";
    // Each panel: ρa on a logarithmic scale, the phase on a linear one, both with the contours.
    const std::string panels[][3] = {{"using 2:1:4", "set cbrange [5:100]", "set logscale cb"},
                                     {"using 2:1:5", "set cbrange [45:60]", "unset logscale cb"},
                                     {"using 2:1:6", "set cbrange [4:90]", "set logscale cb"},
                                     {"using 2:1:7", "set cbrange [-135:-120]", "unset logscale cb"}};
    // Each search starts after the previous plot line, so the panels must appear in this order.
    // The text between two plots must hold that panel's cbrange and logscale lines.
    std::size_t from = 0;
    for (const auto& panel : panels) {
        const std::size_t plot = text.script.find("plot datafile " + panel[0] + " with image notitle, $contours", from);
        ASSERT_NE(plot, std::string::npos) << panel[0];
        const std::string setup = text.script.substr(from, plot - from);
        EXPECT_NE(setup.find(panel[1]), std::string::npos) << panel[0] << "\n" << setup;
        EXPECT_NE(setup.find("\n" + panel[2] + "\n"), std::string::npos) << panel[0] << "\n" << setup;
        from = plot + 1;
    }

    // With one mode the layout becomes 1 x 2. A uniform conductance has no contour levels, so no
    // contours appear anywhere in the script.
    maps.modes.pop_back();
    EXPECT_NE(resistivity_picture(maps, kNames, kSize).script.find("set multiplot layout 1,2"), std::string::npos);
    maps.conductance.assign(6, 10.0f);
    EXPECT_EQ(resistivity_picture(maps, kNames, kSize).script.find("contours"), std::string::npos) << "a uniform sheet";
}

TEST(ArrowPicture, ThinsTheArrowsAndTurnsThemForTheConvention) {
    // A 5 x 4 grid whose Parkinson arrows name their cell: {i, j, -i, -j}.
    ArrowMap map{kCaption, {5, 4, 1000.0, 1000.0}, std::vector<float>(20, 10.0f), {}, ArrowConvention::parkinson, 1};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) map.parkinson.push_back({float(i), float(j), float(-i), float(-j)});
    }
    const struct {
        int every;
        ArrowConvention convention;
        std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {1, ArrowConvention::parkinson, {}},
        {2, ArrowConvention::parkinson, {{0, 0}, {0, 2}, {2, 0}, {2, 2}, {4, 0}, {4, 2}}},
        {3, ArrowConvention::wiese, {{1, 1}, {4, 1}}},
    };
    for (const auto& c : cases) {
        map.every = c.every;
        map.convention = c.convention;
        const std::vector<DataSet> sets = data_sets(arrow_picture(map, kNames, kSize).data);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].size(), 20u) << "the conductance map";
        const std::size_t expected = c.cells.empty() ? 20 : c.cells.size();
        ASSERT_EQ(sets[1].size(), expected) << "every " << c.every;
        // The Wiese convention negates all four components, so a kept row becomes {x, y, -i, -j,
        // i, j}.
        const double sign = c.convention == ArrowConvention::parkinson ? 1.0 : -1.0;
        for (std::size_t k = 0; k < c.cells.size(); ++k) {
            const auto [i, j] = c.cells[k];
            EXPECT_EQ(sets[1][k], (Row{i + 0.5, j + 0.5, sign * i, sign * j, -sign * i, -sign * j}))
                << "every " << c.every;
        }
    }
}

TEST(ArrowPicture, DrawsArrowsAcrossAndUpAtAScaleTheReferenceArrowShows) {
    // Here the spacing is 1 km per step of every. The scale is 0.9 of the spacing divided by the
    // longest arrow, with the longest taken as at least 0.05. It is capped so the reference arrow
    // spans at most 45 % of the 40 km width. For every 30, 0.9·30/0.5 = 54 exceeds 0.45·40/0.5 =
    // 36, so the cap applies.
    const GridGeometry grid{20, 40, 2000.0, 1000.0};  // 40 km north, 40 km east
    const struct {
        int every;
        double longest;
        double scale;  // km per unit length
    } cases[] = {
        {1, 0.5, 0.9 * 1.0 / 0.5},  // strong arrows: the longest spans 90 % of the spacing
        {2, 0.3, 0.9 * 2.0 / 0.3},     {1, 0.001, 0.9 * 1.0 / 0.05},  // weak arrows drawn as if the longest were 0.05
        {10, 0.07, 0.9 * 10.0 / 0.07},  // the reference arrow (0.05) no longer than the longest
        {30, 0.5, 0.45 * 40.0 / 0.5},   // the reference arrow at most 45 % of the width
    };
    for (const auto& c : cases)
        EXPECT_NEAR(arrow_scale_km(grid, c.every, c.longest), c.scale, 1e-9) << c.every << " " << c.longest;
    // The reference arrow: a 1-2-5 length between 0.4 and 1 times the longest arrow.
    const std::vector<std::pair<double, double>> references{{0.07, 0.05}, {0.5, 0.5}, {0.49, 0.2},   {0.3, 0.2},
                                                            {1.0, 1.0},   {2.4, 2.0}, {0.001, 0.05}, {0.0, 0.05}};
    for (const auto& [longest, reference] : references) {
        EXPECT_NEAR(reference_arrow_length(longest), reference, 1e-12) << longest;
    }

    ArrowMap map{kCaption,
                 {2, 2, 1000.0, 1000.0},
                 std::vector<float>(4, 10.0f),
                 std::vector<std::array<float, 4>>(4, {0.1f, 0.2f, 0, 0}),
                 ArrowConvention::parkinson,
                 1};
    const std::string script = arrow_picture(map, kNames, kSize).script;
    // The east component (column 4) across, the north one (column 3) up.
    EXPECT_NE(script.find("datafile index 1 using 2:1:(scale*$4):(scale*$3) with vectors"), std::string::npos)
        << script;
    EXPECT_TRUE(has_line(script, "reference = 0.2")) << script;  // the longest arrow is |(0.1, 0.2)| = 0.22
    EXPECT_NE(script.find("set arrow 1 from screen 0.04, screen 0.015 rto first reference*scale, first 0"),
              std::string::npos);
    EXPECT_NE(script.find("'reference arrow %g (%.3g km)'"), std::string::npos);
    EXPECT_NE(script.find("induction arrows (Parkinson)"), std::string::npos);
}

constexpr const char* kTableHead =
    "# time factor exp(-i omega t); E = Z H\n"
    "point,i,j,x_m,y_m,period_s,Zxx_re,Zxx_im,Zxy_re,Zxy_im,Zyx_re,Zyx_im,Zyy_re,Zyy_im,Tzx_re,Tzx_im,Tzy_re,Tzy_im,rhoa_xy,phase_xy,"
    "rhoa_yx,phase_yx\n";

// Fills the fixed columns with i = 3, j = 4, x = 1000 m, y = 2000 m and simple impedances.
// `rhoa_phase` supplies the last four fields, which may be left empty.
std::string table_row(const std::string& name, double period, const std::string& rhoa_phase) {
    std::ostringstream row;
    row << name << ",3,4,1000,2000," << period << ",0,0,1,1,-1,-1,0,0,0,0,0,0," << rhoa_phase << "\n";
    return row.str();
}

TEST(SoundingTable, ReadsPointsInTheirOrderWithPeriodsAscending) {
    // The name is CSV-quoted with doubled quotes inside, and the blank line between rows is
    // skipped. Points keep the order of their first appearance, while samples are sorted by
    // period, so Block's 10 s sample comes before its 100 s one.
    std::istringstream in(std::string(kTableHead) + table_row("\"Block, \"\"centre\"\"\"", 100, "20,45,21,-135") +
                          table_row("Far", 10, "100,44,101,-136") +
                          table_row("\"Block, \"\"centre\"\"\"", 10, "30,50,,") + "\n" +
                          table_row("Far", 1000, "90,46,91,-134"));
    const std::vector<SoundingPoint> points = read_sounding_table(in, "t.csv");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].name, "Block, \"centre\"");
    EXPECT_EQ(points[1].name, "Far");
    ASSERT_EQ(points[0].samples.size(), 2u);
    EXPECT_EQ(points[0].samples[0].period, 10.0);
    EXPECT_EQ(points[0].samples[0].rhoa_xy, 30.0);
    EXPECT_TRUE(std::isnan(points[0].samples[0].rhoa_yx)) << "an empty field: a singular transfer function";
    EXPECT_EQ(points[0].samples[1].phase_yx, -135.0);
    EXPECT_EQ(points[1].samples[1].period, 1000.0);
    EXPECT_EQ(points[1].samples[1].phase_xy, 46.0);

    // An empty selection returns every point. A list holding any unknown name throws ExportError
    // even when the other names match.
    EXPECT_EQ(select_points(points, {"Far"}).front().name, "Far");
    EXPECT_EQ(select_points(points, {}).size(), 2u);
    EXPECT_THROW(select_points(points, {"Far", "Nowhere"}), ExportError);
}

TEST(SoundingTable, ReportsTheLineOfAFault) {
    const std::string head = kTableHead;
    // Line numbers count the header and comment lines. The faults covered are a header without a
    // needed column, a non-numeric field, a period of zero, a row too short to reach period_s, an
    // unclosed quote, and a header with no data rows.
    const std::pair<std::string, std::string> cases[] = {
        {"point,period_s,rhoa_xy,phase_xy,rhoa_yx\n", "t.csv: line 1: the header names no column phase_yx"},
        {head + table_row("A", 10, "20,45,x,-135"), "t.csv: line 3: no number in column rhoa_yx"},
        {head + table_row("A", 0, "20,45,21,-135"), "t.csv: line 3: the period is not positive"},
        {head + "A,3,4\n", "t.csv: line 3: no number in column period_s"},
        {head + "\"A,3,4\n", "t.csv: line 3: a quoted field is not closed"},
        {head, "t.csv: the table holds no responses"},
    };
    for (const auto& [text, message] : cases) {
        std::istringstream in(text);
        try {
            read_sounding_table(in, "t.csv");
            ADD_FAILURE() << "no error for " << text;
        } catch (const ExportError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(CurvesPicture, PlotsResistivityLogLogAbovePhaseWithOneColourPerPoint) {
    // Each sample is {period, ρa xy, phase xy, ρa yx, phase yx}.
    const std::vector<SoundingPoint> points{{"A", {{10, 20, 45, 21, -135}, {100, 30, 50, 31, -130}}},
                                            {"B", {{10, 100, 44, 101, 46}}}};
    const PictureText text = curves_picture(points, "Block model", kNames, kSize);
    const std::vector<DataSet> sets = data_sets(text.data);
    ASSERT_EQ(sets.size(), 2u);
    // The data file holds one set per point, with yx phases moved by 180°: A's -130 becomes 50 and
    // B's 46 becomes -134.
    EXPECT_EQ(sets[0][1], (Row{100, 30, 50, 31, 50}));  // yx phases moved by 180 degrees
    EXPECT_EQ(sets[1][0], (Row{10, 100, 44, 101, -134}));
    EXPECT_NE(text.script.find("title 'Block model'."), std::string::npos);

    // The phase ylabel splits the script into the upper ρa panel and the lower phase panel.
    const std::size_t phase = text.script.find("set ylabel 'phase (°)'");
    ASSERT_NE(phase, std::string::npos);
    const std::string upper = text.script.substr(0, phase);
    const std::string lower = text.script.substr(phase);
    EXPECT_TRUE(has_line(upper, "set logscale x"));
    EXPECT_TRUE(has_line(upper, "set logscale y"));
    EXPECT_TRUE(has_line(lower, "unset logscale y") || has_line(upper, "unset logscale y"));
    // The phase range must contain every plotted phase: B's -134° gives a lower end of -135. The
    // later first-quadrant case, whose phases are 45, 0, 50 and NaN, gives [0:90].
    EXPECT_TRUE(has_line(lower, "set yrange [-135:90]")) << "B's yx phase lies at -134 degrees";
    // xy curves are solid with point type 7 and yx curves dashed with point type 4. Each point's
    // title appears in the upper panel, and a black keyentry stands for the yx style.
    for (const char* curve : {"index 0 using 1:2 with linespoints pt 7 ps 1.2 lw 2 lc rgb '#", "' title 'A', \\",
                              "index 0 using 1:4 with linespoints pt 4 ps 1.2 lw 2 dt 2 lc rgb '#", "' title 'B', \\",
                              "keyentry with linespoints pt 4 lw 2 dt 2 lc rgb 'black' title 'yx"}) {
        EXPECT_NE(upper.find(curve), std::string::npos) << curve;
    }
    EXPECT_NE(lower.find("index 1 using 1:5 with linespoints pt 4"), std::string::npos);

    const std::vector<SoundingPoint> first_quadrant{{"A", {{10, 20, 45, 21, -130}, {100, 30, 0, 31, std::nan("")}}}};
    EXPECT_TRUE(has_line(curves_picture(first_quadrant, "t", kNames, kSize).script, "set yrange [0:90]"));
}

TEST(CurvesPicture, FiftyPointsHaveFiftyColoursAndTheKeyNamesEachOnce) {
    std::vector<SoundingPoint> points;
    for (int k = 0; k < 50; ++k) points.push_back({"P" + std::to_string(k), {{10, 20, 45, 21, -135}}});
    const std::string script = curves_picture(points, "m", kNames, kSize).script;
    std::set<std::string> colours;
    for (std::size_t at = script.find("lc rgb '#"); at != std::string::npos; at = script.find("lc rgb '#", at + 1)) {
        // Offset 8 skips "lc rgb '", so the 7 characters are '#' and six hex digits.
        colours.insert(script.substr(at + 8, 7));
    }
    EXPECT_EQ(colours.size(), 50u);
    const std::string upper = script.substr(0, script.find("set ylabel 'phase"));
    for (int k = 0; k < 50; ++k) {
        const std::string title = "title 'P" + std::to_string(k) + "'";
        EXPECT_NE(upper.find(title), std::string::npos) << title;
        // find equal to rfind means the title occurs exactly once in the upper panel.
        EXPECT_EQ(upper.find(title), upper.rfind(title)) << title;
    }
    EXPECT_NE(script.find("set key below horizontal maxcols 7 font ',8'"), std::string::npos);
}

TEST(SoundingTable, ModelTitleFromItsCommentLine) {
    // The "# model:" comment before the header gives the title, with its trailing space trimmed.
    // The one after the header line is not used, and a table without one yields "".
    std::istringstream with("# time factor exp(+i omega t)\n# model: Block, 200 S \npoint,period_s\n# model: no\n");
    EXPECT_EQ(table_model_title(with), "Block, 200 S");
    std::istringstream without("# time factor\npoint,period_s\n");
    EXPECT_EQ(table_model_title(without), "");
}

}  // namespace
}  // namespace sheet::exporter
