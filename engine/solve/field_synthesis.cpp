/*
 * Builds the output fields from the solved iterate U. Planes in the work file's y-fastest order
 * are transposed to x fastest before they meet U, a or R, and operator results are transposed
 * back, so each field comes out y fastest. store_sheet_current must run before
 * total_magnetic_field, because the operator application there reads the source spectra it stored.
 */
#include "engine/solve/field_synthesis.hpp"

#include "engine/fft/transpose.hpp"
#include "engine/solve/output_fields.hpp"

namespace sheet::engine {

namespace {

// A plane turned from y fastest to x fastest.
GridPlane x_fastest(std::span<const float> plane, const IterationGrid& grid) {
    // A copy, so the caller's plane keeps its y-fastest order.
    GridPlane out(plane.begin(), plane.end());
    fft::transpose_in_place(out, static_cast<std::size_t>(grid.NY), static_cast<std::size_t>(grid.NX));
    return out;
}

// The spectrum of the sheet current J_c = a·E0c + Snorm·R·U_c for one component.
void store_current_source(Convolution& op, const IterationGrid& grid, Component c, fft::ConstPlaneView E0,
                          fft::ConstPlaneView U, std::span<const float> a, std::span<const float> R) {
    GridPlanePair J(grid.NXY());
    copy_plane(E0, J.view());
    // E0 arrives y fastest while U, a and R are x fastest, so this transpose must come before the
    // cell-by-cell combination.
    transpose(J.view(), grid.NY, grid.NX);
    sheet_current(J.view(), U, a, R, grid.Snorm);
    op.store_source(c == Component::x ? fft::Source::x : fft::Source::y, J.view());
}

}  // namespace

GridPlanePair total_electric_field(const IterationGrid& grid, fft::ConstPlaneView E0, fft::ConstPlaneView U,
                                   std::span<const float> S, std::span<const float> Sn) {
    GridPlanePair E(grid.NXY()), U_y_fastest(grid.NXY());
    copy_plane(E0, E.view());
    copy_plane(U, U_y_fastest.view());
    // Here the turn goes the other way: U is x fastest, while E0, S and Sn stay y fastest.
    transpose(U_y_fastest.view(), grid.NX, grid.NY);
    electric_field(E.view(), U_y_fastest.view(), S, Sn, grid.Snorm);
    return E;
}

void store_sheet_current(Convolution& op, const IterationGrid& grid, fft::ConstPlaneView E0x, fft::ConstPlaneView E0y,
                         const KrylovVector& U, std::span<const float> S, std::span<const float> Sn,
                         std::span<const float> R) {
    GridPlane a = x_fastest(S, grid);
    // a is written in place over the transposed S, and this one factor serves both components.
    current_factor(a, x_fastest(Sn, grid), grid.Snorm, a);
    store_current_source(op, grid, Component::x, E0x, component(U, Component::x, grid.NXY()), a, R);
    store_current_source(op, grid, Component::y, E0y, component(U, Component::y, grid.NXY()), a, R);
}

GridPlanePair total_magnetic_field(Convolution& op, const IterationGrid& grid, const MagneticComponent& c,
                                   fft::ConstPlaneView H0) {
    GridPlanePair T(grid.NXY()), H(grid.NXY());
    op.apply(c.units, T.view());
    // The operator's result is x fastest, and turning it makes it match H0 cell by cell.
    transpose(T.view(), grid.NX, grid.NY);
    copy_plane(H0, H.view());
    add_anomalous_field(H.view(), T.view(), c.sign);
    return H;
}

void sheet_contrast(std::span<const float> S, int NX, int NY, float Snorm, std::span<float> R) {
    for (int i = 0; i < NX; ++i) {
        for (int j = 0; j < NY; ++j) {
            const float s = S[static_cast<std::size_t>(i) * NY + j];
            // Reads y fastest and writes x fastest. For example, s = 3·Snorm gives 2/4 = 0.5, and
            // s = Snorm gives 0.
            R[static_cast<std::size_t>(j) * NX + i] = (s - Snorm) / (s + Snorm);
        }
    }
}

}  // namespace sheet::engine
