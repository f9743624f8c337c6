// A small run of the solver and the output step on files written by the test itself: the work
// file's planes, the contrast plane and synthetic kernel spectra laid out with the fft module,
// and the fields that the steps must produce, computed by direct convolution sums in double.
#pragma once
#include <complex>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "engine/fft/kernel_spectrum.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine::testing {

using cdouble = std::complex<double>;

// A complex field on the grid, cell (i, j) with 0-based i < NX, j < NY.
struct Field {
    int NX = 0, NY = 0;
    std::vector<cdouble> v;
    Field(int nx, int ny) : NX(nx), NY(ny), v(static_cast<std::size_t>(nx) * ny) {}
    cdouble& at(int i, int j) { return v[static_cast<std::size_t>(i + j * NX)]; }
    cdouble at(int i, int j) const { return v[static_cast<std::size_t>(i + j * NX)]; }
};

// A real plane on the grid.
struct RealField {
    int NX = 0, NY = 0;
    std::vector<double> v;
    RealField(int nx, int ny, double value = 0.0) : NX(nx), NY(ny), v(static_cast<std::size_t>(nx) * ny, value) {}
    double& at(int i, int j) { return v[static_cast<std::size_t>(i + j * NX)]; }
    double at(int i, int j) const { return v[static_cast<std::size_t>(i + j * NX)]; }
};

// A kernel component: values at the lags p < NX, q < NY and its mirror signs.
struct Kernel {
    Field lags;
    fft::MirrorSigns signs;
    // The kernel at the lag (p, q) divided by the cell area.
    cdouble at(long p, long q, double cell_area) const;
};

// u(i, j) = Σ a(i − i', j − j')·gx(i', j') + b(i − i', j − j')·gy(i', j').
Field convolve(const Kernel& a, const Kernel& b, const Field& gx, const Field& gy, double cell_area);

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

// The largest |a − b| over the cells, relative to the largest |b|.
double relative_difference(const Field& a, const Field& b);

}  // namespace sheet::engine::testing
