#include "common/char_map.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "common/edit_list.hpp"

namespace sheet {

namespace {

constexpr std::size_t kLabelWidth = 16;
constexpr int kMapColumns = 42;

// One record written with an edit list, without its line end, blank-padded or cut to `width`.
std::string fixed_text(std::string_view list, const fmt::Items& items, std::size_t width) {
    std::string text = fmt::write(list, items);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    text.resize(width, ' ');
    return text;
}

float cell(std::span<const float> A, int NY, int i, int j) { return A[static_cast<std::size_t>(i - 1) * NY + (j - 1)]; }

// A window that reaches outside the grid, or a field shorter than the grid, is a caller's fault.
void check_window(int NX, int NY, std::span<const float> A, const MapWindow& w) {
    if (w.ISTEP < 1 || w.JSTEP < 1) throw std::invalid_argument("character map window step < 1");
    const bool rows_inside = w.rows() == 0 || (w.JMIN >= 1 && w.JMIN + (w.rows() - 1) * w.JSTEP <= NY);
    const bool columns_inside = w.columns() == 0 || (w.IMIN >= 1 && w.IMIN + (w.columns() - 1) * w.ISTEP <= NX);
    if (NX < 1 || NY < 1 || A.size() < static_cast<std::size_t>(NX) * NY || !rows_inside || !columns_inside) {
        throw std::invalid_argument("character map window outside the grid");
    }
}

// Calls visit(i, j) for every cell of the window, rows outer, columns inner.
template <class Visit>
void for_each_cell(const MapWindow& w, Visit visit) {
    for (int r = 0, j = w.JMIN; r < w.rows(); ++r, j += w.JSTEP) {
        for (int c = 0, i = w.IMIN; c < w.columns(); ++c, i += w.ISTEP) visit(i, j);
    }
}

void odd_root(std::span<float> A, int n) {
    const float p = 1.0f / static_cast<float>(2 * n + 1);
    for (float& v : A) v = v >= 0.0f ? std::pow(v, p) : -std::pow(-v, p);
}

void log_magnitude(std::span<float> A) {
    // A zero has no logarithm. It is given the logarithm of the smallest non-zero magnitude of
    // the field, so it prints as the weakest value present instead of an endless negative
    // number that would swamp the map's scale; an all-zero field stays all zero.
    float smallest = std::numeric_limits<float>::infinity();
    for (float v : A) {
        if (v != 0.0f) smallest = std::min(smallest, std::fabs(v));
    }
    const float zero_log = std::isinf(smallest) ? 0.0f : std::log10(smallest);
    for (float& v : A) v = v != 0.0f ? std::log10(std::fabs(v)) : zero_log;
}

float signed_log_ratio(std::span<float> A) {
    float amax = 0.0f;
    for (float v : A) amax = std::max(amax, std::fabs(v));
    // An all-zero field has no largest magnitude to refer to: it stays all zero (0/0 avoided).
    if (amax == 0.0f) return amax;
    for (float& v : A) {
        const float w = v / amax;
        if (w > 0.0f)
            v = -std::log10(w);
        else if (w < 0.0f)
            v = std::log10(-w);
    }
    return amax;
}

// A(j, i) / SCALE rounded half away from zero. A quotient that is not finite or too large for
// any integer becomes a value that no 3-column field holds, so it prints as asterisks.
std::int64_t map_value(float a, float scale) {
    constexpr float kTooLarge = 1.0e9f;
    const float q = a / scale;
    if (!std::isfinite(q) || std::fabs(q) >= kTooLarge) {
        return std::signbit(q) ? -static_cast<std::int64_t>(kTooLarge) : static_cast<std::int64_t>(kTooLarge);
    }
    return std::lround(q);
}

// The width of a map column: three characters, five on a grid whose window shows an index of
// four digits (a side of at most 8192 cells), so that no index is shown as "***" and indices
// stay apart.
int column_width(const MapWindow& w) { return std::max(w.IMAX, w.JMAX) >= 1000 ? 5 : 3; }

// A list with every '#' replaced by the column width, every '~' by as many blanks and every '^'
// by as many stars.
std::string with_width(std::string_view list, int width) {
    const auto w = static_cast<std::size_t>(width);
    std::string text;
    for (const char c : list) {
        if (c == '#')
            text += std::to_string(width);
        else if (c == '~')
            text += std::string(w, ' ');
        else if (c == '^')
            text += std::string(w, '*');
        else
            text += c;
    }
    return text;
}

// The edit lists of one layout for a column width: the head (items: rule, title, scale), the
// column indices, the rule under them, a row, the closing rule, and whether the rules fill all
// 42 columns. Three-character columns: '    *' before a rule, ' ' and I3 before a row.
struct LayoutLists {
    fmt::EditList head;
    fmt::EditList indices;
    fmt::EditList rule;
    fmt::EditList row;
    fmt::EditList closing;
    bool full_rule;

    LayoutLists(MapLayout layout, int width)
        : head(with_width(layout == MapLayout::Modelling ? "(3/,' *^',A,3/,' ',A20,'     Scale=',1P,E14.6)"
                                                         : "(3/,' *^',A,2/,' ',A20,'  SCALE=',1P,E14.6,2/)",
                          width)),
          indices(with_width(layout == MapLayout::Modelling ? "(2/,' ~ ',42I#)" : "(' ~ ',42I#)", width)),
          rule(with_width("(' ~*',A)", width)),
          row(with_width("(' ',I#,'*',42I#)", width)),
          closing(with_width("(' *^',A,3/)", width)),
          full_rule(layout != MapLayout::Modelling) {}
};

const LayoutLists& layout_lists(MapLayout layout, int width) {
    static const LayoutLists lists[2][2]{{{MapLayout::PostProcessing, 3}, {MapLayout::PostProcessing, 5}},
                                         {{MapLayout::Modelling, 3}, {MapLayout::Modelling, 5}}};
    return lists[layout == MapLayout::Modelling ? 1 : 0][width == 3 ? 0 : 1];
}

// Stars across each column of the window; blanks up to 42 columns for a full rule.
std::string rule_text(int columns, int width, bool full_rule) {
    std::string rule(static_cast<std::size_t>(width * columns), '*');
    if (full_rule) rule.resize(static_cast<std::size_t>(width * kMapColumns), ' ');
    return rule;
}

}  // namespace

MapWindow MAP_WINDOW(int W, int NX, int NY) {
    if (NX < 1 || NY < 1) throw std::invalid_argument("MAP_WINDOW needs NX >= 1 and NY >= 1");
    MapWindow w;
    w.ISTEP = 2 * W <= NX ? 2 : 1;
    const int n = std::min(W, (NX - 1) / w.ISTEP + 1);
    w.IMIN = (NX + 1 - w.ISTEP * (n - 1)) / 2;
    w.IMAX = w.IMIN + w.ISTEP * (n - 1);
    w.JSTEP = w.ISTEP;
    const int m = std::min(W * NY / NX, (NY - 1) / w.JSTEP + 1);
    w.JMIN = (NY + 1 - w.JSTEP * (m - 1)) / 2;
    w.JMAX = w.JMIN + w.JSTEP * (m - 1);
    return w;
}

std::string DYN_RANGE(std::span<float> A, int n) {
    if (n >= 1) {
        odd_root(A, n);
        return fixed_text("(A,I2)", {"A^1/", 2 * n + 1}, kLabelWidth);
    }
    if (n == -1) {
        log_magnitude(A);
        return fixed_text("(A)", {"Lg |A|"}, kLabelWidth);
    }
    if (n == -2) {
        const float amax = signed_log_ratio(A);
        return fixed_text("(A,1P,E7.1,A)", {"sA*Lg", amax, "/|A|"}, kLabelWidth);
    }
    return std::string(kLabelWidth, ' ');
}

float map_scale(int NX, int NY, std::span<const float> A, const MapWindow& window) {
    check_window(NX, NY, A, window);
    // Both extremes start at the window's first cell; an empty window has no values and gives
    // the scale of an all-zero field.
    const bool empty = window.rows() == 0 || window.columns() == 0;
    float amin = empty ? 0.0f : std::fabs(cell(A, NY, window.IMIN, window.JMIN));
    float amax = amin;
    bool negative = false;
    bool positive = false;
    for_each_cell(window, [&](int i, int j) {
        const float a = cell(A, NY, i, j);
        amin = std::min(amin, std::fabs(a));
        amax = std::max(amax, std::fabs(a));
        negative = negative || a < 0.0f;
        positive = positive || a > 0.0f;
    });
    amin += 1.0e-20f;
    amax += 1.0e-20f;
    const float limit = negative && positive ? 99.0f : 999.0f;
    float r = std::max(std::min(amax / amin, limit), 99.0f);
    if (negative && !positive) r = -r;
    return amax / r;
}

std::string format_map(std::string_view title, int NX, int NY, std::span<const float> A, float SCALE,
                       const MapWindow& window, MapLayout layout) {
    check_window(NX, NY, A, window);
    const int width = column_width(window);
    const LayoutLists& lists = layout_lists(layout, width);

    const int columns = window.columns();
    const std::string rules = rule_text(columns, width, lists.full_rule);
    // The title is a 16-character text; a shorter one is padded on the right first, so that
    // the A20 item right-justifies the whole 16 columns.
    std::string title16(title.substr(0, std::min<std::size_t>(title.size(), kLabelWidth)));
    title16.resize(kLabelWidth, ' ');

    fmt::Items column_indices;
    for (int c = 0, i = window.IMIN; c < columns; ++c, i += window.ISTEP) column_indices.emplace_back(i);

    std::string text =
        lists.head.write({rules, title16, SCALE}) + lists.indices.write(column_indices) + lists.rule.write({rules});
    for (int r = 0, j = window.JMIN; r < window.rows(); ++r, j += window.JSTEP) {
        fmt::Items values{j};
        for (int c = 0, i = window.IMIN; c < columns; ++c, i += window.ISTEP) {
            values.emplace_back(static_cast<long long>(map_value(cell(A, NY, i, j), SCALE)));
        }
        text += lists.row.write(values);
    }
    return text + lists.closing.write({rules});
}

void PRINT_MAP(int mode, int NX, int NY, std::string_view title, std::span<const float> A, float& SCALE,
               const MapWindow& window, std::ostream& out, MapLayout layout) {
    if (mode <= 0) SCALE = map_scale(NX, NY, A, window);
    out << format_map(title, NX, NY, A, SCALE, window, layout);
}

}  // namespace sheet
