/*
 * Applies a kernel tensor to two source planes through their spectra. Each source plane is
 * conjugated (and optionally scaled) row by row as FftPlan loads it, then transformed and written
 * to its source unit. The product P is formed in one of three ways, depending on what the store
 * offers: four held arrays swept in place, folded kernel spectra expanded row by row, or arrays
 * read unit by unit with the first term parked in the scratch unit. P is then transformed back to
 * its NX × NY corner. Both source spectra must be stored before form_tensor_product reads units
 * source_x and source_y.
 */
#include "engine/fft/operator_application.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/fft/folded_spectrum.hpp"
#include "engine/fft/spectral_ops.hpp"

namespace sheet::fft {

namespace {

void require_plane(std::size_t re_size, std::size_t im_size, GridShape shape) {
    // Both parts of a plane must hold exactly NX·NY values, since rows are indexed as row·NX + i
    // without bounds checks.
    if (re_size != shape.nxy() || im_size != shape.nxy())
        throw std::invalid_argument("operator application: a plane does not hold NX·NY values");
}

// 1/NTOT written as 0.25/NXY, because the doubled grid holds 4·NXY values; for example, NX = NY =
// 4 gives 1/64.
float identity_factor(GridShape shape) { return 0.25f / static_cast<float>(shape.nxy()); }

// P = K_a·conj(S_x) + f_x·conj(S_x) + K_b·conj(S_y) + f_y·conj(S_y) over n elements, each term
// computed as multiply_by_conjugate and add_scaled_conjugate compute it (a factor 0 adds exactly
// 0). The arrays never overlap, which lets the compiler use vector instructions.
void product_sweep(std::size_t n, const float* __restrict kar, const float* __restrict kai, const float* __restrict sxr,
                   const float* __restrict sxi, float fx, const float* __restrict kbr, const float* __restrict kbi,
                   const float* __restrict syr, const float* __restrict syi, float fy, float* __restrict pr,
                   float* __restrict pi) {
    // Each term is built in the same order as multiply_by_conjugate followed by
    // add_scaled_conjugate.
    for (std::size_t e = 0; e < n; ++e) {
        const float are = (kar[e] * sxr[e] + kai[e] * sxi[e]) + fx * sxr[e];
        const float aim = (kai[e] * sxr[e] - kar[e] * sxi[e]) - fx * sxi[e];
        const float bre = (kbr[e] * syr[e] + kbi[e] * syi[e]) + fy * syr[e];
        const float bim = (kbi[e] * syr[e] - kbr[e] * syi[e]) - fy * syi[e];
        // The sum is b + a, the same order as the unit-by-unit path: there p holds term b when the
        // scratch copy of term a is added.
        pr[e] = bre + are;
        pi[e] = bim + aim;
    }
}

// P = K_a·conj(S_x) + K_b·conj(S_y) (+ identity) in one sweep over held arrays, its parts
// side by side on the pool's threads.
void held_tensor_product(const DoubledGrid& ka, const DoubledGrid& sx, const DoubledGrid& kb, const DoubledGrid& sy,
                         IdentityTerm identity, DoubledGrid& p, const WorkerPool* pool) {
    const float f = identity_factor(p.shape());
    // Only the source named by `identity` gets the factor; the other factor is 0.
    const float fx = identity == IdentityTerm::x_source ? f : 0.0f;
    const float fy = identity == IdentityTerm::y_source ? f : 0.0f;
    // Works on the flat element range [first, last); every array has the same layout, so one
    // offset serves all twelve.
    const auto part = [&](std::size_t first, std::size_t last) {
        const auto at = [&](std::span<const float> a) { return a.data() + first; };
        product_sweep(last - first, at(ka.re()), at(ka.im()), at(sx.re()), at(sx.im()), fx, at(kb.re()), at(kb.im()),
                      at(sy.re()), at(sy.im()), fy, p.re().data() + first, p.im().data() + first);
    };
    if (pool == nullptr)
        part(0, p.size());
    else
        pool->run(p.size(), part);
}

// The same product with folded kernel spectra: each row of K_a and K_b is expanded into a row
// buffer of the thread that forms the row, then swept as above.
void folded_tensor_product(const FoldedSpectrum& ka, const DoubledGrid& sx, const FoldedSpectrum& kb,
                           const DoubledGrid& sy, IdentityTerm identity, DoubledGrid& p, const WorkerPool* pool) {
    const float f = identity_factor(p.shape());
    const float fx = identity == IdentityTerm::x_source ? f : 0.0f;
    const float fy = identity == IdentityTerm::y_source ? f : 0.0f;
    // A doubled-grid row holds 2NX values, and row b starts at b·2NX.
    const std::size_t row = static_cast<std::size_t>(p.shape().doubled_nx());
    const auto rows = [&](std::size_t first, std::size_t last) {
        // Allocated once per call, so each thread that runs a share of the rows has its own four
        // row buffers.
        std::vector<float> buffers(4 * row);
        const std::span<float> ar(buffers.data(), row), ai(buffers.data() + row, row),
            br(buffers.data() + 2 * row, row), bi(buffers.data() + 3 * row, row);
        for (std::size_t b = first; b < last; ++b) {
            ka.expand_row(b, ar, ai);
            kb.expand_row(b, br, bi);
            const std::size_t o = b * row;
            product_sweep(row, ar.data(), ai.data(), sx.re().data() + o, sx.im().data() + o, fx, br.data(), bi.data(),
                          sy.re().data() + o, sy.im().data() + o, fy, p.re().data() + o, p.im().data() + o);
        }
    };
    // Shared out by rows (2NY of them) rather than by elements, because expand_row works on whole
    // rows.
    const std::size_t n = static_cast<std::size_t>(p.shape().doubled_ny());
    if (pool == nullptr)
        rows(0, n);
    else
        pool->run(n, rows);
}

// p := K·conj(S) (+ conj(S)/NTOT), K read from `kernel_unit`, S from the source's unit.
void form_term(SpectrumStore& store, int kernel_unit, Source source, bool with_identity, DoubledGrid& p,
               DoubledGrid& work) {
    // Needs only p and work in memory: p := K, work := S, then p := K·conj(S).
    store.read(kernel_unit, p.re(), p.im());
    store.read(source_unit(source), work.re(), work.im());
    detail::multiply_by_conjugate(p, work);
    if (with_identity) detail::add_scaled_conjugate(p, work, identity_factor(p.shape()));
}

}  // namespace

int source_unit(Source source) { return source == Source::x ? unit::source_x : unit::source_y; }

void source_spectrum(const FftPlan& plan, ConstPlaneView g, DoubledGrid& s) { source_spectrum(plan, g, {}, s); }

void source_spectrum(const FftPlan& plan, ConstPlaneView g, std::span<const float> factor, DoubledGrid& s) {
    const GridShape shape = s.shape();
    require_plane(g.re.size(), g.im.size(), shape);
    // An empty factor is allowed; any other factor must match the plane size.
    if (!factor.empty() && factor.size() != shape.nxy())
        throw std::invalid_argument("operator application: the factor plane does not hold NX·NY values");
    const std::size_t nx = shape.nx;
    plan.transform_source(
        [&](const LineBlock& b) {  // conj(factor·g), row by row
            for (std::size_t t = 0; t < b.count; ++t) {
                const std::size_t row = (b.first + t) * nx;
                // Without a factor, the multiply by ones is skipped; x·1 = x, so the values are
                // the same.
                if (factor.empty()) {
                    for (std::size_t i = 0; i < nx; ++i) {
                        b.at(t, i)[0] = g.re[row + i];
                        b.at(t, i)[1] = -g.im[row + i];
                    }
                    continue;
                }
                for (std::size_t i = 0; i < nx; ++i) {
                    b.at(t, i)[0] = g.re[row + i] * factor[row + i];
                    // Negation comes after the product, so the result equals the conjugate of the
                    // scaled plane bit for bit.
                    b.at(t, i)[1] = -(g.im[row + i] * factor[row + i]);
                }
            }
        },
        s);
}

void store_source_spectrum(const FftPlan& plan, Source source, ConstPlaneView g, DoubledGrid& work,
                           SpectrumStore& store) {
    source_spectrum(plan, g, work);
    store.write(source_unit(source), work.re(), work.im());
}

void form_tensor_product(SpectrumStore& store, TensorUnits units, IdentityTerm identity, DoubledGrid& p,
                         DoubledGrid& work, const WorkerPool* pool) {
    const DoubledGrid* ka = store.held(units.a);
    const DoubledGrid* sx = store.held(unit::source_x);
    const DoubledGrid* kb = store.held(units.b);
    const DoubledGrid* sy = store.held(unit::source_y);
    // The one-sweep path needs all four arrays held; otherwise it falls through.
    if (ka && sx && kb && sy) {
        held_tensor_product(*ka, *sx, *kb, *sy, identity, p, pool);
        return;
    }
    const FoldedSpectrum* fa = store.folded(units.a);
    const FoldedSpectrum* fb = store.folded(units.b);
    // The folded path still needs both source spectra held in memory.
    if (fa && sx && fb && sy) {
        folded_tensor_product(*fa, *sx, *fb, *sy, identity, p, pool);
        return;
    }
    // p and work are reused for the second term, so the first term is parked in the scratch unit,
    // which is overwritten.
    form_term(store, units.a, Source::x, identity == IdentityTerm::x_source, p, work);
    store.write(unit::scratch, p.re(), p.im());
    form_term(store, units.b, Source::y, identity == IdentityTerm::y_source, p, work);
    store.read(unit::scratch, work.re(), work.im());
    detail::add(p, work);
}

void back_transform_corner(const FftPlan& plan, DoubledGrid& p, PlaneView u) {
    // Only the output plane is checked here; it must hold NX·NY values.
    require_plane(u.re.size(), u.im.size(), p.shape());
    plan.transform_to_corner(p, u);
}

void apply_tensor(const FftPlan& plan, SpectrumStore& store, TensorUnits units, IdentityTerm identity, DoubledGrid& p,
                  DoubledGrid& work, PlaneView u) {
    // The sweep is shared out over the same pool that the plan uses.
    form_tensor_product(store, units, identity, p, work, plan.pool());
    back_transform_corner(plan, p, u);
}

}  // namespace sheet::fft
