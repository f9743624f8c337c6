// The named points of the examples are where their decks' comments say. Each deck states, for
// every named point, a line "! 'NAME': CLAIM; CLAIM ..." with claims a reader can check on the
// model: "centre of S = V" (the centre of the cells of conductance V), "in S = V" (the cell that
// holds the point), "D km from S > V" (to the nearest cell of more than V), "centre of the
// dipoles" and "D km from the centre of the dipoles". The test reads the decks with a reader of
// its own and checks every claim; a named point without a claim fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "program_run.hpp"

namespace sheet::testing {
namespace {

namespace fs = std::filesystem;

fs::path example(const std::string& name) { return fs::path(SUITE_SOURCE_DIR) / "examples" / name; }

// The text of a group "&NAME ... &END" without its comments, as NAME=value lists; repeats n*v
// expanded, texts without their apostrophes.
std::map<std::string, std::vector<std::string>> group_members(const std::string& deck, const std::string& group) {
    std::string body;
    bool inside = false;
    for (const std::string& line : text_lines(deck)) {
        std::string text = line.substr(0, line.find('!'));
        if (text.find("&" + group) != std::string::npos) {
            inside = true;
            text = text.substr(text.find("&" + group) + group.size() + 1);
        }
        if (!inside) continue;
        if (const std::size_t end = text.find("&END"); end != std::string::npos) {
            body += text.substr(0, end);
            break;
        }
        body += text + " ";
    }
    std::map<std::string, std::vector<std::string>> members;
    std::vector<std::string>* current = nullptr;
    std::string token;
    bool quoted = false;
    const auto flush = [&] {
        if (token.empty()) return;
        if (const std::size_t eq = token.find('='); eq != std::string::npos && !token.starts_with("'")) {
            current = &members[token.substr(0, eq)];
            token = token.substr(eq + 1);
            if (token.empty()) return;
        }
        if (const std::size_t star = token.find('*'); star != std::string::npos && current) {
            current->insert(current->end(), std::stoul(token.substr(0, star)), token.substr(star + 1));
        } else if (current) {
            current->push_back(token.starts_with("'") ? token.substr(1, token.size() - 2) : token);
        }
        token.clear();
    };
    for (char c : body) {
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == ',' || c == ' ' || c == '\t')) {
            flush();
        } else {
            token += c;
        }
    }
    flush();
    return members;
}

std::vector<double> numbers(const std::vector<std::string>& texts) {
    std::vector<double> v;
    for (const std::string& t : texts) v.push_back(std::stod(t));
    return v;
}

double member(const std::map<std::string, std::vector<std::string>>& g, const std::string& name) {
    return std::stod(g.at(name).at(0));
}

// A model on its grid: the conductance of every cell, the cell sizes, the region's first cell and
// the dipole cells (grid indices).
struct Model {
    int NX = 0, NY = 0;
    double DX = 0, DY = 0;
    int I0 = 1, J0 = 1;
    std::vector<double> S;  // S[(i-1)*NY + (j-1)]
    std::vector<std::pair<int, int>> dipoles;
    std::vector<std::pair<std::string, std::pair<double, double>>> named;  // position in cells from the corner

    double at(int i, int j) const { return S[static_cast<std::size_t>((i - 1) * NY + (j - 1))]; }
};

Model read_model(const std::string& deck, int NX, int NY) {
    const auto gen = group_members(deck, "GEN_DESCRIPTION");
    const auto inhom = group_members(deck, "INHOM_COND_LAYER");
    Model m;
    m.NX = NX;
    m.NY = NY;
    m.DX = member(gen, "DX");
    m.DY = member(gen, "DY");
    const int ILN = static_cast<int>(member(gen, "ILN")), JLN = static_cast<int>(member(gen, "JLN"));
    m.I0 = (NX - ILN) / 2 + 1;
    m.J0 = (NY - JLN) / 2 + 1;
    m.S.assign(static_cast<std::size_t>(NX * NY), member(inhom, "SNRM"));
    // The region's values: the numbers after the last group, up to the first line that holds none.
    std::vector<double> values;
    const std::vector<std::string> lines = text_lines(deck.substr(deck.rfind("&END") + 4));
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::vector<double> row;
        for (double v; in >> v;) row.push_back(v);
        if (row.empty() && !values.empty()) break;
        values.insert(values.end(), row.begin(), row.end());
    }
    EXPECT_EQ(values.size(), static_cast<std::size_t>(ILN * JLN));
    const bool rows_along_y = member(inhom, "IND_IN") == 1;  // IND_IN=1: a line is a row i'
    for (int a = 0; a < ILN; ++a) {
        for (int b = 0; b < JLN; ++b) {
            const std::size_t k =
                rows_along_y ? static_cast<std::size_t>(a * JLN + b) : static_cast<std::size_t>(b * ILN + a);
            m.S[static_cast<std::size_t>((m.I0 + a - 1) * NY + (m.J0 + b - 1))] = values.at(k);
        }
    }
    if (inhom.contains("IS_DPL")) {
        const std::vector<double> is = numbers(inhom.at("IS_DPL")), js = numbers(inhom.at("JS_DPL"));
        for (std::size_t k = 0; k < is.size(); ++k)
            m.dipoles.emplace_back(static_cast<int>(is[k]) + m.I0 - 1, static_cast<int>(js[k]) + m.J0 - 1);
    }
    if (gen.contains("POINT")) {
        const std::vector<double> x = numbers(gen.at("XPNT")), y = numbers(gen.at("YPNT"));
        for (std::size_t k = 0; k < x.size(); ++k)
            m.named.push_back({gen.at("POINT").at(k), {x[k] + m.I0 - 1, y[k] + m.J0 - 1}});
    }
    return m;
}

// The points of a point deck as cells (IDG, JDG).
std::vector<std::pair<std::string, std::pair<int, int>>> read_point_cells(const std::string& deck) {
    const auto g = group_members(deck, "OUTPUT_POINTS");
    const std::vector<double> i = numbers(g.at("IDG")), j = numbers(g.at("JDG"));
    std::vector<std::pair<std::string, std::pair<int, int>>> points;
    for (std::size_t k = 0; k < i.size(); ++k)
        points.push_back({g.at("PDG").at(k), {static_cast<int>(i[k]), static_cast<int>(j[k])}});
    return points;
}

// The claims of the deck's comments, by point name.
std::map<std::string, std::vector<std::string>> claims_of(const std::string& deck) {
    std::map<std::string, std::vector<std::string>> claims;
    const std::regex line(R"(^!\s*'([^']+)':\s*(.+)$)");
    for (const std::string& text : text_lines(deck)) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        std::istringstream parts(m[2].str());
        for (std::string claim; std::getline(parts, claim, ';');) {
            claim.erase(0, claim.find_first_not_of(' '));
            claims[m[1]].push_back(claim);
        }
    }
    return claims;
}

// A place in the grid: a point (lo == hi) or a cell, in cells from the grid's corner.
struct Place {
    double x_lo, x_hi, y_lo, y_hi;
    double cx() const { return 0.5 * (x_lo + x_hi); }
    double cy() const { return 0.5 * (y_lo + y_hi); }
};

std::pair<double, double> centre_of(const std::vector<std::pair<int, int>>& cells) {
    double x = 0, y = 0;
    for (const auto& [i, j] : cells) {
        x += i - 0.5;
        y += j - 0.5;
    }
    return {x / static_cast<double>(cells.size()), y / static_cast<double>(cells.size())};
}

// Checks one claim about `place`; returns the failure, empty when it holds.
std::string check(const Model& m, const Place& place, const std::string& claim) {
    std::smatch c;
    const auto cells_where = [&](auto keep) {
        std::vector<std::pair<int, int>> cells;
        for (int i = 1; i <= m.NX; ++i)
            for (int j = 1; j <= m.NY; ++j)
                if (keep(m.at(i, j))) cells.emplace_back(i, j);
        return cells;
    };
    const auto holds_centre = [&](std::pair<double, double> centre) {
        return centre.first >= place.x_lo - 1e-9 && centre.first <= place.x_hi + 1e-9 &&
               centre.second >= place.y_lo - 1e-9 && centre.second <= place.y_hi + 1e-9;
    };
    const auto km = [&](double dx_cells, double dy_cells) {
        return std::hypot(dx_cells * m.DX, dy_cells * m.DY) / 1000.0;
    };
    if (std::regex_match(claim, c, std::regex(R"(centre of S = ([0-9.]+))"))) {
        const double v = std::stod(c[1]);
        const auto centre = centre_of(cells_where([&](double s) { return s == v; }));
        if (!holds_centre(centre)) return "the centre of S = " + c[1].str() + " lies elsewhere";
        return "";
    }
    if (claim == "centre of the dipoles") {
        return holds_centre(centre_of(m.dipoles)) ? "" : "the dipoles' centre lies elsewhere";
    }
    if (std::regex_match(claim, c, std::regex(R"(in S = ([0-9.]+))"))) {
        const int i = std::min(m.NX, static_cast<int>(std::floor(place.cx())) + 1);
        const int j = std::min(m.NY, static_cast<int>(std::floor(place.cy())) + 1);
        return m.at(i, j) == std::stod(c[1]) ? "" : "its cell holds S = " + std::to_string(m.at(i, j));
    }
    if (std::regex_match(claim, c, std::regex(R"(([0-9.]+) km from S > ([0-9.]+))"))) {
        const double v = std::stod(c[2]);
        double nearest = 1e300;
        for (const auto& [i, j] : cells_where([&](double s) { return s > v; })) {
            const double dx = std::max({i - 1 - place.cx(), 0.0, place.cx() - i});
            const double dy = std::max({j - 1 - place.cy(), 0.0, place.cy() - j});
            nearest = std::min(nearest, km(dx, dy));
        }
        return std::abs(nearest - std::stod(c[1])) < 0.05 ? "" : "the distance is " + std::to_string(nearest) + " km";
    }
    if (std::regex_match(claim, c, std::regex(R"(([0-9.]+) km from the centre of the dipoles)"))) {
        const auto centre = centre_of(m.dipoles);
        const double d = km(place.cx() - centre.first, place.cy() - centre.second);
        return std::abs(d - std::stod(c[1])) < 0.05 ? "" : "the distance is " + std::to_string(d) + " km";
    }
    return "no such claim";
}

struct ExampleDeck {
    std::string deck;   // the deck whose named points are checked
    std::string model;  // the model deck they lie in
    int NX, NY;
};

TEST(ExamplePoints, EveryNamedPointIsWhereItsCommentSays) {
    const std::vector<ExampleDeck> decks{
        {"block32.dat", "block32.dat", 32, 32},     {"sweep_points.dat", "block32.dat", 32, 32},
        {"mt_block.dat", "mt_block.dat", 16, 32},   {"mt_block_points.dat", "mt_block.dat", 16, 32},
        {"edip_line.dat", "edip_line.dat", 32, 16}, {"mdip_loop.dat", "mdip_loop.dat", 32, 16}};
    for (const ExampleDeck& d : decks) {
        if (d.model.empty()) continue;
        SCOPED_TRACE(d.deck);
        const std::string text = file_text(example(d.deck));
        const Model model = read_model(file_text(example(d.model)), d.NX, d.NY);
        std::vector<std::pair<std::string, Place>> places;
        if (d.deck == d.model) {
            for (const auto& [name, p] : model.named) places.push_back({name, {p.first, p.first, p.second, p.second}});
        } else {
            for (const auto& [name, c] : read_point_cells(text)) {
                places.push_back({name, {c.first - 1.0, c.first * 1.0, c.second - 1.0, c.second * 1.0}});
            }
        }
        const auto claims = claims_of(text);
        ASSERT_FALSE(places.empty());
        for (const auto& [name, place] : places) {
            ASSERT_TRUE(claims.contains(name)) << "the comments say nothing of '" << name << "'";
            for (const std::string& claim : claims.at(name)) {
                EXPECT_EQ(check(model, place, claim), "") << "'" << name << "': " << claim;
            }
        }
    }
}

}  // namespace
}  // namespace sheet::testing
