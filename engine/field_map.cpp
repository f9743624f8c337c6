/*
 * Prints one real grid plane as a table of scaled integers over a map window, with either a scale
 * supplied by the caller or one chosen from the plane.
 */
#include "engine/field_map.hpp"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "common/edit_list.hpp"

namespace sheet::engine {

namespace {

// A/scale rounded half away from zero; a quotient that is not finite or far too large for any
// integer becomes one that no 3-column field holds, so that it prints as asterisks.
long long map_value(float a, float scale) {
    constexpr float kTooLarge = 1.0e9f;
    const float q = a / scale;
    // ±10⁹ has ten digits, so its I3 field prints as asterisks.
    if (!std::isfinite(q) || std::fabs(q) >= kTooLarge) return std::signbit(q) ? -1000000000LL : 1000000000LL;
    // Rounds half away from zero: 2.5 gives 3 and −2.5 gives −3.
    return std::lround(q);
}

}  // namespace

std::string format_field_map(int NX, int NY, std::string_view label, std::span<const float> A, float scale,
                             const MapWindow& w) {
    // The format lists are static, so each is parsed once per process.
    static const fmt::EditList head_rule("(3/,' ****',A)");
    static const fmt::EditList head("(2/,' ',A20,A11,1P,E14.6)");
    static const fmt::EditList indices("(2/,'     ',42I3)");
    static const fmt::EditList rule("('    *',A)");
    static const fmt::EditList row("(' ',I3,'*',42I3)");
    static const fmt::EditList closing("(' ****',A,3/)");
    // An empty window prints no rows or columns, so its bounds are not checked.
    const bool inside = w.columns() == 0 || w.rows() == 0 ||
                        (w.IMIN >= 1 && w.IMAX <= NX && w.JMIN >= 1 && w.JMAX <= NY);
    if (!inside || A.size() < static_cast<std::size_t>(NX) * NY)
        throw std::invalid_argument("character map window outside the grid");

    const std::string asterisks(3 * static_cast<std::size_t>(w.columns()), '*');
    fmt::Items columns;
    for (int c = 0, i = w.IMIN; c < w.columns(); ++c, i += w.ISTEP) columns.emplace_back(i);

    std::string text = head_rule.write({asterisks}) + head.write({label, "Scale=", scale}) + indices.write(columns) +
                       rule.write({asterisks});
    for (int r = 0, j = w.JMIN; r < w.rows(); ++r, j += w.JSTEP) {
        fmt::Items values{j};
        for (int c = 0, i = w.IMIN; c < w.columns(); ++c, i += w.ISTEP)
            values.emplace_back(map_value(A[static_cast<std::size_t>(i - 1) * NY + (j - 1)], scale));
        text += row.write(values);
    }
    return text + closing.write({asterisks});
}

void print_field_map(int mode, int NX, int NY, std::string_view label, std::span<const float> A, float& scale,
                     const MapWindow& window, std::ostream& out) {
    // The chosen scale is written back through the reference, so the caller can reuse it with mode
    // > 0.
    if (mode <= 0) scale = mapScale(NX, NY, A, window);
    out << format_field_map(NX, NY, label, A, scale, window);
}

}  // namespace sheet::engine
