/*
 * Writes the GrafTool data sets of one area; write_plot_sets picks profiles when the area is one
 * cell wide or high, and matrices otherwise. A profile set holds one scale group, with one line
 * per cell giving the cell's centre and each quantity of that group. A matrix set holds one
 * quantity over the window from matrix_window, with x centres on its first line and a y centre
 * leading each row. Grid arrays are read column by column with 1-based indices through cell, and
 * each set ends with a lone comment mark.
 */
#include "fieldmap/plot_data.hpp"

#include <string>

#include "common/edit_list.hpp"

namespace sheet::fieldmap {

namespace {

constexpr std::string_view kMark = "\\* ";      // comment mark of the data file, with its blank
constexpr std::size_t kTitleWidth = 77;         // set titles, after the mark
constexpr std::size_t kMatrixTitleWidth = 65;   // the part of the title a matrix set shows
constexpr std::size_t kColumnHeaderWidth = 14;  // profile column headers, right-justified
constexpr int kMatrixCut = 97;                  // entries left of a range that is too long

// "     S0(x,y)" padded to 77 characters.
std::string set_title(std::string_view name, std::string_view suffix) {
    return fmt::field("     " + std::string(name) + std::string(suffix), kTitleWidth);
}

std::string right_justified(std::string_view text, std::size_t width) {
    // Text longer than the width is kept whole, not cut.
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

float cell(std::span<const float> a, int NY, int i, int j) {
    // Column by column, 1-based: with NY = 4, cell (i = 2, j = 3) is entry 1 * 4 + 2 = 6.
    return a[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(j - 1)];
}

// Numbered from 1; the first set of a scale group is set apart by two empty lines.
void write_set_number(std::ostream& out, int number, bool first_of_group) {
    static const fmt::EditList first("(2/,A,I2)");
    static const fmt::EditList further("(A,I2)");
    out << (first_of_group ? first : further).write({"\\*      Data Set Number : ", number});
}

// A range of more than 98 entries keeps the 97 around its middle.
void cut_range(int& first, int& last, int step) {
    // c counts steps, so c + 1 is the number of entries. With first = 1, last = 200, step = 1: c =
    // 199, first becomes 1 + (99 - 48) = 52 and last 52 + 96 = 148, the 97 entries around 100.
    const int c = (last - first) / step;
    if (c + 1 <= kMatrixColumns) return;
    first += (c / 2 - (kMatrixCut - 1) / 2) * step;
    last = first + (kMatrixCut - 1) * step;
}

// The cells of a profile: along y at column Imin when the area is one column wide, else along x
// at row Jmin.
struct Profile {
    bool along_y = false;
    int count = 0;
    int column(int k, const Area& a) const { return along_y ? a.Imin : a.Imin + k; }
    int row(int k, const Area& a) const { return along_y ? a.Jmin + k : a.Jmin; }
};

void write_profile_set(std::ostream& out, const Profile& p, const Area& a, const CellCentres& c,
                       const ScaleGroup& group, const std::vector<Quantity>& columns, int NY) {
    static const fmt::EditList title_line("(A80)");
    static const fmt::EditList counts("(2I7)");
    static const fmt::EditList closing("(A3)");
    const std::size_t Q = columns.size();
    const fmt::EditList header_line("(A3,A13," + std::to_string(Q) + "A16)");
    const fmt::EditList value_line("(1P," + std::to_string(Q + 1) + "E16.3)");

    out << title_line.write({std::string(kMark) + set_title(group.name, group.suffix)});
    fmt::Items headers{kMark, p.along_y ? "            Y" : "            X"};
    for (const Quantity& q : columns) headers.emplace_back(right_justified(q.name, kColumnHeaderWidth));
    out << header_line.write(headers);
    out << counts.write({p.count, static_cast<int>(Q) + 1});
    for (int k = 0; k < p.count; ++k) {
        const int i = p.column(k, a);
        const int j = p.row(k, a);
        fmt::Items values{p.along_y ? c.y[static_cast<std::size_t>(j - 1)] : c.x[static_cast<std::size_t>(i - 1)]};
        for (const Quantity& q : columns) values.emplace_back(cell(q.values, NY, i, j));
        out << value_line.write(values);
    }
    out << closing.write({kMark});
}

void write_profiles(std::ostream& out, const FieldSet& set, const Area& a, const CellCentres& c) {
    static const fmt::EditList form_line("(2/,A,1P,E16.3)");
    Profile p;
    // A single-cell area is taken as a profile along y with one entry.
    p.along_y = a.NXA() == 1;
    p.count = p.along_y ? a.NYA() : a.NXA();
    if (p.along_y) {
        out << form_line.write({"\\*      Profile_X = ", c.x[static_cast<std::size_t>(a.Imin - 1)]});
    } else {
        out << form_line.write({"\\*      Profile_Y = ", c.y[static_cast<std::size_t>(a.Jmin - 1)]});
    }
    const std::vector<Quantity> all = quantities(set);
    // Each scale group gets its own set, even one that no quantity belongs to, and each set is
    // numbered as the first of its group.
    for (int g = 0; g < kScaleGroups; ++g) {
        std::vector<Quantity> columns;
        for (const Quantity& q : all) {
            if (q.group == g) columns.push_back(q);
        }
        write_set_number(out, g + 1, true);
        write_profile_set(out, p, a, c, kGroups[static_cast<std::size_t>(g)], columns, set.NY);
    }
}

void write_matrix_set(std::ostream& out, const MapWindow& w, const CellCentres& c, const Quantity& q, int NY) {
    static const fmt::EditList line("(A)");
    static const fmt::EditList counts("(2I7)");
    static const fmt::EditList closing("(A3)");
    const int columns = w.columns();
    // The I2 text of columns + 1 loses its line end and becomes the repeat count of the value
    // descriptor. A line then holds the row's y centre and one value per column; 98 columns give
    // 99.
    std::string width = fmt::write("(I2)", {columns + 1});
    width.pop_back();
    const fmt::EditList value_line("(1P" + width + "E10.2)");

    const std::string title = set_title(q.name, kGroups[static_cast<std::size_t>(q.group)].suffix);
    out << line.write({kMark});
    out << line.write({std::string(kMark) + title.substr(0, kMatrixTitleWidth)});
    out << line.write({std::string(kMark) + "     O *==========> X           "});
    out << counts.write({w.rows() + 1, columns + 1});
    // The top line leads with 0 in the y column so it lines up with the rows below; the counts
    // above include this line and that column.
    fmt::Items top{0.0f};
    for (int k = 0, i = w.IMIN; k < columns; ++k, i += w.ISTEP) top.emplace_back(c.x[static_cast<std::size_t>(i - 1)]);
    out << value_line.write(top);
    for (int r = 0, j = w.JMIN; r < w.rows(); ++r, j += w.JSTEP) {
        fmt::Items row{c.y[static_cast<std::size_t>(j - 1)]};
        for (int k = 0, i = w.IMIN; k < columns; ++k, i += w.ISTEP) row.emplace_back(cell(q.values, NY, i, j));
        out << value_line.write(row);
    }
    out << closing.write({kMark});
}

void write_matrices(std::ostream& out, const FieldSet& set, const Area& a, const CellCentres& c) {
    const MapWindow w = matrix_window(a);
    int number = 0;
    int previous_group = -1;
    for (const Quantity& q : quantities(set)) {
        // Numbers run on across all quantities; the two empty lines come only where the scale
        // group differs from the set before.
        write_set_number(out, ++number, q.group != previous_group);
        previous_group = q.group;
        write_matrix_set(out, w, c, q, set.NY);
    }
}

}  // namespace

std::vector<float> cell_centres(float origin, float step, int count) {
    std::vector<float> centres(static_cast<std::size_t>(count > 0 ? count : 0));
    // Each centre adds step to the one before, so rounding builds up as the data file expects.
    // Origin 0, step 10, count 3 gives 5, 15, 25; a count of zero or less gives none.
    float x = origin + 0.5f * step;
    for (float& centre : centres) {
        centre = x;
        x += step;
    }
    return centres;
}

MapWindow matrix_window(const Area& area) {
    MapWindow w = MAP_WINDOW(kMatrixColumns, area.NXA(), area.NYA());
    cut_range(w.IMIN, w.IMAX, w.ISTEP);
    cut_range(w.JMIN, w.JMAX, w.JSTEP);
    // MAP_WINDOW is given the area's own sizes, so its indices start at 1 inside the area. Adding
    // Imin - 1 and Jmin - 1 makes them grid indices: IMIN 1 becomes 5 when Imin is 5.
    w.IMIN += area.Imin - 1;
    w.IMAX += area.Imin - 1;
    w.JMIN += area.Jmin - 1;
    w.JMAX += area.Jmin - 1;
    return w;
}

void write_plot_sets(std::ostream& out, const FieldSet& set, const Area& area, const CellCentres& centres) {
    if (area.NXA() == 1 || area.NYA() == 1) {
        write_profiles(out, set, area, centres);
    } else {
        write_matrices(out, set, area, centres);
    }
}

}  // namespace sheet::fieldmap
