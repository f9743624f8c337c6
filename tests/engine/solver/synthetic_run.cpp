#include "synthetic_run.hpp"

#include <algorithm>
#include <cmath>

#include "engine/files/kernel_file.hpp"

namespace sheet::engine::testing {

cdouble Kernel::at(long p, long q, double cell_area) const {
    double sign = 1.0;
    if (p < 0) sign *= signs.sx;
    if (q < 0) sign *= signs.sy;
    return sign * lags.at(static_cast<int>(std::labs(p)), static_cast<int>(std::labs(q))) / cell_area;
}

Field convolve(const Kernel& a, const Kernel& b, const Field& gx, const Field& gy, double cell_area) {
    Field u(gx.NX, gx.NY);
    for (int j = 0; j < u.NY; ++j)
        for (int i = 0; i < u.NX; ++i)
            for (int jj = 0; jj < u.NY; ++jj)
                for (int ii = 0; ii < u.NX; ++ii)
                    u.at(i, j) += a.at(i - ii, j - jj, cell_area) * gx.at(ii, jj) +
                                  b.at(i - ii, j - jj, cell_area) * gy.at(ii, jj);
    return u;
}

double relative_difference(const Field& a, const Field& b) {
    double diff = 0.0, size = 0.0;
    for (std::size_t k = 0; k < a.v.size(); ++k) {
        diff = std::max(diff, std::abs(a.v[k] - b.v[k]));
        size = std::max(size, std::abs(b.v[k]));
    }
    return diff / size;
}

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

namespace {

std::vector<float> part(const Field& f, bool y_fastest, bool imaginary) {
    std::vector<float> out(f.v.size());
    for (int j = 0; j < f.NY; ++j)
        for (int i = 0; i < f.NX; ++i) {
            const cdouble v = f.at(i, j);
            out[y_fastest ? j + i * f.NY : i + j * f.NX] = static_cast<float>(imaginary ? v.imag() : v.real());
        }
    return out;
}

std::vector<float> real_plane(const RealField& f, bool y_fastest) {
    std::vector<float> out(f.v.size());
    for (int j = 0; j < f.NY; ++j)
        for (int i = 0; i < f.NX; ++i) out[y_fastest ? j + i * f.NY : i + j * f.NX] = static_cast<float>(f.at(i, j));
    return out;
}

Field field_of(const std::vector<float>& re, const std::vector<float>& im, int NX, int NY, bool y_fastest) {
    Field f(NX, NY);
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) {
            const std::size_t k = y_fastest ? j + i * NY : i + j * NX;
            f.at(i, j) = {re[k], im[k]};
        }
    return f;
}

}  // namespace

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
