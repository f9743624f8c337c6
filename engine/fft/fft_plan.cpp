#include "engine/fft/fft_plan.hpp"

#include <algorithm>
#include <stdexcept>

#include <fftw3.h>

#include "common/errors.hpp"

namespace sheet::fft {

namespace {

struct DestroyPlan {
    void operator()(fftwf_plan p) const { fftwf_destroy_plan(p); }
};
using OwnedPlan = std::unique_ptr<std::remove_pointer_t<fftwf_plan>, DestroyPlan>;

unsigned planner_flags(PlanRigour rigour) {
    return rigour == PlanRigour::Measure ? FFTW_MEASURE : FFTW_ESTIMATE;
}

// An in-place split-array plan over the dimensions `dims`, repeated over `loops`. Planned on a
// scratch DoubledGrid: FFTW may run a split-array plan on other arrays only when they have the
// alignment and the distance between real and imaginary parts of the arrays it was planned on,
// which every DoubledGrid of the same shape has.
OwnedPlan make_plan(GridShape shape, PlanRigour rigour, std::span<const fftwf_iodim> dims,
                    std::span<const fftwf_iodim> loops) {
    DoubledGrid scratch(shape);
    float* re = scratch.re().data();
    float* im = scratch.im().data();
    fftwf_plan plan = fftwf_plan_guru_split_dft(
        static_cast<int>(dims.size()), dims.data(), static_cast<int>(loops.size()),
        loops.empty() ? nullptr : loops.data(), re, im, re, im, planner_flags(rigour));
    if (plan == nullptr) throw std::runtime_error("FFTW could not plan a doubled-grid transform");
    return OwnedPlan(plan);
}

void run(const OwnedPlan& plan, DoubledGrid& a) {
    float* re = a.re().data();
    float* im = a.im().data();
    fftwf_execute_split_dft(plan.get(), re, im, re, im);
}

}  // namespace

// The doubled grid is x fastest: a row (fixed j) is 2NX consecutive values, a column (fixed i)
// 2NY values 2NX apart.
struct FftPlan::Passes {
    OwnedPlan whole;    // y pass and x pass of the whole array
    OwnedPlan x_lower;  // x pass over the rows j < NY
    OwnedPlan y;        // y pass over every column

    Passes(GridShape s, PlanRigour rigour) {
        const int dnx = s.doubled_nx(), dny = s.doubled_ny();
        const fftwf_iodim row{dnx, 1, 1}, column{dny, dnx, dnx};
        const fftwf_iodim lower_rows{s.ny, dnx, dnx}, every_column{dnx, 1, 1};
        const fftwf_iodim grid[] = {column, row};
        whole = make_plan(s, rigour, grid, {});
        x_lower = make_plan(s, rigour, {&row, 1}, {&lower_rows, 1});
        y = make_plan(s, rigour, {&column, 1}, {&every_column, 1});
    }
};

FftPlan::FftPlan(GridShape shape, PlanRigour rigour) : shape_(shape) {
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
    run(passes_->whole, a);
}

void FftPlan::transform_source(DoubledGrid& a) const {
    check(a);
    run(passes_->x_lower, a);
    run(passes_->y, a);
}

void FftPlan::transform_back_to_corner(DoubledGrid& a) const {
    check(a);
    run(passes_->y, a);
    run(passes_->x_lower, a);
}

FftScratchCheck check_fft_scratch(GridShape shape, FftScratchSizes sizes) {
    const FftScratchCheck s{std::max(sizes.c1, shape.nx + shape.ny), sizes.c2, sizes.c3};
    const auto needed = static_cast<std::size_t>(std::max(s.s1 + s.s2, s.s3));
    if (needed > shape.nxy()) throw FatalError("<<<  The  FFT  work arrays cannot be allocated  >>>");
    return s;
}

}  // namespace sheet::fft
