// Spectra held in memory as whole doubled-grid arrays, by the first unit of the kernel file's unit
// table that an array takes: the kernel spectra of the core's operator, the arrays a run keeps of
// its kernel file, and the source spectra of a solve.
#pragma once
#include <map>

#include "engine/solve/convolution.hpp"

namespace sheet::engine {

class HeldSpectra final : public SheetSpectra {
public:
    explicit HeldSpectra(fft::GridShape shape) : shape_(shape) {}

    // An array written at a first unit that overlaps another's replaces it, as on the file.
    // Reading an array never written throws std::out_of_range.
    void read(int first_unit, std::span<float> re, std::span<float> im) override;
    void write(int first_unit, std::span<const float> re, std::span<const float> im) override;
    void hand_over(int first_unit, fft::DoubledGrid&& a) override;
    // nullptr for an array never written.
    const fft::DoubledGrid* held(int first_unit) override { return find(first_unit); }
    const fft::DoubledGrid* find(int first_unit) const;
    fft::DoubledGrid& source(fft::Source source) override { return slot(fft::source_unit(source)); }

    // The array at `first_unit`, made (zeros) when it is not held, replacing those it overlaps.
    fft::DoubledGrid& slot(int first_unit);

private:
    void check_shape(std::size_t re_size, std::size_t im_size) const;

    fft::GridShape shape_;
    std::map<int, fft::DoubledGrid> arrays_;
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
    fft::DoubledGrid& source(fft::Source source) override { return own_.source(source); }

private:
    const HeldSpectra& kernels_;
    HeldSpectra own_;
};

}  // namespace sheet::engine
