// Kernel grid construction: the eight grid kernels of the sheet's Green's operator, built from
// the basic functions by cell integrals, and their spectra written to the kernel file.
//
// Each kernel is an NY × NX complex grid array, the first index a (offset (a − 1)·DY in y)
// fastest: element (a, b) is word (a − 1) + (b − 1)·NY of its real and its imaginary plane. Its
// values are the cell integrals ∫∫ (DX − |s|)·(DY − |t|)·k(x + s, y + t) ds dt of the point
// kernel k over a receiver cell and a source cell; the spectrum preparation divides by DX·DY.
//
//   JS (electric field at the sheet): 2·S0·𝒢 + 1, 𝒢 the map from an impressed sheet current J
//       (A/m) to E at the sheet with the background sheet S0 in place, + 1 the identity;
//   HS (horizontal H at the receiver level): Hy = HSxx∗Jx + HSxy∗Jy, Hx = −(HSxy∗Jx + HSyy∗Jy);
//   H_z (vertical H at the receiver level): Hz = H_zx∗Jx + H_zy∗Jy.
#pragma once
#include <functional>
#include <vector>

#include "common/grid_geometry.hpp"
#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/fft/kernel_spectrum.hpp"
#include "engine/fft/spectrum_store.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/hankel/hankel_transform.hpp"
#include "engine/kernel/kernel_setup.hpp"
#include "engine/kernel/kernel_spectra.hpp"
#include "engine/kernel/static_corrections.hpp"

namespace sheet::kernel {

using sheet::GridGeometry;

// One kernel component on the grid (all values 0 at first; a default-made grid has no cells).
struct KernelGrid {
    KernelGrid() = default;
    KernelGrid(int nx, int ny);
    int nx = 0, ny = 0;
    std::vector<float> re, im;

    std::size_t index(int a, int b) const {
        return static_cast<std::size_t>(a - 1) + static_cast<std::size_t>(b - 1) * ny;
    }
    void add_real(int a, int b, double value);
    void scale(float factor);
    void negate() { scale(-1.0f); }
    KernelGrid& operator+=(const KernelGrid& other);
    fft::ConstPlaneView view() const { return {re, im}; }
};

// What the grid construction needs from the first half of the kernel step: the flags, the basic
// functions on both tables and the singular constants, with the receiver step already applied
// to the near magnetic functions (near_magnetic_functions_at_receiver).
struct KernelBasis {
    KernelSetup setup;
    TableFunctions near;
    TableFunctions far;
    SingularConstants constants;
};

// The whole first half of the kernel step for a model: set-up, singular constants, near table,
// far table (with its size check) and the receiver step. With a pool, the two tables are
// computed side by side.
KernelBasis kernel_basis(const hankel::HankelFilters& filters, const KernelModel& model,
                         const fft::WorkerPool* pool = nullptr);

struct JsKernels {
    KernelGrid xx, xy, yy;
};
struct HsKernels {
    KernelGrid xx, xy, yy;
};
struct HzKernels {
    KernelGrid zx, zy;
};

// JSxx = YY(T) + XX(P), JSyy = XX(T) + YY(P), JSxy = XY(P − T), the static corrections of the
// near block (TB, TA, −TC over 2π), all doubled, and −DX·DY at the self element of JSxx, JSyy.
JsKernels js_kernels(const GridGeometry& grid, const KernelBasis& basis, const StaticTables& tables);

// HSxx = YY(H), HSyy = XX(H), HSxy = XY(−H), with the static corrections over 4π when the sheet
// is thin and the receiver level is the sheet's.
HsKernels hs_kernels(const GridGeometry& grid, const KernelBasis& basis, const StaticTables& tables);

// H_zx = Y(Z), H_zy = −X(Z).
HzKernels hz_kernels(const GridGeometry& grid, const KernelBasis& basis);

// The kernel-file units and mirror signs of the eight kernels, in the order they are written.
struct KernelRecord {
    const char* name;
    int unit;
    fft::MirrorSigns signs;
};
inline constexpr KernelRecord kJSxx{"JSxx", fft::unit::JSxx, {1, 1}};
inline constexpr KernelRecord kJSxy{"JSxy", fft::unit::JSxy, {-1, -1}};
inline constexpr KernelRecord kJSyy{"JSyy", fft::unit::JSyy, {1, 1}};
inline constexpr KernelRecord kHSxx{"HSxx", fft::unit::HSxx, {1, 1}};
inline constexpr KernelRecord kHSxy{"HSxy", fft::unit::HSxy, {-1, -1}};
inline constexpr KernelRecord kHSyy{"HSyy", fft::unit::HSyy, {1, 1}};
inline constexpr KernelRecord kH_zx{"H_zx", fft::unit::H_zx, {1, -1}};
inline constexpr KernelRecord kH_zy{"H_zy", fft::unit::H_zy, {-1, 1}};

inline constexpr int kKernelCount = 8;

// The grid construction of all eight kernels, each laid out on the doubled grid with its mirror
// signs and turned into its spectrum, and their storage in the kernel file (units 34 … 105).
// Without a pool the kernels are made and stored one after the other in the table order; with a
// pool each kernel, from its cell integrals to its storage, is one task, the longest first.
// `stored`, when given, is called after each kernel is stored, one call at a time (from the
// pool's threads).
void store_kernels(const fft::FftPlan& plan, const GridGeometry& grid, const KernelBasis& basis,
                   fft::SpectrumStore& store, const fft::WorkerPool* pool = nullptr,
                   const std::function<void()>& stored = {});

}  // namespace sheet::kernel
