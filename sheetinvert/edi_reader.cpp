/*
 * Reads EDI text into per-frequency samples in two stages. Parser walks the lines once, collecting
 * KEY=value options and numeric "//N" blocks into an EdiText keyed by upper-case name; the first
 * occurrence of each is kept. station_of then looks up the named blocks, checks that each has one
 * value per FREQ entry, and builds samples with conjugated values, ohm units and standard errors.
 * Every refusal is an EdiError of the form "source:line: reason", with the line taken from the
 * Parser's running count or from a block's header. in_axes separately turns a finished sample into
 * other axes.
 */
#include "sheetinvert/edi_reader.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>

namespace sheet::inversion {

namespace {

// One ohm is 10⁴/(4π) ≈ 795.77 field units, so dividing a file value by this constant gives ohm.
constexpr double kFieldUnitsPerOhm = 1.0e4 / (4.0 * std::numbers::pi);

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An all-blank line gives an empty string. Trimming '\r' also cleans the ends of CRLF lines, since
// files are read in binary mode.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Fortran exponents are accepted: "1.5D+03" becomes "1.5E+03", which is 1500. A leading '+' is
// skipped because from_chars rejects it. The whole word must parse, an empty word fails, and inf
// or nan are refused.
std::optional<double> number(const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), 'D', 'E');
    std::replace(t.begin(), t.end(), 'd', 'e');
    const char* first = t.data() + (t.starts_with('+') ? 1 : 0);
    double v = 0.0;
    const auto [end, error] = std::from_chars(first, t.data() + t.size(), v);
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The words of a line: blanks and commas part them; a double-quoted text is one word.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == ',' || c == '\r')) {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

std::string unquoted(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

// A data block: its values and the line its header stands on.
struct Block {
    std::vector<double> values;
    int line = 0;
};

// The file as its sections give it: the options of >HEAD and >=DEFINEMEAS, the data blocks by name.
struct EdiText {
    std::map<std::string, std::string> options;  // KEY (upper case) → value, the first given
    std::map<std::string, Block> blocks;         // name (upper case, ".EXP" removed) → block
    // This is the default missing-value marker, replaced by the file's EMPTY option after parsing.
    // element treats any value at or above 0.99 of it as left out.
    double empty = 1.0e32;
};

class Parser {
public:
    Parser(std::istream& in, std::string source) : in_(in), source_(std::move(source)) {}

    // Blank lines and ">!" comments are skipped. Any other line not starting with '>' is options,
    // but only after the first section. A '>' line either ends the file, is refused as spectra,
    // opens a block when it carries //N, or else contributes its remaining words as options.
    EdiText parse() {
        EdiText text;
        bool ended = false, begun = false;
        std::string line;
        while (next(line)) {
            const std::string t = trimmed(line);
            if (t.empty() || t.starts_with(">!")) continue;
            if (!t.starts_with('>')) {
                if (!begun) fail("an EDI file starts with its >HEAD section");
                take_options(t, text);
                continue;
            }
            begun = true;
            // The '>' is dropped, so ">ZXYR ROT=ZROT //40" gives the name ZXYR and a count of 40,
            // and ">=DEFINEMEAS" gives "=DEFINEMEAS".
            const std::vector<std::string> w = words(t.substr(1));
            const std::string name = w.empty() ? std::string() : upper(w.front());
            if (name == "END") {
                ended = true;
                break;
            }
            if (name.find("SPECTRA") != std::string::npos)
                fail("spectra are not read: the file must give the impedances and tippers");
            const auto count = block_count(w);
            if (count) {
                read_block(block_name(name), *count, text);
            } else {
                for (std::size_t k = 1; k < w.size(); ++k) take_options(w[k], text);
            }
        }
        if (!begun) fail("no EDI sections in the file");
        if (!ended) fail("the file ends before its >END line");
        // EMPTY is converted only after all lines are read, since it can appear in any section.
        // Block values are stored raw and compared against it later.
        if (const auto e = text.options.find("EMPTY"); e != text.options.end()) {
            const auto v = number(e->second);
            if (!v) fail("EMPTY is not a number: " + e->second);
            text.empty = *v;
        }
        return text;
    }

    // A line of 0 means the current line. Checks made after parsing pass a block's header line
    // instead, because line_ then sits at the end of the file.
    [[noreturn]] void fail(const std::string& reason, int line = 0) const {
        throw EdiError(source_ + ":" + std::to_string(line > 0 ? line : line_) + ": " + reason);
    }
    const std::string& source() const { return source_; }

private:
    bool next(std::string& line) {
        if (!std::getline(in_, line)) return false;
        ++line_;
        return true;
    }

    static std::string block_name(std::string name) {
        if (name.ends_with(".EXP")) name.resize(name.size() - 4);
        return name;
    }

    // Far above any survey's frequencies, and within what a count can be converted to.
    static constexpr double kMaxBlockCount = 1e6;

    // N of a "//N" word on a block's header line.
    std::optional<std::size_t> block_count(const std::vector<std::string>& w) const {
        // The first "//" word decides. "//40" gives 40, while "//4.5", "//-1" and a bare "//" are
        // refused. "//1e3" is accepted as 1000.
        for (const std::string& word : w)
            if (word.starts_with("//")) {
                const auto v = number(word.substr(2));
                if (!v || *v < 0.0 || *v != std::floor(*v)) fail("a block's count is not a whole number: " + word);
                if (*v > kMaxBlockCount) fail("a block's count is too large: " + word);
                return static_cast<std::size_t>(*v);
            }
        return std::nullopt;
    }

    // Values are gathered line by line, any number per line, until count is reached. With count 3,
    // the lines "1 2" then "3 4" yield four values and are refused below. A '>' line reached early
    // is refused, and b.line records the header's line.
    void read_block(const std::string& name, std::size_t count, EdiText& text) {
        Block b{{}, line_};
        std::string line;
        while (b.values.size() < count) {
            if (!next(line))
                fail("the file ends inside the block " + name + " (" + std::to_string(b.values.size()) + " of " +
                     std::to_string(count) + " values)");
            const std::string t = trimmed(line);
            if (t.starts_with('>'))
                fail("the block " + name + " has " + std::to_string(b.values.size()) + " of " + std::to_string(count) +
                     " values");
            for (const std::string& word : words(t)) {
                const auto v = number(word);
                if (!v) fail("not a number in the block " + name + ": " + word);
                b.values.push_back(*v);
            }
        }
        if (b.values.size() != count) fail("the block " + name + " has more than " + std::to_string(count) + " values");
        // try_emplace keeps the first block of a name, so a repeated block is ignored.
        text.blocks.try_emplace(name, std::move(b));
    }

    // Words without '=' or starting with '=' are skipped. LAT=45:30:00 is stored as key LAT with
    // value "45:30:00", and the first value given for a key wins.
    void take_options(const std::string& t, EdiText& text) const {
        for (const std::string& word : words(t)) {
            const auto eq = word.find('=');
            if (eq == std::string::npos || eq == 0) continue;
            text.options.try_emplace(upper(word.substr(0, eq)), unquoted(word.substr(eq + 1)));
        }
    }

    std::istream& in_;
    std::string source_;
    int line_ = 0;
};

std::optional<batch::GeoPosition> place_of(const EdiText& text, const Parser& parser) {
    // REFLAT/REFLONG is tried before LAT/LONG, and a pair is used only if both keys are present. A
    // present but unreadable pair is refused rather than falling back to the next pair. Only the
    // latitude's range is checked.
    for (const auto& [lat, lon] : {std::pair{"REFLAT", "REFLONG"}, std::pair{"LAT", "LONG"}}) {
        const auto a = text.options.find(lat), b = text.options.find(lon);
        if (a == text.options.end() || b == text.options.end()) continue;
        const auto la = parse_degrees(a->second), lo = parse_degrees(b->second);
        if (!la || !lo || std::abs(*la) > 90.0)
            parser.fail(std::string("the station's ") + lat + "/" + lon + " are not degrees: " + a->second + " " +
                        b->second);
        return batch::GeoPosition{*la, *lo};
    }
    return std::nullopt;
}

// The values of a block, or none when the file has no such block; a block of another length than
// the frequencies is refused.
const std::vector<double>* values(const EdiText& text, const std::string& name, std::size_t n, const Parser& parser) {
    // The returned pointer points into text.blocks and is valid while that EdiText lives. A
    // missing block gives nullptr, which the caller treats as absent.
    const auto b = text.blocks.find(name);
    if (b == text.blocks.end()) return nullptr;
    if (b->second.values.size() != n)
        parser.fail("the block " + name + " has " + std::to_string(b->second.values.size()) + " values for " +
                        std::to_string(n) + " frequencies",
                    b->second.line);
    return &b->second.values;
}

// One complex element at frequency f from its blocks NAME R/I and its variance block; `scale`
// turns the file's units into the suite's. False when the file leaves it out or it is EMPTY.
struct ElementBlocks {
    const std::vector<double>*re, *im, *var;
};

// With the default EMPTY of 1e32, any part at or above 9.9e31 marks the element as missing. For
// example, Zxy = 795.77+795.77i field units becomes 1−1i ohm. A variance of about 633,250
// (795.77²) gives an error of 1 ohm, while a variance that is not positive, or is EMPTY, leaves
// the error at 0.
bool element(const ElementBlocks& b, std::size_t f, double empty, double scale, Complex& value, double& error) {
    if (b.re == nullptr || b.im == nullptr) return false;
    const double re = (*b.re)[f], im = (*b.im)[f];
    if (re >= 0.99 * empty || im >= 0.99 * empty) return false;
    value = std::conj(Complex(re, im)) / scale;  // e^(+iωt) → e^(−iωt)
    error = 0.0;
    if (b.var != nullptr) {
        const double v = (*b.var)[f];
        if (v > 0.0 && v < 0.99 * empty) error = std::sqrt(v) / scale;
    }
    return true;
}

EdiStation station_of(const EdiText& text, const Parser& parser, const std::string& stem) {
    EdiStation s;
    const auto id = text.options.find("DATAID");
    // An empty DATAID counts as missing, and the file's stem is used instead.
    s.name = id != text.options.end() && !id->second.empty() ? id->second : stem;
    s.place = place_of(text, parser);
    const auto freq = text.blocks.find("FREQ");
    if (freq == text.blocks.end()) parser.fail("the file has no >FREQ block");
    const std::size_t n = freq->second.values.size();
    // Without ZROT the rotation is 0. Without TROT the tipper takes the impedance rotation.
    const std::vector<double>* zrot = values(text, "ZROT", n, parser);
    const std::vector<double>* trot = values(text, "TROT", n, parser);
    static const std::array<std::string, 4> kZ{"ZXX", "ZXY", "ZYX", "ZYY"};
    static const std::array<std::string, 2> kT{"TX", "TY"};
    std::array<ElementBlocks, 4> Zb{};
    std::array<ElementBlocks, 2> Tb{};
    // The impedance variance blocks are named like "ZXX.VAR", while the tipper's are "TXVAR"; both
    // names are after ".EXP" removal.
    for (std::size_t c = 0; c < 4; ++c)
        Zb[c] = {values(text, kZ[c] + "R", n, parser), values(text, kZ[c] + "I", n, parser),
                 values(text, kZ[c] + ".VAR", n, parser)};
    for (std::size_t c = 0; c < 2; ++c)
        Tb[c] = {values(text, kT[c] + "R", n, parser), values(text, kT[c] + "I", n, parser),
                 values(text, kT[c] + "VAR", n, parser)};
    for (std::size_t f = 0; f < n; ++f) {
        const double hz = freq->second.values[f];
        // A zero or negative frequency is refused, pointing at the FREQ header. For example, 0.01
        // Hz becomes a period of 100 s.
        if (!(hz > 0.0)) parser.fail("a frequency is not above 0", freq->second.line);
        EdiSample x;
        x.period = 1.0 / hz;
        x.Z_rotation = zrot != nullptr ? (*zrot)[f] : 0.0;
        x.T_rotation = trot != nullptr ? (*trot)[f] : x.Z_rotation;
        for (std::size_t c = 0; c < 4; ++c)
            x.has_Z = element(Zb[c], f, text.empty, kFieldUnitsPerOhm, x.Z[c], x.Z_error[c]) || x.has_Z;
        for (std::size_t c = 0; c < 2; ++c)
            x.has_T = element(Tb[c], f, text.empty, 1.0, x.T[c], x.T_error[c]) || x.has_T;
        s.samples.push_back(x);
    }
    return s;
}

}  // namespace

// Without ':' the text is a plain decimal number. With colons, the sign is taken off and up to
// three parts are weighted 1, 1/60 and 1/3600, with minutes and seconds in [0, 60). For example,
// "-45:30:36" gives −(45 + 0.5 + 0.01) = −45.51. "45:" and "1:2:3:4" give nullopt.
std::optional<double> parse_degrees(const std::string& text) {
    const std::string t = trimmed(unquoted(trimmed(text)));
    if (t.find(':') == std::string::npos) return number(t);
    const bool negative = t.starts_with('-');
    std::string rest = t.substr(negative || t.starts_with('+') ? 1 : 0);
    double degrees = 0.0, unit = 1.0;
    for (int part = 0; part < 3 && !rest.empty(); ++part) {
        const auto colon = rest.find(':');
        const auto v = number(rest.substr(0, colon));
        if (!v || *v < 0.0 || (part > 0 && *v >= 60.0)) return std::nullopt;
        degrees += *v * unit;
        unit /= 60.0;
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (colon != std::string::npos && rest.empty()) return std::nullopt;
    }
    if (!rest.empty()) return std::nullopt;
    return negative ? -degrees : degrees;
}

EdiStation read_edi(std::istream& in, const std::string& source) {
    Parser parser(in, source);
    const EdiText text = parser.parse();
    // The file's stem is the fallback name, so "data/S01.edi" becomes "S01".
    return station_of(text, parser, std::filesystem::path(source).stem().string());
}

EdiStation read_edi_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EdiError(file.string() + ": cannot be opened");
    return read_edi(in, file.string());
}

std::vector<std::filesystem::path> edi_files(const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overloads keep filesystem faults from throwing filesystem_error; they become
    // EdiError here. The extension is compared in upper case, so ".edi" and ".EDI" both match.
    // Sorting makes the order independent of the directory listing.
    if (!std::filesystem::is_directory(folder, ec)) throw EdiError(folder.string() + ": not a folder");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && upper(entry.path().extension().string()) == ".EDI")
            files.push_back(entry.path());
    if (ec) throw EdiError(folder.string() + ": cannot be read");
    if (files.empty()) throw EdiError(folder.string() + ": no EDI files (*.edi) in the folder");
    std::sort(files.begin(), files.end());
    return files;
}

EdiSample in_axes(const EdiSample& s, double azimuth) {
    EdiSample r = s;
    // v' = Q·v turns the components of a horizontal vector from the file's axes into the new ones.
    const auto rotation = [&](double from) {
        // a = azimuth − from, and Q is the row-major [[c, s], [−s, c]]. With from = 0 and azimuth
        // = 90, Q is [[0, 1], [−1, 0]].
        const double a = (azimuth - from) * std::numbers::pi / 180.0, c = std::cos(a), si = std::sin(a);
        return std::array<double, 4>{c, si, -si, c};
    };
    const std::array<double, 4> Q = rotation(s.Z_rotation), P = rotation(s.T_rotation);
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < 2; ++j) {
            Complex z = 0.0;
            double var = 0.0;
            for (std::size_t k = 0; k < 2; ++k)
                for (std::size_t l = 0; l < 2; ++l) {
                    // w is Q[i][k]·Q[j][l], so Z' = Q·Z·Qᵀ. With the 90° Q above, Z'xy = −Zyx.
                    // Variances add as w²σ², which treats the errors as independent.
                    const double w = Q[2 * i + k] * Q[2 * j + l];
                    z += w * s.Z[2 * k + l];
                    var += w * w * s.Z_error[2 * k + l] * s.Z_error[2 * k + l];
                }
            r.Z[2 * i + j] = z;
            r.Z_error[2 * i + j] = std::sqrt(var);
        }
    for (std::size_t j = 0; j < 2; ++j) {
        // T'ⱼ = Σₖ P[j][k]·Tₖ, and its error is the hypot of the two weighted errors.
        r.T[j] = s.T[0] * P[2 * j] + s.T[1] * P[2 * j + 1];
        r.T_error[j] = std::hypot(s.T_error[0] * P[2 * j], s.T_error[1] * P[2 * j + 1]);
    }
    // Both rotations are set to azimuth, so calling in_axes again with the same azimuth gives a =
    // 0, an identity Q, and unchanged values.
    r.Z_rotation = r.T_rotation = azimuth;
    return r;
}

}  // namespace sheet::inversion
