/*
 * Integrates weighted derivatives of the radial potential along one grid line. Each public
 * integral splits the line into halves d = ±1 and calls half, which uses cut to place points so
 * that on every piece r is monotone and lies between two consecutive table radii. It then samples
 * along or across at those points through the shared interpolant. Zero-offset halves that touch s
 * = 0 at an end can use origin moments instead. The cut lists and interval hint are reused from
 * call to call.
 */
#include "engine/kernel/cell_lines.hpp"

#include <algorithm>
#include <cmath>

namespace sheet::kernel::detail {

LineIntegrator::LineIntegrator(const RadialInterpolant& g, LineSubdivision subdivision, double shorter_side)
    : g_(g), pieces_(subdivision.pieces_per_half_line), shorter_side_(shorter_side) {
    cuts_.reserve(64);
    split_.reserve(64);
}

LineValue LineIntegrator::along(double s, double c) const {
    // ∂Q/∂s = (s/r)·G and its s-derivative (s²/r²)·G' + (c²/r³)·G.
    const double r = std::sqrt(s * s + c * c);
    // At r = 0 the direction s/r is undefined, so the point gets value and slope 0.
    if (r == 0.0) {
        return {0.0, 0.0};
    }
    const RadialValue g = g_.at(r, hint_);
    const double cs = s / r;
    const double cc = c / r;
    // d/ds of (s/r)·G gives (s²/r²)·G' + (1/r − s²/r³)·G, and 1/r − s²/r³ = c²/r³.
    return {cs * g.value, cs * cs * g.slope + (cc * cc / r) * g.value};
}

LineValue LineIntegrator::across(double s, double c) const {
    // ∂Q/∂c = (c/r)·G and its s-derivative (c·s/r²)·(G' − G/r).
    const double r = std::sqrt(s * s + c * c);
    // Only tent_across calls this, after excluding c = 0, so r > 0 here.
    const RadialValue g = g_.at(r, hint_);
    return {(c / r) * g.value, (c * s / (r * r)) * (g.slope - g.value / r)};
}

Complex LineIntegrator::half_from_origin(const Line& line, int d, int p, const OriginMoments& origin) {
    // Offset 0: r = |s| and ∂Q/∂s = sign(s)·G(r). Either σ = r (the half starts at s = 0) or
    // σ = w − r (it ends there); the weight (w − σ)^p becomes (w − r)^p or r^p.
    const double w = line.half_width;
    const auto& M = origin.M;
    const double kappa = p == 2 ? 0.5 : 1.0;
    if (line.centre == 0.0) {
        // The half starts at s = 0, so σ = r and sign(s) = d, and (w − r)^p expands into moments;
        // e.g. p = 2 gives w²M0 − 2wM1 + M2.
        const Complex weighted = p == 0 ? M[0] : p == 1 ? w * M[0] - M[1] : w * w * M[0] - 2.0 * w * M[1] + M[2];
        return static_cast<double>(d) * kappa * weighted;
    }
    // Here sc = −d·w, so s = −d·r: the sign is −d, and the weight (w − σ)^p = r^p takes M[p]
    // alone.
    return -static_cast<double>(d) * kappa * M[p];
}

void LineIntegrator::add_radius_crossings(const Line& line, int d, double sa, double sb) {
    // sa, sb on one side of s = 0 (or at it): r is monotone between them.
    const double c = line.offset;
    const double ra = std::sqrt(sa * sa + c * c);
    const double rb = std::sqrt(sb * sb + c * c);
    const double lo = std::min(ra, rb);
    const double hi = std::max(ra, rb);
    const double side = (sa + sb) >= 0.0 ? 1.0 : -1.0;
    const auto& radii = g_.table().r;
    // Radii strictly between lo and hi exceed lo ≥ |c|, so the root is real; each is mapped back
    // to σ = d·(s − sc).
    for (int k = g_.interval(lo) + 1; k < g_.size() && radii[k] < hi; ++k) {
        if (radii[k] <= lo) {
            continue;
        }
        const double s = side * std::sqrt(radii[k] * radii[k] - c * c);
        cuts_.push_back(d * (s - line.centre));
    }
}

void LineIntegrator::cut(const Line& line, int d) {
    const double w = line.half_width;
    const double s0 = line.centre;
    const double s1 = line.centre + d * w;
    cuts_.clear();
    cuts_.push_back(0.0);
    cuts_.push_back(w);
    // r falls to |c| at s = 0 and rises again, so each monotone part is searched separately and s
    // = 0 becomes a cut too.
    if ((s0 < 0.0 && s1 > 0.0) || (s0 > 0.0 && s1 < 0.0)) {
        // r has its minimum inside the half: cut there as well.
        cuts_.push_back(-d * s0);
        add_radius_crossings(line, d, s0, 0.0);
        add_radius_crossings(line, d, 0.0, s1);
    } else {
        add_radius_crossings(line, d, s0, s1);
    }
    std::sort(cuts_.begin(), cuts_.end());
    std::erase_if(cuts_, [w](double sigma) { return sigma < 0.0 || sigma > w; });
    // Exact duplicates, such as a radius that falls on an end, are removed so that no piece has
    // length 0.
    cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
    if (pieces_ < 2) {
        return;
    }
    // Split every piece longer than min(w, shorter side)/N into equal parts.
    const double longest = std::min(w, shorter_side_) / pieces_;
    split_.clear();
    split_.push_back(cuts_.front());
    for (std::size_t i = 1; i < cuts_.size(); ++i) {
        const double a = cuts_[i - 1];
        const double length = cuts_[i] - a;
        // The factor 1 − 1e-12 keeps a piece exactly at the maximum length in one part; e.g.
        // longest 0.125 and length 0.3 give ceil(2.4) = 3 parts of 0.1.
        const int parts = static_cast<int>(std::ceil(length / longest * (1.0 - 1e-12)));
        for (int j = 1; j < parts; ++j) {
            split_.push_back(a + length * j / parts);
        }
        split_.push_back(cuts_[i]);
    }
    cuts_.swap(split_);
}

Complex LineIntegrator::cubic(const Line& line, const OriginMoments* origin) {
    auto f = [this, c = line.offset](double s, double) { return along(s, c); };
    Complex sum = 0.0;
    for (int d : {1, -1}) {
        const bool at_origin =
            origin != nullptr && line.offset == 0.0 && (line.centre == 0.0 || line.centre + d * line.half_width == 0.0);
        // L takes the difference of the two halves, hence the factor d.
        sum += static_cast<double>(d) * (at_origin ? half_from_origin(line, d, 2, *origin) : half(line, d, 2, f));
    }
    return sum;
}

Complex LineIntegrator::tent_along(const Line& line, const OriginMoments* origin) {
    auto f = [this, c = line.offset](double s, double) { return along(s, c); };
    Complex sum = 0.0;
    for (int d : {1, -1}) {
        const bool at_origin =
            origin != nullptr && line.offset == 0.0 && (line.centre == 0.0 || line.centre + d * line.half_width == 0.0);
        // The tent weight is even about sc, so the halves add without a sign.
        sum += at_origin ? half_from_origin(line, d, 1, *origin) : half(line, d, 1, f);
    }
    return sum;
}

Complex LineIntegrator::tent_across(const Line& line) {
    if (line.offset == 0.0) {
        return 0.0;
    }
    auto f = [this, c = line.offset](double s, double) { return across(s, c); };
    return half(line, 1, 1, f) + half(line, -1, 1, f);
}

}  // namespace sheet::kernel::detail
