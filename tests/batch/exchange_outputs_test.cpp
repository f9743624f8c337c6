// The outputs of sweeps for other MT software: EDI files (--edi) and the full-precision CSV table
// (--table). A sweep of the real engine over a uniform half-space is checked against its closed
// form in both files, the EDI file through an independent reader; the writers' handling of
// singular values and of single periods is checked on results built here; outputs that cannot
// be written end the sweep before its first period.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/edi_file.hpp"
#include "batch/response_csv.hpp"
#include "batch_fixture.hpp"
#include "common/version.hpp"
#include "edi_reader.hpp"

namespace sheet::batch::testing {
namespace {

using Cd = std::complex<double>;

// 0.01 S/m is 100 ohm m, the resistivity in the deck's title and the apparent resistivity that
// every test below expects.
constexpr double kSigma = 0.01;    // S/m, the half-space
constexpr double kSheet = 1.0e-6;  // S, the uniform sheet on top of it
constexpr double kMu0 = 4.0e-7 * std::numbers::pi;

// A uniform sheet of kSheet siemens on a half-space of kSigma S/m.
std::string half_space_deck() {
    // One cell (ILN = JLN = 1) whose value 1.E-6 matches kSheet, over a medium whose given
    // conductivities below the surface are all kSigma.
    return "Uniform half-space of 100 ohm m\n"
           "&GEN_DESCRIPTION\n"
           "  ILN=1, JLN=1, DX=5000., DY=5000., NPOINT=0\n"
           "&END\n"
           "&EMBED_STRUCTURE\n"
           "  NLAYER=1, DZ=0., 1000., SIGMA=0., 0.01, 0.01\n"
           "&END\n"
           "&INHOM_COND_LAYER\n"
           "  IND_IN=1, DZ0=0., SMLT=1., SNRM=1.E-6, SMIN=0., SMAX=1.\n"
           "&END\n"
           "   1.E-6\n";
}

// The impedance Ex/Hy above the sheet in the e^(−iωt) convention: the half-space's
// Z = √(−iωμ0/σ) in parallel with the sheet, Z/(1 + S·Z).
Cd half_space_impedance(double T) {
    // For T = 10 s, omega·mu0/sigma ≈ 7.90e-5, so |Z| ≈ 8.89e-3 ohm and |Z|²/(omega·mu0) ≈ 100 ohm
    // m. The sheet term 1e-6·Z barely changes this. The square root of -i times a positive number
    // has phase -45°.
    const double omega = 2.0 * std::numbers::pi / T;
    const Cd Z = std::sqrt(Cd(0.0, -omega * kMu0 / kSigma));
    return Z / (1.0 + kSheet * Z);
}

// std::arg lies in (-180°, 180°], which is why Zyx appears as -135° and not 225°.
double degrees(Cd z) { return std::arg(z) * 180.0 / std::numbers::pi; }

// One CSV row as fields; a quoted field keeps its inner text.
std::vector<std::string> csv_fields(const std::string& row) {
    // Starts with one empty field, so an empty row gives one empty field and a trailing comma adds
    // one. A doubled quote inside quotes stands for one quote: `"A, ""north""",1` gives `A,
    // "north"` and `1`.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t k = 0; k < row.size(); ++k) {
        const char c = row[k];
        if (c == '"') {
            if (quoted && k + 1 < row.size() && row[k + 1] == '"') {
                fields.back() += '"';
                ++k;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

struct CsvTable {
    std::string comment;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    // Finds the column by its header name. A missing column records a failure and gives 0; an
    // empty cell makes std::stod throw, so callers check for empty cells first.
    double number(std::size_t row, const std::string& column) const {
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (header[c] == column) return std::stod(rows[row].at(c));
        }
        ADD_FAILURE() << "no column " << column;
        return 0.0;
    }
    Cd complex(std::size_t row, const std::string& name) const {
        return {number(row, name + "_re"), number(row, name + "_im")};
    }
};

CsvTable read_csv(const std::string& text) {
    const std::vector<std::string> lines = split_lines(text);
    CsvTable t;
    t.comment = lines.at(0);
    std::size_t k = 1;
    while (k < lines.size() && lines[k].starts_with("#")) ++k;
    t.header = csv_fields(lines.at(k));
    for (++k; k < lines.size(); ++k) {
        if (!lines[k].empty()) t.rows.push_back(csv_fields(lines[k]));
    }
    return t;
}

// The tolerance scales with |reference|, so 1e-6 means one part in a million.
void expect_relative(double value, double reference, double tolerance, const std::string& what) {
    EXPECT_NEAR(value, reference, tolerance * std::abs(reference)) << what;
}

// The tolerance is an absolute bound on |value - reference|.
void expect_complex(Cd value, Cd reference, double tolerance, const std::string& what) {
    EXPECT_LE(std::abs(value - reference), tolerance) << what << ": " << value << " against " << reference;
}

// The exact order of all 31 section keywords, with three HMEAS and two EMEAS sections.
const std::vector<std::string> kSectionOrder{
    "HEAD",    "INFO",    "=DEFINEMEAS", "HMEAS",   "HMEAS",   "HMEAS",     "EMEAS",   "EMEAS",
    "=MTSECT", "FREQ",    "ZROT",        "ZXXR",    "ZXXI",    "ZXX.VAR",   "ZXYR",    "ZXYI",
    "ZXY.VAR", "ZYXR",    "ZYXI",        "ZYX.VAR", "ZYYR",    "ZYYI",      "ZYY.VAR", "TROT",
    "TXR.EXP", "TXI.EXP", "TXVAR.EXP",   "TYR.EXP", "TYI.EXP", "TYVAR.EXP", "END"};

// Index c pairs the CSV column stem with its EDI keyword stem in the next list.
const std::vector<std::string> kImpedances{"Zxx", "Zxy", "Zyx", "Zyy"};
const std::vector<std::string> kEdiImpedances{"ZXX", "ZXY", "ZYX", "ZYY"};

// The EDI file of one point: its layout, and its values against the CSV rows of the point
// (`rows`, in sweep order, periods `periods`).
void expect_edi_of_point(const std::string& text, const CsvTable& csv, const std::vector<std::size_t>& rows,
                         const std::string& name) {
    // The header entries, the units and time convention named in >INFO, the position of the first
    // HMEAS, and every counted section's length n are checked. Then each frequency's impedances
    // and tippers are compared with the CSV row of the same period. The impedances are scaled to
    // field units and the tippers are not.
    const std::vector<EdiSection> edi = read_edi(text);
    std::vector<std::string> keywords;
    for (const EdiSection& s : edi) keywords.push_back(s.keyword);
    EXPECT_EQ(keywords, kSectionOrder);

    const EdiSection& head = section(edi, "HEAD");
    EXPECT_EQ(entry(head, "DATAID"), name);
    EXPECT_EQ(entry(head, "STDVERS"), "SEG 1.0");
    EXPECT_EQ(entry(head, "PROGVERS"), std::string(kSuiteVersion));
    EXPECT_EQ(entry(head, "EMPTY"), "1.0E32");
    // The text between the >INFO and >=DEFINEMEAS markers, which is free text rather than
    // KEY=VALUE lines.
    const std::string info = text.substr(text.find(">INFO"), text.find(">=DEFINEMEAS") - text.find(">INFO"));
    EXPECT_NE(info.find("(mV/km)/nT"), std::string::npos) << info;
    EXPECT_NE(info.find("exp(+i*omega*t)"), std::string::npos) << info;
    EXPECT_EQ(std::stod(section(edi, "HMEAS").options.at("X")), 0.0);
    EXPECT_EQ(std::stod(section(edi, "HMEAS").options.at("Y")), 0.0);

    const std::size_t n = rows.size();
    EXPECT_EQ(entry(section(edi, "=MTSECT"), "NFREQ"), std::to_string(n));
    for (const EdiSection& s : edi) {
        if (s.count) {
            EXPECT_EQ(*s.count, n) << s.keyword;
            EXPECT_EQ(s.values.size(), n) << s.keyword;
        }
    }
    // Frequencies in descending order: the CSV rows by ascending period.
    std::vector<std::size_t> by_period = rows;
    // Sorting by rising period gives falling frequency. For periods 10, 0.1 and 100 in rows {0, 1,
    // 2}, by_period is {1, 0, 2}, and FREQ must read 10, 0.1, 0.01.
    std::sort(by_period.begin(), by_period.end(),
              [&](std::size_t a, std::size_t b) { return csv.number(a, "period_s") < csv.number(b, "period_s"); });
    const std::vector<double>& f = section(edi, "FREQ").values;
    for (std::size_t k = 0; k < n; ++k) {
        // A FREQ section of the wrong length was already reported above; stopping here keeps f[k]
        // in range.
        if (f.size() != n) break;
        const std::size_t row = by_period[k];
        const double T = csv.number(row, "period_s");
        expect_relative(f[k], 1.0 / T, 1e-6, "frequency");
        // About 795.77.
        const double unit = 1.0e4 / (4.0 * std::numbers::pi);  // (mV/km)/nT per ohm
        for (std::size_t c = 0; c < 4; ++c) {
            const Cd z_edi(section(edi, kEdiImpedances[c] + "R").values.at(k),
                           section(edi, kEdiImpedances[c] + "I").values.at(k));
            const Cd z_csv = csv.complex(row, kImpedances[c]);
            // The tolerance follows |Zxy|, so the small diagonal elements are held to the scale of
            // the main element instead of their own.
            expect_complex(z_edi, z_csv * unit, 2e-6 * std::abs(csv.complex(row, "Zxy")) * unit, kEdiImpedances[c]);
        }
        for (const auto& [edi_name, csv_name] : {std::pair{"TX", "Tzx"}, std::pair{"TY", "Tzy"}}) {
            const Cd t_edi(section(edi, std::string(edi_name) + "R.EXP").values.at(k),
                           section(edi, std::string(edi_name) + "I.EXP").values.at(k));
            expect_complex(t_edi, csv.complex(row, csv_name), 1e-6, edi_name);
        }
        // What an MT reader makes of the file: ρa = 0.2·T·|Z|² in field units, phases in the
        // first and third quadrants.
        const Cd zxy(section(edi, "ZXYR").values.at(k), section(edi, "ZXYI").values.at(k));
        const Cd zyx(section(edi, "ZYXR").values.at(k), section(edi, "ZYXI").values.at(k));
        // 0.2·T·|Z|² with Z in field units equals |Z|²/(omega·mu0) with Z in ohm, since
        // 0.2·795.77² ≈ 1/(2π·mu0) ≈ 126651.
        expect_relative(0.2 * T * std::norm(zxy), 1.0 / kSigma, 3e-6, "EDI rho xy");
        expect_relative(0.2 * T * std::norm(zyx), 1.0 / kSigma, 3e-6, "EDI rho yx");
        // In exp(+i omega t), Zxy lies at +45° and Zyx, its negative, at -135°.
        EXPECT_NEAR(degrees(zxy), 45.0, 1e-4);
        EXPECT_NEAR(degrees(zyx), -135.0, 1e-4);
    }
}

// The real program sweeps three periods over the half-space deck with two points, writing both an
// EDI folder and a CSV table.
TEST(ExchangeOutputs, HalfSpaceSweepGivesItsResistivityAndPhasesInEdiFilesAndTable) {
    TempFolder folder;
    write_file(folder / "model.dat", half_space_deck());
    write_file(folder / "periods.dat", "3\n10. 0.1 100.\n");
    write_file(folder / "points.dat", point_deck(1));
    const Outcome outcome = run_program_in(folder.path(), "16 32\nmodel\nperiods\npoints\nresponse\n",
                                           {"--edi", "edi", "--table", "table.csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.screen;

    const CsvTable csv = read_csv(read_file(folder / "table.csv"));
    EXPECT_TRUE(csv.comment.starts_with("# time factor exp(+i omega t)")) << csv.comment;
    EXPECT_NE(read_file(folder / "table.csv").find("\n# model: Uniform half-space of 100 ohm m\n"), std::string::npos);
    // Two points times three periods, listed point by point: rows 0 to 2 are "Near block".
    ASSERT_EQ(csv.rows.size(), 6U);
    const std::vector<double> sweep_periods{10.0, 0.1, 100.0};
    for (std::size_t r = 0; r < csv.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const double T = csv.number(r, "period_s");
        // The periods are compared exactly, in the order the period file lists them.
        EXPECT_EQ(T, sweep_periods[r % 3]);
        EXPECT_EQ(csv.rows[r][0], r < 3 ? "Near block" : "Far field");
        // The closed form uses e^(-iωt); its conjugate is the table's exp(+i omega t) value.
        const Cd Z = std::conj(half_space_impedance(T));
        expect_complex(csv.complex(r, "Zxy"), Z, 1e-6 * std::abs(Z), "Zxy");
        // Over a layered model Zyx is -Zxy, while Zxx, Zyy and both tippers vanish.
        expect_complex(csv.complex(r, "Zyx"), -Z, 1e-6 * std::abs(Z), "Zyx");
        for (const char* zero : {"Zxx", "Zyy"}) expect_complex(csv.complex(r, zero), 0.0, 1e-6 * std::abs(Z), zero);
        for (const char* zero : {"Tzx", "Tzy"}) expect_complex(csv.complex(r, zero), 0.0, 1e-6, zero);
        for (const char* rho : {"rhoa_xy", "rhoa_yx"}) expect_relative(csv.number(r, rho), 1.0 / kSigma, 1e-6, rho);
        EXPECT_NEAR(csv.number(r, "phase_xy"), 45.0, 1e-5);
        EXPECT_NEAR(csv.number(r, "phase_yx"), -135.0, 1e-5);
    }
    // The point names become file stems with blanks replaced by '_'.
    expect_edi_of_point(read_file(folder / "edi/Near_block.edi"), csv, {0, 1, 2}, "Near_block");
    expect_edi_of_point(read_file(folder / "edi/Far_field.edi"), csv, {3, 4, 5}, "Far_field");
}

// Results built here: point "A" with an impedance of every quadrant, point "B" whose impedance is
// singular in the second period and whose tipper is singular in the first.
std::vector<PeriodResult> built_results(std::size_t periods) {
    // Period k is 2 + k seconds. Point B's impedance is flagged singular at k = 1 (3 s) and its
    // tipper at k = 0 (2 s). A holds one impedance element in each quadrant.
    std::vector<PeriodResult> results;
    for (std::size_t k = 0; k < periods; ++k) {
        PeriodResult r;
        r.period = 2.0 + static_cast<double>(k);
        r.model = {"Built", 4, 128, 100.0, 200.0};
        PointTransfer a{
            "A",  1, 2, 50.0, 300.0, {Cd(1, 2), Cd(3, -4), Cd(-5, 6), Cd(-7, -8)}, false, {Cd(0.1, 0.2), Cd(-0.3, 0.4)},
            false};
        PointTransfer b = a;
        b.name = "B";
        b.Z_singular = k == 1;
        b.T_singular = k == 0;
        r.points = {a, b};
        results.push_back(r);
    }
    return results;
}

// Titles and point names in Latin-1 or with control characters: the EDI file stays printable
// ASCII and the CSV table valid UTF-8, every row on one line.
TEST(EdiFile, DeckTextIsWrittenAsAsciiInEdiAndUtf8InCsv) {
    std::vector<PeriodResult> periods = built_results(2);
    for (PeriodResult& period : periods) {
        period.model.title = "K\xF6ln\tbasin\n>END";
        period.points[0].name = "Stn \"\xE9\"\x1B";
    }
    const std::string stem = edi_file_stems(periods.front().points).front();
    const std::string edi = edi_text(periods, 0, stem, EdiSettings{});
    // Every byte is printable ASCII or a newline, so the newline inside the title cannot start a
    // line of its own.
    for (char c : edi) EXPECT_TRUE((c >= 0x20 && c < 0x7F) || c == '\n') << int(c);
    // The tab, the newline and the non-ASCII byte each became '?', so ">END" stays inside the
    // MODEL line instead of ending the file.
    EXPECT_NE(edi.find("MODEL: K?ln?basin?>END"), std::string::npos);
    std::ostringstream csv;
    write_response_csv(csv, periods, std::nullopt);
    const std::vector<std::string> lines = split_lines(csv.str());
    // The first comment, the "# model:" line and the header, followed by two points times two
    // periods.
    EXPECT_EQ(lines.size(), 3U + 2U * 2U);
    EXPECT_EQ(lines[1], "# model: K\xC3\xB6ln?basin?>END");
    // In the CSV the Latin-1 byte becomes its two-byte UTF-8 form, the escape character becomes
    // '?', and the inner quotes are doubled inside a quoted field.
    EXPECT_NE(csv.str().find("\"Stn \"\"\xC3\xA9\"\"?\""), std::string::npos) << csv.str();
}

TEST(EdiFile, ConjugatedFieldUnitsEmptyValuesAndNotes) {
    const std::vector<PeriodResult> two = built_results(2);
    const double unit = 1.0e4 / (4.0 * std::numbers::pi);
    // Point A: every element conjugated and scaled to field units.
    const std::vector<EdiSection> a = read_edi(edi_text(two, 0, "A", EdiSettings{}));
    const std::vector<std::pair<std::string, double>> expected{
        {"ZXXR", unit},      {"ZXXI", -2 * unit}, {"ZXYR", 3 * unit},  {"ZXYI", 4 * unit},
        {"ZYXR", -5 * unit}, {"ZYXI", -6 * unit}, {"ZYYR", -7 * unit}, {"ZYYI", 8 * unit},
        {"TXR.EXP", 0.1},    {"TXI.EXP", -0.2},   {"TYR.EXP", -0.3},   {"TYI.EXP", -0.4}};
    for (const auto& [keyword, value] : expected) {
        for (double v : section(a, keyword).values) EXPECT_NEAR(v, value, 1e-6 * std::abs(value)) << keyword;
    }
    // Point B: EMPTY where singular, and a line in >INFO for each.
    const std::string b_text = edi_text(two, 1, "B", EdiSettings{});
    const std::vector<EdiSection> b = read_edi(b_text);
    // Index 1 is B's second period, where its impedance is singular, so each impedance section
    // holds EMPTY (1.0E32) there.
    for (const char* z : {"ZXXR", "ZXYI", "ZYYR"}) EXPECT_EQ(section(b, z).values.at(1), 1.0e32) << z;
    for (const char* t : {"TXR.EXP", "TYI.EXP"}) EXPECT_EQ(section(b, t).values.at(0), 1.0e32) << t;
    // The first period's impedance of B is not singular and keeps its value.
    EXPECT_NE(section(b, "ZXYR").values.at(0), 1.0e32);
    // Each note names the period in seconds: 3 s for the impedance and 2 s for the tipper.
    EXPECT_NE(b_text.find("impedance EMPTY at period 3 s"), std::string::npos) << b_text;
    EXPECT_NE(b_text.find("tipper EMPTY at period 2 s"), std::string::npos) << b_text;
    // With two periods, the note about readers that need two frequencies is absent.
    EXPECT_EQ(b_text.find("two or more"), std::string::npos);
    // One period: a valid file with a note for the readers that need two frequencies.
    const std::string one = edi_text(built_results(1), 0, "A", EdiSettings{});
    EXPECT_EQ(*section(read_edi(one), "ZXYR").count, 1U);
    EXPECT_NE(one.find("some EDI readers need two or more"), std::string::npos);
}

TEST(ResponseCsv, EveryColumnInTheMtConventionSingularValuesEmptyAndNamesQuoted) {
    // A name holding a comma and quotes must come back whole through quoting.
    std::vector<PeriodResult> two = built_results(2);
    two[0].points[0].name = "A, \"north\"";
    std::ostringstream out;
    write_response_csv(out, two, std::nullopt);
    const CsvTable csv = read_csv(out.str());
    ASSERT_EQ(csv.rows.size(), 4U);
    EXPECT_EQ(csv.rows[0][0], "A, \"north\"");
    // Every row has as many fields as the header, so the quoted comma did not split a field.
    for (const auto& row : csv.rows) EXPECT_EQ(row.size(), csv.header.size());
    // B, period 3 s: impedance and resistivities empty, tipper present; B, period 2 s: the reverse.
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(csv.header.begin(), csv.header.end(), name) - csv.header.begin());
    };
    // Rows run point by point, so rows[2] is B at 2 s and rows[3] is B at 3 s.
    EXPECT_EQ(csv.rows[3][column("Zxy_re")], "");
    EXPECT_EQ(csv.rows[3][column("rhoa_yx")], "");
    EXPECT_NE(csv.rows[3][column("Tzx_re")], "");
    EXPECT_EQ(csv.rows[2][column("Tzy_im")], "");
    EXPECT_NE(csv.rows[2][column("phase_xy")], "");
    // A, period 2 s: every column holds its own value; ρa = |Z|²/(ωμ0) and the phase of the
    // conjugate (3 + 4i, −5 − 6i), nine significant digits.
    const std::vector<std::pair<std::string, double>> expected{
        {"i", 1},
        {"j", 2},
        {"x_m", -150},
        {"y_m", -12500},
        {"period_s", 2},
        {"Zxx_re", 1},
        {"Zxx_im", -2},
        {"Zxy_re", 3},
        {"Zxy_im", 4},
        {"Zyx_re", -5},
        {"Zyx_im", -6},
        {"Zyy_re", -7},
        {"Zyy_im", 8},
        {"Tzx_re", 0.1},
        {"Tzx_im", -0.2},
        {"Tzy_re", -0.3},
        {"Tzy_im", -0.4},
        {"rhoa_xy", 25.0 / (std::numbers::pi * kMu0)},
        {"phase_xy", std::atan2(4.0, 3.0) * 180.0 / std::numbers::pi},
        {"rhoa_yx", 61.0 / (std::numbers::pi * kMu0)},
        {"phase_yx", std::atan2(-6.0, -5.0) * 180.0 / std::numbers::pi}};
    for (const auto& [name, value] : expected) EXPECT_NEAR(csv.number(0, name), value, 1e-8 * std::abs(value)) << name;
    // Nine significant digits in E format: one digit before the point and eight after.
    EXPECT_EQ(csv.rows[0][column("x_m")], "-1.50000000e+02");
    // One convention on every row: each phase is that of the impedance on its own row.
    for (std::size_t r = 0; r < csv.rows.size(); ++r) {
        if (csv.rows[r][column("Zxy_re")].empty()) continue;
        for (const char* mode : {"xy", "yx"}) {
            const Cd z = csv.complex(r, std::string("Z") + mode);
            EXPECT_NEAR(csv.number(r, std::string("phase_") + mode), degrees(z), 1e-6) << mode << " row " << r;
        }
    }
}

// The expected stems show the rules. Blanks, '/' and ':' become '_'. An empty name gives cell_i_j.
// A leading '.' becomes '_'. A clash, including one that differs only in case, gets _i_j. A clash
// that remains after that gets a further _2. Names are cut to 64 characters.
TEST(EdiFile, FileNamesAreSafeVisibleAndUniqueAsAreTheirDataIds) {
    const std::vector<PointTransfer> points{
        {"Near block", 3, 5},        {"", 7, 9},        {"a/b:c", 1, 1}, {"Near block", 4, 6}, {"Near_block", 8, 8},
        {"../evil", 2, 2},           {".hidden", 2, 3}, {"..", 2, 4},    {"NEAR BLOCK", 3, 5}, {"Near block", 3, 5},
        {std::string(80, 'w'), 1, 2}};
    const std::vector<std::string> expected{
        "Near_block", "cell_7_9", "a_b_c",          "Near_block_4_6",   "Near_block_8_8",    "_._evil",
        "_hidden",    "_.",       "NEAR_BLOCK_3_5", "Near_block_3_5_2", std::string(64, 'w')};
    EXPECT_EQ(edi_file_stems(points), expected);

    // Written: one visible file per point, each DATAID its own.
    std::vector<PeriodResult> results = built_results(2);
    for (PeriodResult& r : results) {
        r.points.clear();
        // The points carry only their names and cells, taken from the list above.
        for (const PointTransfer& p : points) r.points.push_back(PointTransfer{p.name, p.i, p.j, 50.0, 50.0});
    }
    TempFolder folder;
    fs::create_directories(folder / "edi");
    const std::vector<std::string> stems = edi_file_stems(results.front().points);
    for (std::size_t p = 0; p < stems.size(); ++p) {
        std::ofstream(folder / "edi" / (stems[p] + ".edi")) << edi_text(results, p, stems[p], EdiSettings{});
    }
    std::set<std::string> files, ids;
    for (const auto& file : fs::directory_iterator(folder / "edi")) {
        const std::string name = file.path().filename().string();
        // No stem starts with '.', so no written file is hidden.
        EXPECT_NE(name.front(), '.') << name;
        files.insert(name);
        ids.insert(entry(section(read_edi(read_file(file.path())), "HEAD"), "DATAID"));
    }
    // One file per point and one DATAID per point, with no two alike.
    EXPECT_EQ(files.size(), points.size());
    EXPECT_EQ(ids.size(), points.size());
    // "../evil" stayed inside the folder as "_._evil".
    EXPECT_FALSE(fs::exists(folder / "evil.edi"));
}

// A socket file, a special file that is neither a device nor a pipe, bound under a short name
// (a socket's name is short) and reached through a link at `place`.
class Socket {
public:
    // The socket is bound under a short /tmp name, made unique by the process id and a counter,
    // and `place` is a symbolic link to it. A zero-filled sockaddr_un keeps the copied path
    // terminated.
    explicit Socket(const fs::path& place)
        : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)),
          bound_("/tmp/sheet-socket-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = bound_.string();
        std::copy(name.begin(), name.end(), address.sun_path);
        ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        fs::create_symlink(bound_, place);
    }
    // The bound socket file is removed here; the link at `place` goes with its TempFolder.
    ~Socket() {
        ::close(descriptor_);
        std::error_code ignored;
        fs::remove(bound_, ignored);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

private:
    int descriptor_;
    fs::path bound_;
    static inline int count_ = 0;
};

// Devices and pipes are written directly, never renamed over; a link to the table is kept.
TEST(ExchangeOutputs, TableWrittenThroughDevicesAndLinks) {
    // The table is written once through each of these: a link to /dev/null, a link to an existing
    // file, a file named like a work file, and the folder's own device node when one could be
    // made.
    TempFolder folder;
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", "1\n10.\n");
    write_file(folder / "points.dat", point_deck(1));
    fs::create_symlink("/dev/null", folder / "nulldev");
    fs::create_directory(folder / "tables");
    write_file(folder / "tables" / "kept.csv", "an earlier table\n");
    fs::create_symlink("tables/kept.csv", folder / "link.csv");
    // A null device of the folder's own where the test may make one (as root); the system's
    // /dev/null is never named, so that a fault cannot replace it.
    std::vector<std::string> tables{"nulldev", "link.csv", "wr_table.wkf"};
    // mknod succeeds only with enough privilege; without it the device case is left out.
    if (::mknod((folder / "device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) tables.emplace_back("device");
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        const Outcome outcome =
            run_program_in(folder.path(), "16 32\nmodel\nperiods\npoints\nresponse\n", {"--table", table});
        EXPECT_EQ(outcome.status, 0) << outcome.screen;
    }
    // After the runs, the links are still links and the devices still devices: the output was
    // written through them, not renamed over them.
    EXPECT_TRUE(fs::is_symlink(folder / "nulldev"));
    EXPECT_TRUE(!fs::exists(folder / "device") || fs::is_character_file(folder / "device"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    // The linked file now starts with the table's '#' comment line instead of "an earlier table".
    EXPECT_TRUE(read_file(folder / "tables" / "kept.csv").starts_with("#")) << "the linked file holds the table";
    EXPECT_TRUE(read_file(folder / "wr_table.wkf").starts_with("#")) << "a table of a work file's name stays";
}

// A refused output: its case name, the program arguments, and the text its last screen line must
// contain.
struct RefusedOutput {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // part of the last screen line
};

// Each case gets a fresh folder with the inputs, a link to the model, folders named like outputs
// under "taken", and a socket file. The run must end normally with a nonzero status, and the
// message must be on the last screen line. No period may have run, shown by the absence of
// PR_1X.PRN. The inputs must be unchanged, the "taken" folders left as they were, and no
// ".partial" file left behind.
TEST(ExchangeOutputs, OutputsThatCannotBeWrittenEndTheSweepBeforeItsFirstPeriod) {
    const std::vector<RefusedOutput> cases{
        {"table is the point file", {"--table", "points.dat"}, "--table points.dat: is the sweep's file points.dat"},
        {"table is the response table", {"--table", "./response.dat"}, "is the sweep's file response.dat"},
        {"table is the model deck by a link", {"--table", "link.dat"}, "is the sweep's file model.dat"},
        {"table is the station table",
         {"--stations", "stations.csv", "--table", "./stations.csv"},
         "--table ./stations.csv: is the sweep's file stations.csv"},
        {"table is a folder", {"--table", "."}, "--table .: is a folder"},
        {"table in a missing folder", {"--table", "missing/table.csv"}, "--table missing/table.csv: cannot write"},
        {"EDI folder is a file", {"--edi", "periods.dat"}, "--edi periods.dat:"},
        // Every output against every file the sweep writes, in any spelling.
        {"table is a period's diagram report",
         {"--table", "DIAG1.PRN"},
         "--table DIAG1.PRN: is the sweep's file DIAG1.PRN"},
        {"table is a period's engine report", {"--table", "./PR_1Y.PRN"}, "is the sweep's file PR_1Y.PRN"},
        {"table is an EDI file",
         {"--edi", "edi", "--table", "edi/Far_field.edi"},
         "is the sweep's file edi/Far_field.edi"},
        {"an EDI file is the model deck", {"--edi", "."}, "--edi .: Far_field.edi is the sweep's file Far_field.edi"},
        {"an EDI file is a folder", {"--edi", "taken"}, "--edi taken: taken/Near_block.edi: is a folder"},
        {"table is a special file", {"--table", "socket.csv"}, "--table socket.csv: is a special file"},
        {"work folder is the model deck", {"--keep-work", "model.dat"}, "--keep-work model.dat:"},
        {"a kept work file is the table",
         {"--table", "wr_1y.wkf", "--keep-work", "."},
         "--keep-work .: wr_1y.wkf is the sweep's file wr_1y.wkf"},
        {"a kept work file is a folder", {"--keep-work", "taken"}, "--keep-work taken: taken/wr_1x.wkf: is a folder"},
    };
    for (const RefusedOutput& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_file(folder / "model.dat", small_model_deck());
        write_file(folder / "periods.dat", "1\n10.\n");
        write_file(folder / "points.dat", point_deck(1));
        write_file(folder / "stations.csv", "name,x,y\nCentre,0,0\n");
        fs::create_symlink("model.dat", folder / "link.dat");
        fs::create_directories(folder / "taken" / "Near_block.edi");
        fs::create_directories(folder / "taken" / "wr_1x.wkf");
        // In this case the model deck is named Far_field.edi, so EDI files written to "." would
        // land on it.
        const std::string model = std::string(c.name) == "an EDI file is the model deck" ? "Far_field.edi" : "model";
        if (model != "model") write_file(folder / model, small_model_deck());
        // Each case makes its own socket; count_ gives it a bound name different from the previous
        // case's.
        const Socket socket(folder / "socket.csv");
        const Outcome outcome =
            run_program_in(folder.path(), "16 32\n" + model + "\nperiods\npoints\nresponse\n", c.args);
        EXPECT_NE(outcome.status, 0);
        // -1 would mean the program was ended by a signal instead of refusing the output.
        EXPECT_NE(outcome.status, -1);
        const std::vector<std::string> lines = split_lines(outcome.screen);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.message), std::string::npos) << lines.back();
        // PR_1X.PRN is the first period's engine report, so its absence shows the sweep stopped
        // before that period.
        EXPECT_FALSE(fs::exists(folder / "PR_1X.PRN"));
        EXPECT_EQ(read_file(folder / "points.dat"), point_deck(1));
        EXPECT_EQ(read_file(folder / "periods.dat"), "1\n10.\n");
        EXPECT_EQ(read_file(folder / "model.dat"), small_model_deck());
        if (model != "model") {
            EXPECT_EQ(read_file(folder / model), small_model_deck());
        }
        EXPECT_TRUE(fs::is_directory(folder / "taken" / "Near_block.edi"));
        EXPECT_FALSE(fs::exists(folder / "taken" / "Far_field.edi"));
        for (const auto& file : fs::directory_iterator(folder.path())) {
            EXPECT_EQ(file.path().filename().string().find(".partial"), std::string::npos) << file.path();
        }
    }
}

}  // namespace
}  // namespace sheet::batch::testing
