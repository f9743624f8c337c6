// A small run of the solver and the output step on files written by the test itself: the work
// file's planes, the contrast plane and synthetic kernel spectra laid out with the fft module,
// and the fields that the steps must produce, computed by direct convolution sums in double.
#pragma once
#include <complex>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "convolution_sums.hpp"
#include "engine/fft/kernel_spectrum.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine::testing {

class SyntheticRun {
public:
    static constexpr int NX = 8, NY = 6;
    static constexpr float DX = 2.0f, DY = 3.0f;

    // Opens new files "syn.wkf" and "syn.wkg" in the current folder.
    explicit SyntheticRun(const std::string& SYB, unsigned seed = 7);

    SheetRun& run() { return *run_; }
    std::string screen() const { return screen_.str(); }
    std::mt19937& rng() { return rng_; }

    Field random_field(double scale = 1.0);
    Kernel random_kernel(fft::MirrorSigns signs);

    // Writes to the work file (y fastest) and the kernel file (x fastest).
    void write_work_plane(std::int32_t record, const RealField& f);
    void write_work_field(std::int32_t record, const Field& f);
    void write_kernel_plane(std::int32_t unit, const RealField& f);
    void write_kernel_field(std::int32_t unit, const Field& f);
    void write_spectrum(std::int32_t unit, const Kernel& k);

    Field read_work_field(std::int32_t record);
    Field read_kernel_field(std::int32_t unit);

private:
    std::istringstream keyboard_;
    std::ostringstream screen_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<SheetRun> run_;
    std::mt19937 rng_;
};

}  // namespace sheet::engine::testing
