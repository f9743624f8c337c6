// The grid planes of the magnetic-dipole source fields: for one dipole level, the cell integrals
// that couple a dipole's moment to a field component in every receiver cell.
//
// A pass fills six coupling planes, named by the field component and the moment component they
// mostly join (first index along y fastest, element (a, b) for the offset ((b − 1)·DX, (a − 1)·DY)
// from the dipole's cell, as every kernel grid; values not divided by the cell areas):
//   slot  electric and induced passes        static pass (over 4π)   parity in x, y
//   xx    XX of the λ-weighted function      XXs                     even, even
//   xy    XY of the λ-weighted function      XYs                     odd, odd
//   yy    YY of the λ-weighted function      YYs                     even, even
//   xz    X of the plain function            XZs                     odd, even
//   yz    Y of the plain function            YZs                     even, odd
//   zz    XX + YY (induced pass only)        ZZs = −(XXs + YYs)      even, even
// The parity gives the sign of a plane at negative offsets.
#pragma once
#include <array>

#include "engine/fft/worker_pool.hpp"
#include "engine/kernel/kernel_grid.hpp"
#include "engine/kernel/mdip_spectra.hpp"

namespace sheet::kernel {

enum class Coupling { xx, xy, yy, xz, yz, zz };

// Signs of a plane at negative x offsets and at negative y offsets.
struct Parity {
    int x, y;
};

constexpr Parity parity(Coupling c) {
    switch (c) {
        case Coupling::xy:
            return {-1, -1};
        case Coupling::xz:
            return {-1, 1};
        case Coupling::yz:
            return {1, -1};
        default:
            return {1, 1};
    }
}

struct CouplingPlanes {
    explicit CouplingPlanes(const GridGeometry& grid);
    std::array<KernelGrid, 6> planes;  // in the order of Coupling
    KernelGrid& operator[](Coupling c) { return planes[static_cast<int>(c)]; }
    const KernelGrid& operator[](Coupling c) const { return planes[static_cast<int>(c)]; }
};

// The planes of the electric pass (E at the sheet; zz stays 0) or of the induced pass (H at the
// receiver level) for a dipole at distance d from the sheet (electric) or from the receiver level
// to the dipole's image (induced): each operator as its far-zone variant on the far table and
// its near-zone variant on the near table, with the singular constants 0. Throws FatalError
// "<<<   Too large   Rmax/R0   >>>" for a grid too large for the far table. With a pool, the two
// tables and then the planes are computed side by side (the same values for every thread count).
CouplingPlanes spectral_planes(const hankel::HankelFilters& filters, const DipoleEarth& earth, DipolePass pass,
                               const GridGeometry& grid, double d, const fft::WorkerPool* pool = nullptr);

// The planes of the static pass (free-space field, imaginary parts 0) at the signed vertical
// offset d = ZRECV − ZS_DPL of the receiver level from the dipole, each static cell integral
// times 1/(4π) in single precision; with a pool, the planes side by side.
CouplingPlanes static_planes(const GridGeometry& grid, double d, const fft::WorkerPool* pool = nullptr);

}  // namespace sheet::kernel
