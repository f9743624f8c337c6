/*
 * Sets up a small 8 × 6 grid run on fresh files for tests of the solver and output stages. The
 * constructor opens new work and kernel files, sets the grid spacing and modes, and discards the
 * report until a test selects a print file. Random fields and kernels come from one seeded
 * generator, so a given seed gives the same values on every run. The write and read helpers
 * flatten fields in each file's order: y fastest in the work file, x fastest in the kernel file.
 * write_spectrum turns kernel lags into the spectrum that the stages read.
 */
#include "synthetic_run.hpp"

#include <algorithm>
#include <cmath>

#include "engine/files/kernel_file.hpp"

namespace sheet::engine::testing {

SyntheticRun::SyntheticRun(const std::string& SYB, unsigned seed) : rng_(seed), model(grid_model(NX, NY)) {
    files.work.name = "syn.wkf";
    files.kernel.name = "syn.wkg";
    files.work.store().open('n', files.work.name);
    files.kernel.store().open('n', files.kernel.name);
    model.DX = DX;
    model.DY = DY;
    model.DXDY = DX * DY;
    config.set_modes("INTL", SYB);
    report.window = MAP_WINDOW(40, NX, NY);
    report.print.select_discard();
}

Field SyntheticRun::random_field(double scale) {
    std::uniform_real_distribution<double> u(-scale, scale);
    Field f(NX, NY);
    for (cdouble& v : f.v) v = {u(rng_), u(rng_)};
    return f;
}

Kernel SyntheticRun::random_kernel(fft::MirrorSigns signs) {
    // Decaying with the lag, as a physical kernel does.
    Field lags = random_field();
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) lags.at(i, j) /= 1.0 + i * i + j * j;
    return {lags, signs};
}

void SyntheticRun::write_work_plane(std::int32_t record, const RealField& f) {
    files.work.by_record().write(record, real_plane(f, true));
}

void SyntheticRun::write_work_field(std::int32_t record, const Field& f) {
    files.work.by_record().write(record, part(f, true, false), part(f, true, true));
}

void SyntheticRun::write_kernel_plane(std::int32_t unit, const RealField& f) {
    files.kernel.by_unit().write(unit, real_plane(f, false));
}

void SyntheticRun::write_kernel_field(std::int32_t unit, const Field& f) {
    files.kernel.by_unit().write(unit, part(f, false, false), part(f, false, true));
}

void SyntheticRun::write_spectrum(std::int32_t unit, const Kernel& k) {
    // The kernel step's grid arrays run y fastest.
    const std::vector<float> re = part(k.lags, true, false), im = part(k.lags, true, true);
    fft::DoubledGrid d(grid_shape(model));
    fft::kernel_spectrum(workspace.fft_plan(), {re, im}, k.signs, DX * DY, d);
    KernelFileSpectra(files.kernel.store(), files.kernel.name, grid_shape(model))
        .write(unit, d.re(), d.im());
}

Field SyntheticRun::read_work_field(std::int32_t record) {
    std::vector<float> re(NX * NY), im(NX * NY);
    files.work.by_record().read(record, re, im);
    return field_of(re, im, NX, NY, true);
}

Field SyntheticRun::read_kernel_field(std::int32_t unit) {
    std::vector<float> re(NX * NY), im(NX * NY);
    files.kernel.by_unit().read(unit, re, im);
    return field_of(re, im, NX, NY, false);
}

}  // namespace sheet::engine::testing
