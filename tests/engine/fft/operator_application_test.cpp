// The FFT operator application against the convolution sum written out directly, with the
// kernel spectra whole and folded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/fft/kernel_spectrum.hpp"
#include "engine/fft/operator_application.hpp"
#include "engine/fft/spectrum_store.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/solve/held_spectra.hpp"

namespace sheet::fft {
namespace {

using cdouble = std::complex<double>;

// A complex NX × NY plane as two float arrays.
struct Plane {
    std::vector<float> re, im;
    explicit Plane(GridShape s) : re(s.nxy(), 0.0f), im(s.nxy(), 0.0f) {}
    ConstPlaneView view() const { return {re, im}; }
    PlaneView view() { return {re, im}; }
    cdouble at(std::size_t k) const { return {re[k], im[k]}; }
};

Plane random_plane(GridShape s, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Plane p(s);
    for (std::size_t k = 0; k < s.nxy(); ++k) {
        p.re[k] = u(rng);
        p.im[k] = u(rng);
    }
    return p;
}

// A kernel component: its NX × NY lags (y fastest, as the kernel step holds them) and signs.
struct Kernel {
    Plane lags;
    MirrorSigns signs;

    // The kernel at the lag (p, q), |p| < NX, |q| < NY, divided by the cell area.
    cdouble at(GridShape s, long p, long q, double cell_area) const {
        double sign = 1.0;
        if (p < 0) sign *= signs.sx;
        if (q < 0) sign *= signs.sy;
        return sign * lags.at(static_cast<std::size_t>(std::labs(q) + std::labs(p) * s.ny)) / cell_area;
    }
};

constexpr float kDx = 2.0f, kDy = 3.0f, kCellArea = kDx * kDy;

// u(i, j) = Σ D_a(i − i', j − j')·g_x(i', j') + D_b(i − i', j − j')·g_y(i', j'), x fastest.
std::vector<cdouble> convolution_sum(GridShape s, const Kernel& a, const Kernel& b, const Plane& gx, const Plane& gy) {
    std::vector<cdouble> u(s.nxy());
    for (long j = 0; j < s.ny; ++j)
        for (long i = 0; i < s.nx; ++i)
            for (long jj = 0; jj < s.ny; ++jj)
                for (long ii = 0; ii < s.nx; ++ii) {
                    const std::size_t source = ii + jj * s.nx;
                    u[i + j * s.nx] += a.at(s, i - ii, j - jj, kCellArea) * gx.at(source) +
                                       b.at(s, i - ii, j - jj, kCellArea) * gy.at(source);
                }
    return u;
}

// Cell (i, j) of the convolution sum alone: for grids too large for the whole sum.
cdouble convolution_at(GridShape s, const Kernel& a, const Kernel& b, const Plane& gx, const Plane& gy, long i,
                       long j) {
    cdouble u;
    for (long jj = 0; jj < s.ny; ++jj)
        for (long ii = 0; ii < s.nx; ++ii) {
            const std::size_t source = ii + jj * s.nx;
            u += a.at(s, i - ii, j - jj, kCellArea) * gx.at(source) + b.at(s, i - ii, j - jj, kCellArea) * gy.at(source);
        }
    return u;
}

// One application through a store, as the solver runs it: the memory store unit by unit, or the
// spectra an operator holds, its kernels whole or folded.
enum class Store { units, whole, folded };

std::unique_ptr<SpectrumStore> make_store(Store kind, GridShape s) {
    if (kind == Store::units) return std::make_unique<MemorySpectrumStore>(s);
    return std::make_unique<engine::HeldSpectra>(
        s, kind == Store::folded ? engine::KernelForm::folded : engine::KernelForm::whole);
}

class Application {
public:
    Application(GridShape s, PlanRigour rigour, const WorkerPool* pool = nullptr, Store kind = Store::units)
        : shape_(s), plan_(s, rigour, pool), store_(make_store(kind, s)), p_(s), work_(s) {}

    Plane apply(const Kernel& a, const Kernel& b, TensorUnits units, IdentityTerm identity, const Plane& gx,
                const Plane& gy) {
        write_kernel(a, units.a);
        write_kernel(b, units.b);
        store_source_spectrum(plan_, Source::x, gx.view(), work_, *store_);
        store_source_spectrum(plan_, Source::y, gy.view(), work_, *store_);
        Plane u(shape_);
        apply_tensor(plan_, *store_, units, identity, p_, work_, u.view());
        return u;
    }

    // The spectrum of `k` as the transform gives it, and as the store gives it back at `unit`.
    std::pair<DoubledGrid, DoubledGrid> spectrum_and_stored(const Kernel& k, int unit) {
        std::pair<DoubledGrid, DoubledGrid> out{DoubledGrid(shape_), DoubledGrid(shape_)};
        kernel_spectrum(plan_, k.lags.view(), k.signs, kCellArea, out.first);
        write_kernel(k, unit);
        store_->read(unit, out.second.re(), out.second.im());
        return out;
    }

private:
    void write_kernel(const Kernel& k, int unit) {
        DoubledGrid spectrum(shape_);
        kernel_spectrum(plan_, k.lags.view(), k.signs, kCellArea, spectrum);
        store_->hand_over_kernel(unit, std::move(spectrum), k.signs);
    }

    GridShape shape_;
    FftPlan plan_;
    std::unique_ptr<SpectrumStore> store_;
    DoubledGrid p_, work_;
};

// Largest deviation relative to the largest value of the reference.
double relative_error(const Plane& u, const std::vector<cdouble>& reference) {
    double error = 0.0, scale = 0.0;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        error = std::max(error, std::abs(u.at(k) - reference[k]));
        scale = std::max(scale, std::abs(reference[k]));
    }
    return error / scale;
}

const MirrorSigns kSignPairs[] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

TEST(OperatorApplication, EqualsTheDirectConvolutionSumForEveryPairOfMirrorSigns) {
    // 6 × 4 and 5 × 3 are no powers of two; 9 × 20 has more rows and columns than the transform
    // takes in one block (16); a grid of one row or one column has only lag 0 and a zero row or
    // column in that direction.
    const GridShape shapes[] = {{6, 4}, {5, 3}, {9, 20}, {1, 5}, {4, 1}, {1, 1}};
    std::mt19937 rng(20240611);
    for (const GridShape s : shapes) {
        Application application(s, PlanRigour::Estimate);
        for (std::size_t n = 0; n < std::size(kSignPairs); ++n) {
            const Kernel a{random_plane(s, rng), kSignPairs[n]};
            const Kernel b{random_plane(s, rng), kSignPairs[(n + 1) % std::size(kSignPairs)]};
            const Plane gx = random_plane(s, rng), gy = random_plane(s, rng);
            SCOPED_TRACE(testing::Message()
                         << s.nx << " x " << s.ny << ", signs of D_a (" << a.signs.sx << ", " << a.signs.sy << ")");
            const Plane u = application.apply(a, b, tensor::electric_x, IdentityTerm::none, gx, gy);
            EXPECT_LT(relative_error(u, convolution_sum(s, a, b, gx, gy)), 1e-5);
        }
    }
}

TEST(OperatorApplication, IdentityTermAddsTheSourceOfItsComponent) {
    const GridShape s{6, 4};
    std::mt19937 rng(7);
    Application application(s, PlanRigour::Measure);
    const Kernel a{random_plane(s, rng), {-1, 1}};
    const Kernel b{random_plane(s, rng), {1, -1}};
    const Plane gx = random_plane(s, rng), gy = random_plane(s, rng);
    const auto sum = convolution_sum(s, a, b, gx, gy);
    for (const IdentityTerm identity : {IdentityTerm::x_source, IdentityTerm::y_source}) {
        const Plane& g = identity == IdentityTerm::x_source ? gx : gy;
        std::vector<cdouble> expected(sum);
        for (std::size_t k = 0; k < expected.size(); ++k) expected[k] += g.at(k);
        const Plane u = application.apply(a, b, tensor::vertical, identity, gx, gy);
        EXPECT_LT(relative_error(u, expected), 1e-5);
    }
}

// Grids of any shape, of the sizes users model: no multiple of 512 cells, doubled sides with the
// prime factors 3, 5 and 17 (96 × 80, 300 × 170) or with large primes (97 × 101: 2·97, 2·101),
// on the caller's thread and on a pool whose threads each take a part of the lines. The sum is
// written out for sampled cells (corners, edges, inside): the whole sum would take minutes. The
// pool must give the same values to the last bit.
TEST(OperatorApplication, AnyGridShapeEqualsTheDirectSumAtSampledCells) {
    const GridShape shapes[] = {{96, 80}, {100, 100}, {300, 170}, {97, 101}, {2, 3}};
    const WorkerPool pool(3);
    std::mt19937 rng(20261214);
    for (const GridShape s : shapes) {
        SCOPED_TRACE(testing::Message() << s.nx << " x " << s.ny);
        const Kernel a{random_plane(s, rng), {-1, 1}};
        const Kernel b{random_plane(s, rng), {1, -1}};
        const Plane gx = random_plane(s, rng), gy = random_plane(s, rng);
        Application alone(s, PlanRigour::Estimate);
        Application shared(s, PlanRigour::Estimate, &pool);
        const Plane u = alone.apply(a, b, tensor::electric_y, IdentityTerm::none, gx, gy);
        const Plane v = shared.apply(a, b, tensor::electric_y, IdentityTerm::none, gx, gy);
        EXPECT_TRUE(u.re == v.re && u.im == v.im) << "the pool changed the result";

        std::vector<std::pair<long, long>> cells{{0, 0}, {s.nx - 1, s.ny - 1}, {0, s.ny - 1}, {s.nx - 1, 0}};
        std::uniform_int_distribution<long> i_of(0, s.nx - 1), j_of(0, s.ny - 1);
        for (int n = 0; n < 12; ++n) cells.emplace_back(i_of(rng), j_of(rng));
        double error = 0.0, scale = 0.0;
        for (const auto [i, j] : cells) {
            const cdouble reference = convolution_at(s, a, b, gx, gy, i, j);
            error = std::max(error, std::abs(u.at(static_cast<std::size_t>(i + j * s.nx)) - reference));
            scale = std::max(scale, std::abs(reference));
        }
        EXPECT_LT(error / scale, 2e-5);
    }
}

// On a grid of the real size (NXY = 512): zero kernels with the identity term give the source
// back, and a unit impulse at lag 0 (DX·DY before the division) gives the x source unchanged.
TEST(OperatorApplication, ImpulseKernelAndIdentityTermReturnTheSource) {
    const GridShape s{16, 32};
    std::mt19937 rng(11);
    Application application(s, PlanRigour::Estimate);
    const Plane gx = random_plane(s, rng), gy = random_plane(s, rng);
    const Kernel zero{Plane(s), {1, 1}};
    Kernel impulse{Plane(s), {1, 1}};
    impulse.lags.re[0] = kCellArea;

    struct Case {
        const char* name;
        const Kernel& a;
        IdentityTerm identity;
        const Plane& expected;
    };
    const Case cases[] = {
        {"impulse kernel", impulse, IdentityTerm::none, gx},
        {"identity term of the x source", zero, IdentityTerm::x_source, gx},
        {"identity term of the y source", zero, IdentityTerm::y_source, gy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plane u = application.apply(c.a, zero, tensor::magnetic_y, c.identity, gx, gy);
        for (std::size_t k = 0; k < s.nxy(); ++k) {
            ASSERT_NEAR(u.re[k], c.expected.re[k], 2e-6) << "cell " << k;
            ASSERT_NEAR(u.im[k], c.expected.im[k], 2e-6) << "cell " << k;
        }
    }
}

// A kernel as the kernel step makes it: 0 at lag 0 along an odd axis, so that it is odd there.
Kernel odd_where_signed(Kernel k, GridShape s) {
    for (long p = 0; p < s.nx; ++p)
        for (long q = 0; q < s.ny; ++q)
            if ((p == 0 && k.signs.sx < 0) || (q == 0 && k.signs.sy < 0)) {
                k.lags.re[q + p * s.ny] = 0.0f;
                k.lags.im[q + p * s.ny] = 0.0f;
            }
    return k;
}

// Folded kernel spectra: every pair of mirror signs, shapes even and odd, the identity terms, on
// the caller's thread and on a pool. The product equals the direct sum as the whole spectra's
// does, the two agree to single-precision rounding, and the folded store gives the whole spectrum
// back when it is read.
TEST(OperatorApplication, FoldedKernelSpectraEqualTheDirectSum) {
    const GridShape shapes[] = {{6, 4}, {5, 3}, {9, 20}, {1, 5}, {4, 1}};
    const WorkerPool pool(3);
    std::mt19937 rng(20261215);
    for (const GridShape s : shapes) {
        Application whole(s, PlanRigour::Estimate, nullptr, Store::whole);
        Application folded(s, PlanRigour::Estimate, nullptr, Store::folded);
        Application folded_on_pool(s, PlanRigour::Estimate, &pool, Store::folded);
        for (std::size_t n = 0; n < std::size(kSignPairs); ++n) {
            const Kernel a = odd_where_signed({random_plane(s, rng), kSignPairs[n]}, s);
            const Kernel b = odd_where_signed({random_plane(s, rng), kSignPairs[(n + 1) % std::size(kSignPairs)]}, s);
            const Plane gx = random_plane(s, rng), gy = random_plane(s, rng);
            SCOPED_TRACE(testing::Message()
                         << s.nx << " x " << s.ny << ", signs of D_a (" << a.signs.sx << ", " << a.signs.sy << ")");
            std::vector<cdouble> expected = convolution_sum(s, a, b, gx, gy);
            const IdentityTerm identity = n % 2 == 0 ? IdentityTerm::x_source : IdentityTerm::y_source;
            const Plane& g = n % 2 == 0 ? gx : gy;
            for (std::size_t k = 0; k < expected.size(); ++k) expected[k] += g.at(k);
            const Plane u = folded.apply(a, b, tensor::electric_x, identity, gx, gy);
            const Plane v = folded_on_pool.apply(a, b, tensor::electric_x, identity, gx, gy);
            const Plane w = whole.apply(a, b, tensor::electric_x, identity, gx, gy);
            EXPECT_LT(relative_error(u, expected), 1e-5);
            EXPECT_TRUE(u.re == v.re && u.im == v.im) << "the pool changed the result";
            std::vector<cdouble> w_values(s.nxy());
            for (std::size_t k = 0; k < s.nxy(); ++k) w_values[k] = w.at(k);
            EXPECT_LT(relative_error(u, w_values), 2e-6);

            const auto [spectrum, stored] = folded.spectrum_and_stored(a, unit::JSxx);
            float error = 0.0f, scale = 0.0f;
            for (std::size_t k = 0; k < spectrum.size(); ++k) {
                error = std::max({error, std::abs(stored.re()[k] - spectrum.re()[k]),
                                  std::abs(stored.im()[k] - spectrum.im()[k])});
                scale = std::max({scale, std::abs(spectrum.re()[k]), std::abs(spectrum.im()[k])});
            }
            EXPECT_LE(error, 1e-6f * scale);
        }
    }
}

// Operators keep the spectra of grids up to 65,536 cells whole, those of larger grids folded.
TEST(OperatorApplication, KernelFormByGridSize) {
    const struct {
        GridShape shape;
        engine::KernelForm form;
    } cases[] = {
        {{256, 256}, engine::KernelForm::whole},
        {{8192, 8}, engine::KernelForm::whole},
        {{257, 256}, engine::KernelForm::folded},
        {{2048, 2048}, engine::KernelForm::folded},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::kernel_form(c.shape), c.form) << c.shape.nx << " x " << c.shape.ny;
}

}  // namespace
}  // namespace sheet::fft
