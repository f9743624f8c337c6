// Closed-form static corrections of the kernel's near block.
//
// The near-table basic functions carry logarithmic static terms (a potential c·ln r/(2π)) that
// the far-table functions do not; the near block of the JS and HS kernels adds them back in
// closed form. The three 2 × 2 tables hold the tent-weighted cell integrals of the second
// derivatives of ln r,
//
//     TA(i, j) = ∫∫ (DX − |s|)·(DY − |t|)·∂²(ln r)/∂x²  (x + s, y + t) ds dt,
//     TB(i, j) = the same with ∂²(ln r)/∂y²,
//     TC(1, 1) = the same with ∂²(ln r)/∂x∂y (TC is 0 elsewhere: the integrand is odd there),
//
// at the offset x = i·DX, y = j·DY (i, j ∈ {0, 1}): the first index counts steps of DX. Since
// ∇² ln r = 2π·δ, TA + TB is 2π·DX·DY at the self element and 0 at the others.
#pragma once
#include <array>

namespace sheet::kernel {

struct StaticTables {
    std::array<std::array<double, 2>, 2> TA{};  // TA[i][j]
    std::array<std::array<double, 2>, 2> TB{};
    std::array<std::array<double, 2>, 2> TC{};

    // The values for grid element (a, b), a, b ∈ {1, 2}, of a kernel grid whose first index a
    // counts steps of DY and second index b steps of DX: the table value (b − 1, a − 1).
    double TA_at(int a, int b) const { return TA[b - 1][a - 1]; }
    double TB_at(int a, int b) const { return TB[b - 1][a - 1]; }
    double TC_at(int a, int b) const { return TC[b - 1][a - 1]; }
};

// The three tables for cells of DX × DY, from the corner primitives of ln r and atan2.
StaticTables static_tables(double dx, double dy);

}  // namespace sheet::kernel
