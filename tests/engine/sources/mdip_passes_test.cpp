// The passes of the magnetic-dipole step on planes in memory: symmetries of a vertical dipole,
// cancelling moments, plane rebuilds per level, and the far-offset limit of the static planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/kernel/mdip_passes.hpp"

namespace sheet::kernel {
namespace {

using cf = std::complex<float>;

// The five field planes in memory, with the number of visits of each.
class MemoryFields : public FieldAccumulators {
public:
    explicit MemoryFields(const GridGeometry& g) : n_(static_cast<std::size_t>(g.nx) * g.ny), ny_(g.ny) {
        for (auto& p : planes_) p = {std::vector<float>(n_, 0.0f), std::vector<float>(n_, 0.0f)};
    }
    void clear(FieldPlane f) override {
        std::fill(re(f).begin(), re(f).end(), 0.0f);
        std::fill(im(f).begin(), im(f).end(), 0.0f);
    }
    void update(FieldPlane f, const Add& add) override {
        ++visits[static_cast<int>(f)];
        add(re(f), im(f));
    }
    cf at(FieldPlane f, int i, int j) const {
        const auto& p = planes_[static_cast<int>(f)];
        const std::size_t k = static_cast<std::size_t>(i - 1) * ny_ + (j - 1);
        return {p.first[k], p.second[k]};
    }
    float largest(FieldPlane f) const {
        const auto& p = planes_[static_cast<int>(f)];
        float m = 0.0f;
        for (std::size_t k = 0; k < n_; ++k) m = std::max(m, std::hypot(p.first[k], p.second[k]));
        return m;
    }
    std::array<int, 5> visits{};

private:
    std::vector<float>& re(FieldPlane f) { return planes_[static_cast<int>(f)].first; }
    std::vector<float>& im(FieldPlane f) { return planes_[static_cast<int>(f)].second; }
    std::size_t n_;
    int ny_;
    std::array<std::pair<std::vector<float>, std::vector<float>>, 5> planes_;
};

constexpr std::array<FieldPlane, 5> kAll{FieldPlane::Ex, FieldPlane::Ey, FieldPlane::Hx, FieldPlane::Hy,
                                         FieldPlane::Hz};

const hankel::HankelFilters& filters() {
    static const hankel::HankelFilters f;
    return f;
}

// 16 × 12 cells of 100 m × 80 m, a 50 S sheet on 0.02 S/m over 0.005 S/m, period 1 s.
const std::array<double, 3> kDz{0.0, 800.0, 0.0};
const std::array<double, 3> kSigma{0.0, 0.02, 0.005};
DipoleModel small_model(float zrecv = -30.0f) {
    const GridGeometry grid{16, 12, 100.0f, 80.0f};
    return {grid, dipole_earth(1.0f, 50.0f, {2, kDz, kSigma}, 0.0), zrecv};
}

MemoryFields run(const DipoleModel& model, const std::vector<MagneticDipole>& dipoles, PlaneBuilds* builds = nullptr) {
    MemoryFields fields(model.grid);
    const PlaneBuilds b = dipole_source_fields(filters(), model, dipoles, fields);
    if (builds) *builds = b;
    return fields;
}

// A vertical dipole in cell (8, 6): its E circles it, so Ex is odd in y and even in x about the
// dipole and Ey odd in x and even in y; Hx is odd in x, Hy odd in y and Hz even in both. The
// mirror cells of the grid are compared exactly (one plane element, the parity sign applied).
TEST(MagneticDipolePasses, VerticalDipoleFieldsHaveTheSymmetriesOfTheirComponents) {
    const DipoleModel model = small_model();
    const MemoryFields f = run(model, {{8, 6, -120.0f, {cf{}, cf{}, cf{2.0e4f, -1.0e4f}}}});
    struct Symmetry {
        FieldPlane field;
        int sx, sy;  // signs under x → −x and y → −y about the dipole
    };
    for (const Symmetry s :
         {Symmetry{FieldPlane::Ex, 1, -1}, Symmetry{FieldPlane::Ey, -1, 1}, Symmetry{FieldPlane::Hx, -1, 1},
          Symmetry{FieldPlane::Hy, 1, -1}, Symmetry{FieldPlane::Hz, 1, 1}}) {
        EXPECT_GT(f.largest(s.field), 0.0f);
        for (int p = 0; p <= 7; ++p)
            for (int q = 0; q <= 5; ++q) {
                const cf v = f.at(s.field, 8 + p, 6 + q);
                EXPECT_EQ(f.at(s.field, 8 - p, 6 + q), static_cast<float>(s.sx) * v) << p << "," << q;
                EXPECT_EQ(f.at(s.field, 8 + p, 6 - q), static_cast<float>(s.sy) * v) << p << "," << q;
            }
    }
    // On the axes the odd components vanish exactly.
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(f.at(FieldPlane::Ex, i, 6), cf{}) << i;
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(f.at(FieldPlane::Ey, 8, j), cf{}) << j;
}

// Two dipoles at one level in one cell with moments m and −m leave every plane at zero up to
// single-precision rounding, whatever their moments' directions.
TEST(MagneticDipolePasses, OppositeMomentsInOneCellCancel) {
    const DipoleModel model = small_model();
    const std::array<cf, 3> m{cf{1.0e4f, 2.0e3f}, cf{-3.0e3f, 5.0e3f}, cf{7.0e3f, -1.0e3f}};
    const std::array<cf, 3> minus_m{-m[0], -m[1], -m[2]};
    const MemoryFields one = run(model, {{5, 9, -75.0f, m}});
    const MemoryFields both = run(model, {{5, 9, -75.0f, m}, {5, 9, -75.0f, minus_m}});
    for (FieldPlane p : kAll) {
        EXPECT_GT(one.largest(p), 0.0f);
        EXPECT_LE(both.largest(p), 1e-6f * one.largest(p));
    }
}

// Every pass builds its planes for the first dipole and again whenever the level changes from one
// dipole to the next, and visits each of its field planes once per dipole.
TEST(MagneticDipolePasses, PlanesAreRebuiltWhenTheLevelChanges) {
    const DipoleModel model = small_model();
    struct Row {
        std::vector<float> levels;
        int builds;
    };
    for (const Row& row : {Row{{-100.0f, -200.0f, -100.0f}, 3}, Row{{-100.0f, -100.0f, -200.0f}, 2},
                           Row{{-100.0f, -100.0f, -100.0f}, 1}}) {
        std::vector<MagneticDipole> dipoles;
        for (std::size_t k = 0; k < row.levels.size(); ++k)
            dipoles.push_back({3 + static_cast<int>(k), 4, row.levels[k], {cf{1.0f}, cf{}, cf{1.0f}}});
        PlaneBuilds b;
        const MemoryFields f = run(model, dipoles, &b);
        EXPECT_EQ(b.electric, row.builds);
        EXPECT_EQ(b.statics, row.builds);
        EXPECT_EQ(b.induced, row.builds);
        const int n = static_cast<int>(dipoles.size());
        EXPECT_EQ(f.visits, (std::array<int, 5>{n, n, 2 * n, 2 * n, 2 * n}));
    }
}

// Far above a fine grid the static planes at the dipole's own cell approach the point values
// (DX·DY)²·∂²(1/R)/(4π): XXs(1, 1) ≈ YYs(1, 1) ≈ −(DX·DY)²/(4π|d|³), ZZs(1, 1) ≈ 2·(DX·DY)²/(4π|d|³),
// within about (DX/d)²; the odd planes are 0 there.
TEST(MagneticDipolePasses, StaticPlanesFarAboveTheGridApproachThePointValues) {
    const GridGeometry grid{8, 8, 1.0f, 0.8f};
    for (const double d : {-300.0, 300.0}) {
        const CouplingPlanes p = static_planes(grid, d);
        const double area = 1.0 * 0.8;
        const double point = area * area / (4 * std::numbers::pi * std::abs(d * d * d));
        EXPECT_NEAR(p[Coupling::xx].re[0], -point, 1e-4 * point);
        EXPECT_NEAR(p[Coupling::yy].re[0], -point, 1e-4 * point);
        EXPECT_NEAR(p[Coupling::zz].re[0], 2 * point, 1e-4 * point);
        for (Coupling c : {Coupling::xy, Coupling::xz, Coupling::yz}) EXPECT_EQ(p[c].re[0], 0.0f);
        for (const KernelGrid& plane : p.planes)
            EXPECT_TRUE(std::all_of(plane.im.begin(), plane.im.end(), [](float v) { return v == 0.0f; }));
    }
}

}  // namespace
}  // namespace sheet::kernel
