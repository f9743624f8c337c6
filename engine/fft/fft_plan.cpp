#include "engine/fft/fft_plan.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fftw3.h>

#include "common/errors.hpp"

namespace sheet::fft {

namespace {

fftwf_plan as_plan(void* p) { return static_cast<fftwf_plan>(p); }

unsigned planner_flags(PlanRigour rigour) {
    return rigour == PlanRigour::Measure ? FFTW_MEASURE : FFTW_ESTIMATE;
}

// An in-place split-array plan of the doubled grid, x fastest: the y dimension is the outer one
// (stride 2NX), the x dimension the inner one (stride 1). Planned on a scratch DoubledGrid: FFTW
// may run a split-array plan on other arrays only when they have the alignment and the distance
// between real and imaginary parts of the arrays it was planned on, which every DoubledGrid of
// the same shape has.
fftwf_plan make_plan(GridShape shape, PlanRigour rigour) {
    DoubledGrid scratch(shape);
    const fftwf_iodim dims[2] = {
        {shape.doubled_ny(), shape.doubled_nx(), shape.doubled_nx()},
        {shape.doubled_nx(), 1, 1},
    };
    float* re = scratch.re().data();
    float* im = scratch.im().data();
    fftwf_plan plan = fftwf_plan_guru_split_dft(2, dims, 0, nullptr, re, im, re, im,
                                                planner_flags(rigour));
    if (plan == nullptr) throw std::runtime_error("FFTW could not plan the doubled-grid transform");
    return plan;
}

}  // namespace

FftPlan::FftPlan(GridShape shape, PlanRigour rigour) : shape_(shape) {
    if (shape.nx < 1 || shape.ny < 1) throw std::invalid_argument("FftPlan: the grid has no cells");
    plan_ = make_plan(shape, rigour);
}

FftPlan::~FftPlan() {
    if (plan_ != nullptr) fftwf_destroy_plan(as_plan(plan_));
}

FftPlan::FftPlan(FftPlan&& other) noexcept
    : shape_(other.shape_), plan_(std::exchange(other.plan_, nullptr)) {}

FftPlan& FftPlan::operator=(FftPlan&& other) noexcept {
    if (this != &other) {
        if (plan_ != nullptr) fftwf_destroy_plan(as_plan(plan_));
        shape_ = other.shape_;
        plan_ = std::exchange(other.plan_, nullptr);
    }
    return *this;
}

void FftPlan::transform(DoubledGrid& a) const {
    if (plan_ == nullptr) throw std::logic_error("FftPlan: transform with a moved-from plan");
    if (a.shape().nx != shape_.nx || a.shape().ny != shape_.ny)
        throw std::invalid_argument("FftPlan: the array's grid differs from the plan's");
    float* re = a.re().data();
    float* im = a.im().data();
    fftwf_execute_split_dft(as_plan(plan_), re, im, re, im);
}

FftScratchCheck check_fft_scratch(GridShape shape, FftScratchSizes sizes) {
    const FftScratchCheck s{std::max(sizes.c1, shape.nx + shape.ny), sizes.c2, sizes.c3};
    const auto needed = static_cast<std::size_t>(std::max(s.s1 + s.s2, s.s3));
    if (needed > shape.nxy()) throw FatalError("<<<  The  FFT  work arrays cannot be allocated  >>>");
    return s;
}

}  // namespace sheet::fft
