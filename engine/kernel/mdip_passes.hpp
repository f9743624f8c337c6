// The three passes of the magnetic-dipole source fields over the dipole list, and the stamp that
// adds one dipole's share to a field plane.
//
// Pass 1 (electric): the normal E at the sheet, d = |ZS|:
//   Ex += mx·xy + my·yy + mz·yz,   Ey −= mx·xx + my·xy + mz·xz.
// Pass 2 (static): the free-space H at the receiver level, d = ZRECV − ZS:
//   Hx += mx·xx + my·xy + mz·xz,   Hy += mx·xy + my·yy + mz·yz,   Hz += mx·xz + my·yz + mz·zz.
// Pass 3 (induced): the H of the earth and the normal sheet, d = |ZRECV + ZS| (the receiver's
// distance from the dipole's image):
//   Hx += −mx·xx − my·xy + mz·xz,  Hy += −mx·xy − my·yy + mz·yz,  Hz += −mx·xz − my·yz − mz·zz.
// The E planes start at 0 before pass 1, the H planes before pass 2. A pass walks the list in
// order and rebuilds its coupling planes (mdip_planes.hpp) whenever |ZS| differs from the
// previous dipole's: dipoles at one level in a row share them.
//
// A stored value is the field averaged over the receiving cell and over the dipole's cell (the
// moment spread evenly over its cell), the tent-weighted double average of the point field:
// plane value / (DX·DY)².
#pragma once
#include <array>
#include <complex>
#include <functional>
#include <span>

#include "engine/kernel/mdip_planes.hpp"

namespace sheet::kernel {

// One magnetic dipole: its cell (grid x index i, y index j, from 1), its level z < 0 and its
// total moment (A·m²).
struct MagneticDipole {
    int i = 1, j = 1;
    float z = -1.0f;
    std::array<std::complex<float>, 3> m{};  // mx, my, mz
};

enum class FieldPlane { Ex, Ey, Hx, Hy, Hz };

// Where the passes accumulate: five complex planes (y index fastest), each lent to the pass for
// one dipole at a time.
class FieldAccumulators {
public:
    using Add = std::function<void(std::span<float> re, std::span<float> im)>;
    virtual ~FieldAccumulators() = default;
    // Sets the plane to 0.
    virtual void clear(FieldPlane plane) = 0;
    // Hands the plane's current values to `add` and keeps what it leaves there.
    virtual void update(FieldPlane plane, const Add& add) = 0;
};

// How often each pass built its planes.
struct PlaneBuilds {
    int electric = 0, statics = 0, induced = 0;
};

// The model values the passes need.
struct DipoleModel {
    GridGeometry grid;
    DipoleEarth earth;
    float zrecv = 0.0f;  // ZRECV ≤ 0
};

// Runs the three passes for `dipoles` into `fields`; with a pool, each build of planes shares
// its work among the pool's threads.
PlaneBuilds dipole_source_fields(const hankel::HankelFilters& filters, const DipoleModel& model,
                                 std::span<const MagneticDipole> dipoles, FieldAccumulators& fields,
                                 const fft::WorkerPool* pool = nullptr);

// Adds weight·σ·K(|Δa| + 1, |Δb| + 1) to every element (a, b) of the plane (re, im), with
// Δa = a − j, Δb = b − i for the dipole cell (i, j) and σ the parity sign of K for the negative
// offsets (σx when Δb < 0, σy when Δa < 0, their product when both are).
void stamp(const GridGeometry& grid, int i, int j, std::complex<float> weight, const KernelGrid& K, Parity signs,
           std::span<float> re, std::span<float> im);

}  // namespace sheet::kernel
