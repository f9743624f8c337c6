/*
 * Builds a kernel's spectrum on the doubled grid in two steps. lay_out_kernel places the NX·NY
 * lags, scaled by 1/cell area, at each lag and its mirror images with the given signs.
 * prepare_spectrum then transforms the layout.
 */
#include "engine/fft/kernel_spectrum.hpp"

#include <stdexcept>

#include "engine/fft/spectral_ops.hpp"

namespace sheet::fft {

namespace {

void require_kernel_shape(ConstPlaneView k, GridShape shape) {
    if (k.re.size() != shape.nxy() || k.im.size() != shape.nxy())
        throw std::invalid_argument("lay_out_kernel: the kernel does not have the doubled grid's NX·NY lags");
}

void require_sign(int s) {
    if (s != 1 && s != -1) throw std::invalid_argument("lay_out_kernel: a mirror sign is not ±1");
}

}  // namespace

// d is cleared first, because lags NX and NY are never written and must stay 0. For NX = 4, lags p
// = 0…3 land at 0…3 and 7…5, and index 4 stays zero.
void lay_out_kernel(ConstPlaneView k, MirrorSigns signs, float cell_area, DoubledGrid& d) {
    const GridShape shape = d.shape();
    require_kernel_shape(k, shape);
    require_sign(signs.sx);
    require_sign(signs.sy);
    d.fill_zero();
    const std::size_t nx = shape.nx, ny = shape.ny, dnx = 2 * nx, dny = 2 * ny;
    const auto sx = static_cast<float>(signs.sx), sy = static_cast<float>(signs.sy);
    auto re = d.re(), im = d.im();
    auto put = [&](std::size_t a, std::size_t b, float sign, float vre, float vim) {
        re[a + b * dnx] = sign * vre;
        im[a + b * dnx] = sign * vim;
    };
    for (std::size_t q = 0; q < ny; ++q) {
        for (std::size_t p = 0; p < nx; ++p) {
            // k is y fastest: lag (p, q) is at q + p·NY.
            const float vre = k.re[q + p * ny] / cell_area;
            const float vim = k.im[q + p * ny] / cell_area;
            put(p, q, 1.0f, vre, vim);
            // Lag 0 has no mirror, so it is written only once.
            if (q > 0) put(p, dny - q, sy, vre, vim);
            if (p > 0) put(dnx - p, q, sx, vre, vim);
            if (p > 0 && q > 0) put(dnx - p, dny - q, sx * sy, vre, vim);
        }
    }
}

// The imaginary part is negated before and after the forward transform, and the result is divided
// by NTOT. This yields the normalised transform with the positive exponent, that is, the inverse
// DFT.
void prepare_spectrum(const FftPlan& plan, DoubledGrid& d) {
    const GridShape shape = d.shape();
    detail::negate(d.im());
    plan.transform(d);
    detail::divide(d.re(), static_cast<float>(shape.ntot()));
    detail::divide(d.im(), static_cast<float>(shape.ntot()));
    detail::negate(d.im());
}

// d must have the plan's shape, since prepare_spectrum transforms it with that plan.
void kernel_spectrum(const FftPlan& plan, ConstPlaneView k, MirrorSigns signs, float cell_area, DoubledGrid& d) {
    lay_out_kernel(k, signs, cell_area, d);
    prepare_spectrum(plan, d);
}

}  // namespace sheet::fft
