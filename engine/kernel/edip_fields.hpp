// The normal fields of horizontal electric dipoles: the impressed current of each dipole spread
// over its cell, in the sheet of normal conductance Sn over the layered section.
//
// The fields come from the cell-integral kernels of the kernel step built with the background
// sheet Sn (KernelModel::s0 = Sn), so the receiver correction, the gap and the singular
// constants are the kernel step's, and each dipole is stamped onto the grid directly:
//   E at the sheet:           𝒢 = (JS − 1)/(2·Sn),  Ex = 𝒢xx∗Px + 𝒢xy∗Py,  Ey = 𝒢xy∗Px + 𝒢yy∗Py;
//   H at the receiver level:  Hx = −(HSxy∗Px + HSyy∗Py),  Hy = HSxx∗Px + HSxy∗Py,
//                             Hz = H_zx∗Px + H_zy∗Py,
// every kernel value divided by DX·DY. A stored value is the field averaged over the receiving
// cell and the dipole's cell (the dipole's own cell included), as the solver's grid values are.
#pragma once
#include <array>
#include <complex>
#include <span>
#include <vector>

#include "engine/kernel/kernel_grid.hpp"
#include "engine/kernel/mdip_passes.hpp"

namespace sheet::kernel {

// One electric dipole: its cell (grid x index i, y index j, from 1) and its impressed sheet
// current density (A/m) over that cell; the moment is P·DX·DY (A·m).
struct ElectricDipole {
    int i = 1, j = 1;
    std::array<std::complex<float>, 2> P{};  // Px, Py
};

// Which of the normal fields to build: E at the sheet (Ex, Ey) or H at the receiver level
// (Hx, Hy, Hz). The kernels of the other family are not built.
enum class NormalFields { electric, magnetic };

// Sets the planes of `which` to the normal fields of `dipoles`. `model.s0` is the normal
// conductance Sn. Throws std::invalid_argument for a dipole outside the grid and FatalError
// "<<<   Too large   Rmax/R0   >>>" for a grid too large for the far table.
void electric_dipole_fields(const hankel::HankelFilters& filters, const KernelModel& model,
                            std::span<const ElectricDipole> dipoles, NormalFields which, FieldAccumulators& fields);

// The five field planes in memory (y index fastest, NX·NY values each).
class FieldPlanes final : public FieldAccumulators {
public:
    FieldPlanes(int nx, int ny);
    void clear(FieldPlane plane) override;
    void update(FieldPlane plane, const Add& add) override;
    std::span<const float> re(FieldPlane plane) const { return planes_[index(plane)].re; }
    std::span<const float> im(FieldPlane plane) const { return planes_[index(plane)].im; }

private:
    static std::size_t index(FieldPlane plane) { return static_cast<std::size_t>(plane); }
    std::array<KernelGrid, 5> planes_;
};

}  // namespace sheet::kernel
