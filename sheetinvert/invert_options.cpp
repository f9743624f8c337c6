/*
 * Turns a parsed command line into InvertOptions and checks every value before any work starts, so
 * a missing or malformed option ends as a UsageError that names it. Small helpers split comma
 * lists and read whole strings as finite reals or ints with std::from_chars, then enforce the
 * count of values and positivity. Options that are not given keep the defaults of InvertOptions.
 * invert_option_specs gives the option table that the command-line front end receives.
 */
#include "sheetinvert/invert_options.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace sheet::inversion {

namespace {

// Splits at every comma without trimming and keeps empty pieces, so "1,,2" gives three parts with
// an empty middle one, and "" gives one empty part.
std::vector<std::string> parts(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

// The text is accepted only if from_chars consumes all of it and the result is finite. "1e3" gives
// 1000, while "1.5x", " 1", "+1" and "inf" are all refused.
double real_value(const std::string& option, const std::string& text) {
    double v = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        throw UsageError(option + ": '" + text + "' is not a number");
    return v;
}

// The same whole-text rule for int. A value beyond int's range makes from_chars report an error,
// so it becomes a UsageError. "2.0" fails on its trailing ".0".
int whole_value(const std::string& option, const std::string& text) {
    int v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError(option + ": '" + text + "' is not a whole number");
    return v;
}

// Fixes the length of a list. For --grid, "40" and "40,50,60" both fail because exactly two parts
// are needed.
std::vector<std::string> counted_parts(const std::string& option, const std::string& text, std::size_t n) {
    std::vector<std::string> p = parts(text);
    if (p.size() != n) throw UsageError(option + ": expected " + std::to_string(n) + " values separated by commas");
    return p;
}

// Zero and every negative value are refused.
double positive(const std::string& option, const std::string& text) {
    const double v = real_value(option, text);
    if (!(v > 0.0)) throw UsageError(option + ": must be above 0");
    return v;
}

// An option given with an empty value counts as missing.
std::filesystem::path required_path(const CommandLine& line, const std::string& option) {
    const auto v = line.value(option);
    if (!v || v->empty()) throw UsageError(option + " is required (see 'sheetinvert --help')");
    return *v;
}

}  // namespace

// The entries are listed in the order they are given here: the option, the form of its value, and
// its description.
std::vector<OptionSpec> invert_option_specs() {
    return {
        {"--model", "DECK", "the starting model deck: grid, layered earth, conductances (required)"},
        {"--grid", "NX,NY", "the grid the deck's region is centred in (default: the region itself)"},
        {"--edi", "DIR", "the folder of the EDI files, one station each (required)"},
        {"--periods", "all|T1,T2,...", "the periods to fit, in seconds (default: all in the files)"},
        {"--region", "I1,J1,I2,J2", "the cells whose conductance is inverted (default: the whole grid)"},
        {"--region-mask", "FILE", "the region as NX lines of NY characters 1 (inside) or 0 (outside)"},
        {"--floor-z", "F", "error floor of Z: F*sqrt(|Zxy*Zyx|) (default 0.05)"},
        {"--floor-t", "F", "error floor of the tipper (default 0.02)"},
        {"--target-rms", "R", "the RMS the trade-off is cooled to (default 1.0)"},
        {"--bounds", "SMIN,SMAX", "bounds of the conductance, siemens (default 0.1,10000)"},
        {"--origin", "LAT,LON[,AZ]", "the grid centre on the earth and the azimuth of x (default 0,0,0)"},
        {"--threads", "N", "threads for the solves (default 1)"},
        {"--out", "DIR", "the output folder, new or empty (required)"},
    };
}

InvertOptions invert_options(const CommandLine& line) {
    InvertOptions o;
    o.model = required_path(line, "--model");
    o.edi = required_path(line, "--edi");
    o.out = required_path(line, "--out");
    // Without --grid, NX and NY stay 0, which means the deck's own region is the grid. With it,
    // both must be at least 2, so "1,50" fails.
    if (const auto v = line.value("--grid")) {
        const auto p = counted_parts("--grid", *v, 2);
        o.NX = whole_value("--grid", p[0]);
        o.NY = whole_value("--grid", p[1]);
        if (o.NX < 2 || o.NY < 2) throw UsageError("--grid: NX and NY must be at least 2");
    }
    // A missing option and "all" both leave periods empty, which means every period in the files.
    // Each listed period must be positive, and repeats are kept as given.
    if (const auto v = line.value("--periods"); v && *v != "all")
        for (const std::string& p : parts(*v)) o.periods.push_back(positive("--periods", p));
    // Only the form is checked here: four whole numbers, the first pair going into first and the
    // second pair into last.
    if (const auto v = line.value("--region")) {
        const auto p = counted_parts("--region", *v, 4);
        o.first = core::Cell{whole_value("--region", p[0]), whole_value("--region", p[1])};
        o.last = core::Cell{whole_value("--region", p[2]), whole_value("--region", p[3])};
    }
    // The two region options exclude each other only because --region is parsed first. When both
    // are given, first is already set and the mask is refused.
    if (const auto v = line.value("--region-mask")) {
        if (o.first) throw UsageError("--region and --region-mask do not go together");
        if (v->empty()) throw UsageError("--region-mask: a file name is needed");
        o.region_mask = *v;
    }
    if (const auto v = line.value("--floor-z")) o.floor_Z = positive("--floor-z", *v);
    if (const auto v = line.value("--floor-t")) o.floor_T = positive("--floor-t", *v);
    if (const auto v = line.value("--target-rms")) o.target_rms = positive("--target-rms", *v);
    // Both bounds must be positive and SMIN strictly below SMAX, so "10,10" fails.
    if (const auto v = line.value("--bounds")) {
        const auto p = counted_parts("--bounds", *v, 2);
        o.SMIN = positive("--bounds", p[0]);
        o.SMAX = positive("--bounds", p[1]);
        if (o.SMIN >= o.SMAX) throw UsageError("--bounds: SMIN must be below SMAX");
    }
    // The shared origin parser reports std::invalid_argument, which is rethrown as a UsageError
    // prefixed with the option, like the other messages.
    if (const auto v = line.value("--origin")) {
        try {
            o.origin = batch::parse_survey_origin(*v);
        } catch (const std::invalid_argument& e) {
            throw UsageError(std::string("--origin: ") + e.what());
        }
    }
    if (const auto v = line.value("--threads")) {
        o.threads = whole_value("--threads", *v);
        if (o.threads < 1 || o.threads > 256) throw UsageError("--threads: must be 1 to 256");
    }
    return o;
}

}  // namespace sheet::inversion
