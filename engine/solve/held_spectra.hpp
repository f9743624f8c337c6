// Spectra held in memory as whole doubled-grid arrays, by the first unit of the kernel file's unit
// table that an array takes: the kernel spectra of the core's operator, the arrays a run keeps of
// its kernel file, and the source spectra of a solve.
#pragma once
#include <map>

#include "engine/fft/folded_spectrum.hpp"
#include "engine/solve/convolution.hpp"

namespace sheet::engine {

// How kernel spectra handed over are kept: whole, or folded to the quarter their mirror signs
// give the rest from (a quarter of the memory; the same values to the rounding of single
// precision, not to the last bit).
enum class KernelForm { whole, folded };

// The form an operator keeps its kernel spectra in: whole up to 65,536 cells, so that those grids
// give the numbers they always gave, folded beyond.
KernelForm kernel_form(fft::GridShape shape);

class HeldSpectra final : public SheetSpectra {
public:
    explicit HeldSpectra(fft::GridShape shape, KernelForm form = KernelForm::whole) : shape_(shape), form_(form) {}

    // An array written at a first unit that overlaps another's replaces it, as on the file.
    // Reading an array never written throws std::out_of_range.
    void read(int first_unit, std::span<float> re, std::span<float> im) override;
    void write(int first_unit, std::span<const float> re, std::span<const float> im) override;
    void hand_over(int first_unit, fft::DoubledGrid&& a) override;
    void hand_over_kernel(int first_unit, fft::DoubledGrid&& a, fft::MirrorSigns signs) override;
    // nullptr for an array never written.
    const fft::DoubledGrid* held(int first_unit) override { return find(first_unit); }
    const fft::DoubledGrid* find(int first_unit) const;
    const fft::FoldedSpectrum* folded(int first_unit) override { return find_folded(first_unit); }
    const fft::FoldedSpectrum* find_folded(int first_unit) const;
    fft::DoubledGrid& source(fft::Source source) override { return slot(fft::source_unit(source)); }

    // The array at `first_unit`, made (zeros) when it is not held, replacing those it overlaps.
    fft::DoubledGrid& slot(int first_unit);

private:
    void check_shape(std::size_t re_size, std::size_t im_size) const;
    void erase_overlapping(int first_unit);

    fft::GridShape shape_;
    KernelForm form_;
    std::map<int, fft::DoubledGrid> arrays_;
    std::map<int, fft::FoldedSpectrum> folded_;
};

// The spectra of one solve on a shared operator: the operator's kernel spectra, read only, and
// the solve's own source spectra and partial sums, so that the operator's arrays never change.
class SolveSpectra final : public SheetSpectra {
public:
    SolveSpectra(const HeldSpectra& kernels, fft::GridShape shape) : kernels_(kernels), own_(shape) {}

    void read(int first_unit, std::span<float> re, std::span<float> im) override;
    // Source spectra and partial sums only: a kernel unit throws std::logic_error.
    void write(int first_unit, std::span<const float> re, std::span<const float> im) override;
    const fft::DoubledGrid* held(int first_unit) override;
    const fft::FoldedSpectrum* folded(int first_unit) override;
    fft::DoubledGrid& source(fft::Source source) override { return own_.source(source); }

private:
    const HeldSpectra& kernels_;
    HeldSpectra own_;
};

}  // namespace sheet::engine
