// Where the operator application finds its spectra: the kernel file in a run, memory in tests.
#pragma once
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "common/kernel_units.hpp"
#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/fft/kernel_spectrum.hpp"

namespace sheet::fft {

class FoldedSpectrum;

// Kernel-file units (records of 4·NXY bytes, one grid plane each) used by the operator
// application, from the kernel file's table. A doubled-grid array takes 8 units: 4 of real parts,
// then 4 of imaginary parts.
namespace unit {
inline constexpr int per_doubled_array = 8;
inline constexpr KernelFilePlan kTable{};

inline constexpr int source_x = kTable.source_spectrum_x;  // spectrum of the x source of the current application
inline constexpr int source_y = kTable.source_spectrum_y;  // spectrum of the y source
inline constexpr int scratch = kTable.scratch;             // partial sum of a tensor application

inline constexpr int JSxx = kTable.JSxx;  // electric operator
inline constexpr int JSxy = kTable.JSxy;  // (used for both xy and yx)
inline constexpr int JSyy = kTable.JSyy;
inline constexpr int HSxx = kTable.HSxx;  // horizontal magnetic field at the receiver level
inline constexpr int HSxy = kTable.HSxy;
inline constexpr int HSyy = kTable.HSyy;
inline constexpr int H_zx = kTable.H_zx;  // vertical magnetic field
inline constexpr int H_zy = kTable.H_zy;
}  // namespace unit

// Reads and writes whole doubled-grid arrays at a first unit: `re` and `im` hold NTOT values
// each and go to the 8 units from `first_unit` on (real block, then imaginary block).
class SpectrumStore {
public:
    virtual ~SpectrumStore() = default;
    virtual void read(int first_unit, std::span<float> re, std::span<float> im) = 0;
    virtual void write(int first_unit, std::span<const float> re, std::span<const float> im) = 0;
    // write() of a whole array that the caller no longer needs: a store that holds its arrays
    // in memory keeps this one as it is, without a copy.
    virtual void hand_over(int first_unit, DoubledGrid&& a) { write(first_unit, a.re(), a.im()); }
    // hand_over() of a kernel spectrum laid out with `signs`: a store that keeps kernel spectra
    // folded keeps its quarter.
    virtual void hand_over_kernel(int first_unit, DoubledGrid&& a, MirrorSigns /*signs*/) {
        hand_over(first_unit, std::move(a));
    }
    // The whole array at `first_unit` when the store keeps it in memory, so that an application
    // can use it where it lies; nullptr when it does not (the caller then reads it).
    virtual const DoubledGrid* held(int /*first_unit*/) { return nullptr; }
    // The kernel spectrum at `first_unit` when the store keeps it folded; nullptr otherwise.
    virtual const FoldedSpectrum* folded(int /*first_unit*/) { return nullptr; }
};

// A SpectrumStore in memory, unit by unit like the kernel file, so that arrays written at
// overlapping units overwrite each other as they would on disk. Reading a unit never written
// throws std::out_of_range.
class MemorySpectrumStore final : public SpectrumStore {
public:
    explicit MemorySpectrumStore(GridShape shape) : shape_(shape) {}

    void read(int first_unit, std::span<float> re, std::span<float> im) override;
    void write(int first_unit, std::span<const float> re, std::span<const float> im) override;

private:
    void check_sizes(std::size_t re_size, std::size_t im_size) const;

    GridShape shape_;
    std::map<int, std::vector<float>> units_;
};

}  // namespace sheet::fft
