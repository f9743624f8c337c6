// The values the solver and output stages take, on files written by the test itself: the work
// file's planes, the contrast plane and synthetic kernel spectra laid out with the fft module,
// and the fields that the stages must produce, computed by direct convolution sums in double.
#pragma once
#include <complex>
#include <random>
#include <sstream>
#include <vector>

#include "convolution_sums.hpp"
#include "engine/fft/kernel_spectrum.hpp"
#include "common/console.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/model/run_config.hpp"
#include "engine/model/set_up_values.hpp"

namespace sheet::engine::testing {

class SyntheticRun {
public:
    static constexpr int NX = 8, NY = 6;
    static constexpr float DX = 2.0f, DY = 3.0f;

    // Opens new files "syn.wkf" and "syn.wkg" in the current folder.
    explicit SyntheticRun(const std::string& SYB, unsigned seed = 7);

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
    std::mt19937 rng_;

public:
    // What the stages take: the console shows the progress lines, the report is discarded
    // unless a test selects a print file.
    Console console{keyboard_, screen_};
    Report report{screen_};
    Model model;
    RunConfig config;
    SetUpValues set_up;
    RunFiles files{{NX, NY}};
    Workspace workspace{{NX, NY}, fft::thread_count_from_environment()};
};

}  // namespace sheet::engine::testing
