#include "synthetic_run.hpp"

#include <algorithm>
#include <cmath>

#include "engine/files/kernel_file.hpp"

namespace sheet::engine::testing {

SyntheticRun::SyntheticRun(const std::string& SYB, unsigned seed) : rng_(seed) {
    console_ = std::make_unique<Console>(keyboard_, screen_);
    run_ = std::make_unique<SheetRun>(*console_, NX, NY);
    SheetRun& r = *run_;
    r.files.work.name = "syn.wkf";
    r.files.kernel.name = "syn.wkg";
    r.files.work.store().open('n', r.files.work.name);
    r.files.kernel.store().open('n', r.files.kernel.name);
    Model m = r.model;
    m.DX = DX;
    m.DY = DY;
    m.DXDY = DX * DY;
    r.set_model(m);
    r.config.set_modes("INTL", SYB);
    r.report.window = MAP_WINDOW(40, NX, NY);
    r.report.print.select_discard();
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
    run_->files.work.by_record().write(record, real_plane(f, true));
}

void SyntheticRun::write_work_field(std::int32_t record, const Field& f) {
    run_->files.work.by_record().write(record, part(f, true, false), part(f, true, true));
}

void SyntheticRun::write_kernel_plane(std::int32_t unit, const RealField& f) {
    run_->files.kernel.by_unit().write(unit, real_plane(f, false));
}

void SyntheticRun::write_kernel_field(std::int32_t unit, const Field& f) {
    run_->files.kernel.by_unit().write(unit, part(f, false, false), part(f, false, true));
}

void SyntheticRun::write_spectrum(std::int32_t unit, const Kernel& k) {
    // The kernel step's grid arrays run y fastest.
    const std::vector<float> re = part(k.lags, true, false), im = part(k.lags, true, true);
    fft::DoubledGrid d(grid_shape(run_->model));
    fft::kernel_spectrum(run_->workspace.fft_plan(), {re, im}, k.signs, DX * DY, d);
    KernelFileSpectra(run_->files.kernel.store(), run_->files.kernel.name, grid_shape(run_->model))
        .write(unit, d.re(), d.im());
}

Field SyntheticRun::read_work_field(std::int32_t record) {
    std::vector<float> re(NX * NY), im(NX * NY);
    run_->files.work.by_record().read(record, re, im);
    return field_of(re, im, NX, NY, true);
}

Field SyntheticRun::read_kernel_field(std::int32_t unit) {
    std::vector<float> re(NX * NY), im(NX * NY);
    run_->files.kernel.by_unit().read(unit, re, im);
    return field_of(re, im, NX, NY, false);
}

}  // namespace sheet::engine::testing
