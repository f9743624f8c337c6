/*
 * Runs 2-D FFTs of doubled-grid arrays through two FFTW line transforms. A row pass runs along x
 * (stride 1) and a column pass along y (stride 2NX). Each pass works on blocks of up to 16 lines,
 * shared out over an optional pool. transform_source and transform_to_corner skip work that the
 * zero-padding makes known. They transform only the NY source rows or the NY kept rows, and the
 * buffer loads are filled or emptied through callbacks.
 */
#include "engine/fft/fft_plan.hpp"

#include <algorithm>
#include <stdexcept>

#include "common/errors.hpp"
#include "engine/fft/line_transform.hpp"

namespace sheet::fft {

namespace {

// Lines transformed per buffer load: enough for FFTW to work on several at once, few enough for
// the buffer to stay in the cache.
constexpr int block_of_lines = 16;

// Every rigour other than Measure plans with FFTW_ESTIMATE.
unsigned planner_flags(PlanRigour rigour) { return rigour == PlanRigour::Measure ? FFTW_MEASURE : FFTW_ESTIMATE; }

}  // namespace

// The doubled grid is x fastest: a row (fixed j) is 2NX consecutive values, a column (fixed i)
// 2NY values 2NX apart.
struct FftPlan::Passes {
    detail::LineTransform x;  // along rows
    detail::LineTransform y;  // along columns

    // The x block is limited by NY, since the source and corner passes transform only NY rows.
    Passes(GridShape s, PlanRigour rigour)
        : x({s.doubled_nx(), 1, static_cast<std::size_t>(s.doubled_nx())}, std::min(block_of_lines, s.ny),
            planner_flags(rigour)),
          y({s.doubled_ny(), static_cast<std::size_t>(s.doubled_nx()), 1}, std::min(block_of_lines, s.doubled_nx()),
            planner_flags(rigour)) {}

    // Along the rows j < rows; `extent` in columns.
    void x_pass(DoubledGrid& a, std::size_t rows, const WorkerPool* pool, detail::Extent extent = {}) const {
        // Only rows j < rows are transformed: 2NY for a full transform, NY for the source.
        x.run(a.re().data(), a.im().data(), 0, rows, pool, extent);
    }
    // Along every column; `extent` in rows.
    void y_pass(DoubledGrid& a, const WorkerPool* pool, detail::Extent extent = {}) const {
        y.run(a.re().data(), a.im().data(), 0, static_cast<std::size_t>(a.shape().doubled_nx()), pool, extent);
    }
};

// A moved-from plan has no passes_, which check catches.
FftPlan::FftPlan(GridShape shape, PlanRigour rigour, const WorkerPool* pool) : shape_(shape), pool_(pool) {
    if (shape.nx < 1 || shape.ny < 1) throw std::invalid_argument("FftPlan: the grid has no cells");
    passes_ = std::make_unique<Passes>(shape, rigour);
}

FftPlan::~FftPlan() = default;
FftPlan::FftPlan(FftPlan&&) noexcept = default;
FftPlan& FftPlan::operator=(FftPlan&&) noexcept = default;

void FftPlan::check(const DoubledGrid& a) const {
    if (!passes_) throw std::logic_error("FftPlan: transform with a moved-from plan");
    if (a.shape().nx != shape_.nx || a.shape().ny != shape_.ny)
        throw std::invalid_argument("FftPlan: the array's grid differs from the plan's");
}

void FftPlan::transform(DoubledGrid& a) const {
    check(a);
    // The x pass runs over all 2NY rows, then the y pass over every column.
    passes_->x_pass(a, shape_.doubled_ny(), pool_);
    passes_->y_pass(a, pool_);
}

void FftPlan::transform_source(const BlockMove& fill_rows, DoubledGrid& a) const {
    check(a);
    const auto nx = static_cast<std::size_t>(shape_.nx), ny = static_cast<std::size_t>(shape_.ny);
    const detail::LineTransform& x = passes_->x;
    // After fill_rows, elements NX … 2NX−1 of each line are zeroed in both parts, since the source
    // occupies only i < NX.
    const auto fill = [&](const LineBlock& b) {
        fill_rows(b);
        for (std::size_t t = 0; t < b.count; ++t)
            for (std::size_t e = nx; e < 2 * nx; ++e) b.at(t, e)[0] = b.at(t, e)[1] = 0.0f;
    };
    float* re = a.re().data();
    float* im = a.im().data();
    // Only the NY source rows are x-transformed and stored back 2NX apart. Rows j ≥ NY of a are
    // left unwritten.
    x.run(ny, pool_, fill, [&](const LineBlock& b) { x.store(b, x.lines(), re, im, 2 * nx); });
    // The y pass is told to read only the first NY rows; the rest of the source is zero.
    passes_->y_pass(a, pool_, {.read = ny});
}

void FftPlan::transform_to_corner(DoubledGrid& a, PlaneView corner) const {
    check(a);
    const auto nx = static_cast<std::size_t>(shape_.nx), ny = static_cast<std::size_t>(shape_.ny);
    if (corner.re.size() != shape_.nxy() || corner.im.size() != shape_.nxy())
        throw std::invalid_argument("FftPlan: the corner does not hold NX·NY values");
    // Only rows j < NY are kept, because the corner needs no others.
    passes_->y_pass(a, pool_, {.kept = ny});  // the x pass reads no other rows
    const detail::LineTransform& x = passes_->x;
    const float* re = a.re().data();
    const float* im = a.im().data();
    // Stored lines lie NX apart, so only the first NX outputs of each row land in the corner.
    const detail::Lines corner_rows{shape_.doubled_nx(), 1, nx};
    x.run(
        ny, pool_, [&](const LineBlock& b) { x.load(b, re, im, 2 * nx); },
        [&](const LineBlock& b) { x.store(b, corner_rows, corner.re.data(), corner.im.data(), nx); });
}

FftScratchCheck check_fft_scratch(GridShape shape, FftScratchSizes sizes) {
    // s1 is at least NX + NY. For NX = 1, NY = 5 that is 6 > NXY = 5, so the check throws; for NX
    // = NY = 2 it is 4 ≤ 4 and passes.
    const FftScratchCheck s{std::max(sizes.c1, shape.nx + shape.ny), sizes.c2, sizes.c3};
    const auto needed = static_cast<std::size_t>(std::max(s.s1 + s.s2, s.s3));
    if (needed > shape.nxy()) throw FatalError("<<<  The  FFT  work arrays cannot be allocated  >>>");
    return s;
}

}  // namespace sheet::fft
