// The spectra of the kernel file as the operator application reads and writes them.
//
// The kernel file's records ("units") are one grid plane long (4·NXY bytes). A doubled-grid
// array of 2NX × 2NY complex values takes 8 units from its first unit on: its real parts
// (4·NXY words) in the first four, its imaginary parts in the next four. The kernel step writes
// the operator spectra with this adapter; the solver and the output step read them and keep
// their source spectra and partial sums in it.
#pragma once
#include <map>
#include <span>
#include <string>

#include "common/record_store.hpp"
#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/fft/operator_application.hpp"
#include "engine/fft/spectrum_store.hpp"
#include "engine/solve/held_spectra.hpp"

namespace sheet::engine {

class KernelFileSpectra final : public fft::SpectrumStore {
public:
    // `store` is the channel holding the open kernel file; `name` names it in messages.
    KernelFileSpectra(RecordStore& store, std::string name, fft::GridShape shape)
        : store_(&store), name_(std::move(name)), shape_(shape) {}

    // Units the file does not hold yet (a file that ends before them, or a hole left between
    // units written) read as zeros: a kernel file whose spectra were never computed is a zero
    // operator, never left-over memory. A channel without a file or a failed read ends the run.
    void read(int first_unit, std::span<float> re, std::span<float> im) override;
    // Both blocks in one transfer; a failed write ends the run.
    void write(int first_unit, std::span<const float> re, std::span<const float> im) override;

private:
    void read_block(int unit, std::span<float> block);
    void check_sizes(std::size_t re_size, std::size_t im_size) const;
    [[noreturn]] void fail(const char* what, int unit) const;
    std::int32_t unit_length() const;

    RecordStore* store_;
    std::string name_;
    fft::GridShape shape_;
};

// The spectra of a run, kept in memory for the whole run.
//
// The operator spectra (units 34 to 105) go to the kernel file as they are written, exactly as
// KernelFileSpectra writes them, so that a restarted run finds them there; a restarted run reads
// each from the file once, when it is first used. The source spectra (units 18 and 26) and the
// partial sum (unit 58) only live for one application and stay in memory: nothing reads them
// back from the file. Arrays are read and written at the first units of the unit table.
class RunSpectra final : public SheetSpectra {
public:
    RunSpectra(RecordStore& store, std::string name, fft::GridShape shape)
        : file_(store, std::move(name), shape), arrays_(shape) {}

    void read(int first_unit, std::span<float> re, std::span<float> im) override;
    void write(int first_unit, std::span<const float> re, std::span<const float> im) override;
    void hand_over(int first_unit, fft::DoubledGrid&& a) override;
    // Always an array: one not held yet is read from the file (zeros where the file ends).
    const fft::DoubledGrid* held(int first_unit) override;

    // The held array of a source spectrum, for an application to compute it in place.
    fft::DoubledGrid& source(fft::Source source) override;

private:
    KernelFileSpectra file_;
    HeldSpectra arrays_;
};

}  // namespace sheet::engine
