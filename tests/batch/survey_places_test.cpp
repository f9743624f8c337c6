// The places of a sweep's stations for other MT software: the demonstration sweep's EDI files
// read with an independent reader place every station where the model has it (against
// Vincenty's geodesic), carry their dates and variances; without an origin the stations keep
// their relative places; stations given as a table give the responses of the same cells given
// as points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "batch/edi_file.hpp"
#include "batch/station_list.hpp"
#include "batch_fixture.hpp"
#include "edi_reader.hpp"
#include "geodesic_reference.hpp"

namespace sheet::batch::testing {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kCell = 5000.0;  // block32.dat: 32 x 32 cells of 5 km
constexpr int kCells = 32;
// The keyboard answers of the sweep, in order: grid size, then the model, period and point decks
// and the response table's name.
const std::string kSweepAnswers = "32 32\nblock32.dat\nsweep_periods.dat\nsweep_points.dat\nsweep_response.dat\n";

// A folder holding the demonstration sweep's decks.
void copy_examples(const TempFolder& folder) {
    // Copies the three decks from the suite's examples folder; a test that changes a deck
    // overwrites the copy afterwards.
    for (const char* name : {"block32.dat", "sweep_periods.dat", "sweep_points.dat"}) {
        write_file(folder / name, read_file(fs::path(SUITE_SOURCE_DIR) / "examples" / name));
    }
}

// The rows of a CSV table (comment line and header left out) split at commas outside quotes.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = split_lines(text);
    // header starts true, so std::exchange returns true and clears it on the first line that is
    // neither empty nor a comment. That line alone is skipped.
    bool header = true;
    for (const std::string& line : lines) {
        if (line.empty() || line.starts_with("#")) continue;
        if (std::exchange(header, false)) continue;
        std::vector<std::string> fields(1);
        bool quoted = false;
        // A quote only toggles quoted and is dropped; a comma inside quotes stays in the field,
        // while one outside starts a new field.
        for (char c : line) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        rows.push_back(fields);
    }
    return rows;
}

// The model's plane point of cell (i, j): its centre in metres from the grid's centre.
PlanePoint cell_centre(int i, int j) {
    // Cell i spans (i - 1) × 5000 to i × 5000 m from the grid's corner, and the centre lies 80000
    // m from that corner. So cell (17, 17) gives (2500, 2500) and cell (4, 4) gives (-62500,
    // -62500).
    return {(i - 0.5) * kCell - 0.5 * kCells * kCell, (j - 0.5) * kCell - 0.5 * kCells * kCell};
}

GeoPosition edi_place(const std::vector<EdiSection>& edi) {
    const EdiSection& head = section(edi, "HEAD");
    // The station's place as the file's HEAD gives it, with LAT and LONG read by edi_degrees.
    return {edi_degrees(entry(head, "LAT")), edi_degrees(entry(head, "LONG"))};
}

// One sweep run: its folder, the rows of table.csv, and each EDI file both parsed and as text,
// keyed by file name.
struct SweepRun {
    TempFolder folder;
    std::vector<std::vector<std::string>> table;
    std::map<std::string, std::vector<EdiSection>> edi;  // by file name
    std::map<std::string, std::string> edi_text;
};

void run_sweep(SweepRun& run, const std::vector<std::string>& options) {
    copy_examples(run.folder);
    // Every run asks for EDI files in edi and the table table.csv, followed by the test's own
    // options.
    std::vector<std::string> args{"--edi", "edi", "--table", "table.csv"};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome outcome = run_program_in(run.folder.path(), kSweepAnswers, args);
    // A failing ASSERT returns from run_sweep at once, leaving the run's table and EDI maps empty.
    ASSERT_EQ(outcome.status, 0) << outcome.screen;
    run.table = csv_rows(read_file(run.folder / "table.csv"));
    // Every file in edi is read, so the map's size counts the stations written.
    for (const auto& file : fs::directory_iterator(run.folder / "edi")) {
        const std::string name = file.path().filename().string();
        run.edi_text[name] = read_file(file.path());
        run.edi[name] = read_edi(run.edi_text[name]);
    }
}

TEST(SurveyPlaces, DemonstrationSweepEdiFilesPlaceEveryStationOnTheEarth) {
    const SurveyOrigin origin{{-33.5, 18.25}, 30.0};
    SweepRun run;
    run_sweep(run, {"--origin", "-33.5,18.25,30", "--error-floor", "0.1"});
    // One file for each of the demonstration deck's three points.
    ASSERT_EQ(run.edi.size(), 3U);
    for (const auto& [name, edi] : run.edi) {
        SCOPED_TRACE(name);
        // The cell of the station as the table names it; its place as the model has it.
        const auto cell_of = [&](const std::string& point) {
            for (const auto& r : run.table) {
                std::string stem = r[0];
                for (char& c : stem) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                if (stem + ".edi" == point) return std::pair{std::stoi(r[1]), std::stoi(r[2])};
            }
            ADD_FAILURE() << "no row of " << point;
            return std::pair{0, 0};
        };
        const auto [i, j] = cell_of(name);
        const PlanePoint at = cell_centre(i, j);
        const GeoPosition expected =
            vincenty_direct(origin.centre, origin.azimuth + std::atan2(at.y, at.x) / kRad, std::hypot(at.x, at.y));
        const GeoPosition found = edi_place(edi);
        EXPECT_LT(metres_apart(found, expected), 1.0) << found.latitude << " " << found.longitude;
        const EdiSection& meas = section(edi, "=DEFINEMEAS");
        // The measurement reference repeats the HEAD place exactly.
        EXPECT_EQ(edi_degrees(entry(meas, "REFLAT")), found.latitude);
        EXPECT_EQ(edi_degrees(entry(meas, "REFLONG")), found.longitude);
        // Sensors at the station, along the grid's axes, and the data in that frame.
        for (const EdiSection& s : edi) {
            if (s.keyword == "HMEAS") {
                EXPECT_EQ(std::stod(s.options.at("X")), 0.0);
                EXPECT_EQ(std::stod(s.options.at("Y")), 0.0);
            }
        }
        EXPECT_EQ(std::stod(section(edi, "HMEAS").options.at("AZM")), 30.0);
        for (double rotation : section(edi, "ZROT").values) EXPECT_EQ(rotation, 30.0);
        for (double rotation : section(edi, "TROT").values) EXPECT_EQ(rotation, 30.0);
        // Dates, and variances from the error floor of 0.1.
        const EdiSection& head = section(edi, "HEAD");
        // Both dates are today's; today() itself must read as a 20xx year-month-day, and the
        // program date need only have that shape.
        EXPECT_EQ(entry(head, "FILEDATE"), today());
        EXPECT_EQ(entry(head, "ACQDATE"), today());
        EXPECT_TRUE(std::regex_match(today(), std::regex(R"(20\d\d-[01]\d-[0-3]\d)"))) << today();
        EXPECT_TRUE(std::regex_match(entry(head, "PROGDATE"), std::regex(R"(\d{4}-\d\d-\d\d)")))
            << entry(head, "PROGDATE");
        // Per frequency k, every impedance variance is the floor squared times |Zxy| |Zyx|,
        // checked to a relative 1e-5. With floor 0.1, |Zxy| = 2 and |Zyx| = 3 give 0.01 × 6 =
        // 0.06; tipper variances are the floor squared, 0.01.
        const std::vector<double>& zxy_r = section(edi, "ZXYR").values;
        for (std::size_t k = 0; k < zxy_r.size(); ++k) {
            const double zxy = std::hypot(zxy_r[k], section(edi, "ZXYI").values[k]);
            const double zyx = std::hypot(section(edi, "ZYXR").values[k], section(edi, "ZYXI").values[k]);
            for (const char* var : {"ZXX.VAR", "ZXY.VAR", "ZYX.VAR", "ZYY.VAR"}) {
                EXPECT_NEAR(section(edi, var).values.at(k), 0.01 * zxy * zyx, 1e-5 * zxy * zyx) << var;
            }
            for (const char* var : {"TXVAR.EXP", "TYVAR.EXP"}) EXPECT_NEAR(section(edi, var).values.at(k), 0.01, 1e-9);
        }
        // The file states in words where its variances come from.
        EXPECT_NE(
            run.edi_text.at(name).find("ERRORS: modelled data; the variances (.VAR) come from an error floor of 0.1"),
            std::string::npos);
    }
}

TEST(SurveyPlaces, WithoutAnOriginTheStationsKeepTheirRelativePlacesAndSaySo) {
    SweepRun run;
    // Only --edi and --table are given, so there is no origin.
    run_sweep(run, {});
    std::vector<std::pair<GeoPosition, PlanePoint>> places;
    // Each row names its station's file and cell, and every file must state the grid centre it
    // assumed.
    for (const auto& r : run.table) {
        std::string stem = r[0];
        for (char& c : stem) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        const auto& edi = run.edi.at(stem + ".edi");
        places.emplace_back(edi_place(edi), cell_centre(std::stoi(r[1]), std::stoi(r[2])));
        EXPECT_NE(run.edi_text.at(stem + ".edi").find("NO ORIGIN GIVEN: the grid centre is put at 0N 0E"),
                  std::string::npos);
    }
    // For every pair, the same station twice included, the ellipsoid distance must equal the plane
    // distance within 1 m plus 1e-4 of it, which allows 2 m for stations 10 km apart.
    for (const auto& [a_geo, a_plane] : places) {
        for (const auto& [b_geo, b_plane] : places) {
            const double model = std::hypot(a_plane.x - b_plane.x, a_plane.y - b_plane.y);
            EXPECT_NEAR(metres_apart(a_geo, b_geo), model, 1.0 + 1e-4 * model);
        }
        // North is grid x: a station further along x lies further north.
        const GeoPosition centre =
            vincenty_direct({0.0, 0.0}, std::atan2(a_plane.y, a_plane.x) / kRad, std::hypot(a_plane.x, a_plane.y));
        // Without an origin no azimuth is added, so the place follows from 0N 0E along the cell
        // centre's angle alone.
        EXPECT_LT(metres_apart(a_geo, centre), 1.0);
    }
    // The table names the assumed origin too.
    EXPECT_NE(read_file(run.folder / "table.csv").find("grid centre put at 0N 0E"), std::string::npos);
}

// The table's numbers of every row, left of the positions' columns, by point name and period.
std::map<std::string, std::string> responses_by_row(const std::vector<std::vector<std::string>>& table) {
    std::map<std::string, std::string> rows;
    for (const auto& r : table) {
        std::string values;
        // The value joins cell i and j with columns 5 up to the third from last, so columns 3 and
        // 4 and the last two are not compared.
        for (std::size_t c = 5; c + 2 < r.size(); ++c) values += r[c] + ",";
        rows[r[0] + "@" + r[5]] = r[1] + "," + r[2] + "," + values;
    }
    return rows;
}

TEST(SurveyPlaces, StationsFromATableGiveTheResponsesOfTheSameCellsGivenAsPoints) {
    SweepRun points;
    run_sweep(points, {});
    // The point deck's cells (17, 17), (20, 17), (4, 4) as stations: in metres from the grid's
    // centre, a little off the cell centres, and in degrees about an origin.
    SweepRun metres;
    // Each station lies 100 m off its cell's centre but inside the cell; Inside block at (2600,
    // 2400) sits in cell (17, 17), which spans 0 to 5000 m on both axes. The names equal the point
    // deck's, because rows are matched by name.
    write_file(metres.folder / "stations.csv",
               "# the cells of sweep_points.dat\nname,x,y\n\"Inside block\",2600,2400\nBlock edge,17600,2500\n"
               "Far field,-62400,-62600\n");
    run_sweep(metres, {"--stations", "stations.csv"});
    // Stations take their cell's numbers, so the compared columns must equal those of the run with
    // points.
    EXPECT_EQ(responses_by_row(metres.table), responses_by_row(points.table));

    const SurveyOrigin origin{{47.0, 8.0}, -20.0};
    std::ostringstream degrees;
    // Twelve digits keep the degrees close enough that each station falls back into its own cell.
    degrees.precision(12);
    degrees << "name,lat,lon\n";
    for (const auto& [name, i, j] : std::vector<std::tuple<std::string, int, int>>{
             {"Inside block", 17, 17}, {"Block edge", 20, 17}, {"Far field", 4, 4}}) {
        const GeoPosition p = position_of(origin, cell_centre(i, j));
        degrees << name << "," << p.latitude << "," << p.longitude << "\n";
    }
    SweepRun geo;
    write_file(geo.folder / "stations.csv", degrees.str());
    // The origin on the command line is the one the degrees were made with.
    run_sweep(geo, {"--stations", "stations.csv", "--origin", "47,8,-20"});
    EXPECT_EQ(responses_by_row(geo.table), responses_by_row(points.table));
    // Every file says its responses are cell averages.
    for (const auto& [name, text] : geo.edi_text) {
        EXPECT_NE(text.find("the responses are those of that cell (cell averages), not interpolated"),
                  std::string::npos);
    }
}

TEST(SurveyPlaces, StationTablesThatCannotBeUsedEndTheSweepBeforeItsFirstPeriod) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"name,x,y\nOutside,80001,0\n", "--stations stations.csv: station Outside lies outside the grid"},
        {"name,lat,lon\nA,1,2\n", "line 1: stations in degrees need the survey's origin"},
        {"x,y\n", "line 1: the first line must be the header"},
        {"name,x,y\nA,1\n", "line 2: a station is name and two numbers, not 2 fields"},
        {"name,x,y\n", "the table holds no station"},
    };
    for (const auto& [table, message] : cases) {
        SCOPED_TRACE(table);
        TempFolder folder;
        copy_examples(folder);
        write_file(folder / "stations.csv", table);
        const Outcome outcome =
            run_program_in(folder.path(), kSweepAnswers, {"--stations", "stations.csv", "--edi", "edi"});
        EXPECT_NE(outcome.status, 0);
        const std::vector<std::string> lines = split_lines(outcome.screen);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(message), std::string::npos) << lines.back();
        // No output of the first period may exist, so each table is refused before any period
        // runs.
        EXPECT_FALSE(fs::exists(folder / "PR_1X.PRN"));
    }
}

TEST(SurveyPlaces, OnePeriodSweepWithEdiFilesSaysSomeReadersNeedTwoFrequencies) {
    // With one period, the note about two frequencies must appear exactly when EDI files are asked
    // for.
    for (const bool edi : {true, false}) {
        TempFolder folder;
        copy_examples(folder);
        write_file(folder / "sweep_periods.dat", "1\n100.\n");
        const Outcome outcome = run_program_in(
            folder.path(), kSweepAnswers, edi ? std::vector<std::string>{"--edi", "edi"} : std::vector<std::string>{});
        ASSERT_EQ(outcome.status, 0) << outcome.screen;
        EXPECT_EQ(outcome.screen.find("some EDI readers need two or more") != std::string::npos, edi) << outcome.screen;
    }
}

struct StationLine {
    std::string table;
    std::string message;  // empty: read
};

TEST(StationList, ReadsNamesAndPlacesAndRefusesWhatIsNoStation) {
    // The first two tables must read. A quoted name keeps its comma, blanks around unquoted fields
    // go, and a comment line and an empty line are skipped. A doubled quote inside quotes becomes
    // one quote, and the header may be upper case.
    const std::vector<StationLine> cases{
        {"name,x,y\n\"A, north\",1.5,-2\n  B , 3 , 4 \n# note\n\n\"C \"\"q\"\"\",0,0\n", ""},
        {"NAME,X,Y\nA,1,2\n", ""},
        {"name,x,y\nA,1,2,3\n", "line 2: a station is name and two numbers, not 4 fields"},
        {"name,x,y\n,1,2\n", "line 2: a station needs a name"},
        {"name,x,y\nA,1e999,2\n", "line 2: x '1e999' is no number"},
        {"name,x,y\nA,nan,2\n", "line 2: x 'nan' is no number"},
        {"name,x,y\n\"A,1,2\n", "line 2: a quote is not closed"},
        {"name,x,y\n\"A\"b,1,2\n", "line 2: text after a quoted name"},
        {"name,x,y\n" + std::string(65, 'n') + ",1,2\n", "line 2: a station name has at most 64 characters"},
        {"", "the table holds no station"},
    };
    for (const StationLine& c : cases) {
        SCOPED_TRACE(c.table);
        std::istringstream in(c.table);
        if (c.message.empty()) {
            EXPECT_NO_THROW(read_station_list(in, std::nullopt));
            continue;
        }
        try {
            read_station_list(in, std::nullopt);
            ADD_FAILURE() << "read";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The first table again: three stations, with names trimmed and quotes resolved.
    std::istringstream in(cases[0].table);
    const std::vector<Station> s = read_station_list(in, std::nullopt);
    ASSERT_EQ(s.size(), 3U);
    EXPECT_EQ(s[0].name, "A, north");
    EXPECT_EQ(s[0].at.x, 1.5);
    EXPECT_EQ(s[0].at.y, -2.0);
    EXPECT_EQ(s[1].name, "B");
    EXPECT_EQ(s[2].name, "C \"q\"");
}

TEST(StationList, CellOfAStationOnEdgesAndOffTheGrid) {
    const StationGrid grid{4, 2, 100.0, 50.0};  // x from -200 to 200, y from -50 to 50
    // A point on an inner edge goes to the higher cell, so (-100, 0) lands in (2, 2). The grid's
    // upper edges (200, 50) still belong to the last cell, (4, 2), and the lower corner is cell
    // (1, 1).
    const std::vector<std::tuple<double, double, int, int>> cells{
        {-200.0, -50.0, 1, 1}, {-100.0, 0.0, 2, 2}, {-100.1, -0.1, 1, 1}, {199.9, 49.9, 4, 2}, {200.0, 50.0, 4, 2}};
    for (const auto& [x, y, i, j] : cells) {
        EXPECT_EQ(station_cell(Station{"s", {x, y}}, grid), std::pair(i, j)) << x << " " << y;
    }
    // A tenth of a metre past an edge, or a coordinate far out of range, is refused.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{-200.1, 0.0}, {0.0, 50.1}, {1e300, 0.0}}) {
        EXPECT_THROW(station_cell(Station{"s", {x, y}}, grid), std::invalid_argument) << x << " " << y;
    }
}

}  // namespace
}  // namespace sheet::batch::testing
