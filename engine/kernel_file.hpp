// The spectra of the kernel file as the operator application reads and writes them.
//
// The kernel file's records ("units") are one grid plane long (4·NXY bytes). A doubled-grid
// array of 2NX × 2NY complex values takes 8 units from its first unit on: its real parts
// (4·NXY words) in the first four, its imaginary parts in the next four. The kernel step writes
// the operator spectra with this adapter; the solver and the output step read them and keep
// their source spectra and partial sums in it.
#pragma once
#include <span>
#include <string>

#include "common/record_store.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/fft/spectrum_store.hpp"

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
    void readBlock(int unit, std::span<float> block);
    void checkSizes(std::size_t reSize, std::size_t imSize) const;
    [[noreturn]] void fail(const char* what, int unit) const;
    std::int32_t unitLength() const;

    RecordStore* store_;
    std::string name_;
    fft::GridShape shape_;
};

}  // namespace sheet::engine
