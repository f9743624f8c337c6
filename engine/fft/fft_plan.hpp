// The run's 2-D Fourier transform of doubled-grid arrays, and the FFT scratch check of the
// set-up phase.
#pragma once
#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/grid_shape.hpp"

namespace sheet::fft {

// How hard FFTW searches for a fast plan: Measure times candidate algorithms (a second or so
// for a 512 × 512 grid, once per run), Estimate picks one by heuristics at once.
enum class PlanRigour { Estimate, Measure };

// The three caller-provided scratch sizes of the transform (integer scratch, first and second
// real scratch), in 4-byte words. FFTW keeps its own work space, so all three are 0.
struct FftScratchSizes {
    int c1 = 0;
    int c2 = 0;
    int c3 = 0;
};

// The unnormalised 2-D discrete Fourier transform F of a doubled-grid array, in place:
//   F(a)(k, l) = Σ over i < 2NX, j < 2NY of a(i, j)·exp(−2πi·(i·k/(2NX) + j·l/(2NY))).
// One sign convention for every spectrum and every application of a run. The x pass and the
// y pass of the transform commute, so "x pass then y pass" and "y pass then x pass" are both
// this one call. Made once per run (planning may take a while with Measure) and reused; not
// copyable.
class FftPlan {
public:
    explicit FftPlan(GridShape shape, PlanRigour rigour = PlanRigour::Measure);
    ~FftPlan();
    FftPlan(const FftPlan&) = delete;
    FftPlan& operator=(const FftPlan&) = delete;
    FftPlan(FftPlan&& other) noexcept;
    FftPlan& operator=(FftPlan&& other) noexcept;

    GridShape shape() const { return shape_; }

    // Transforms `a` in place; `a` must have the plan's shape.
    void transform(DoubledGrid& a) const;

    // The scratch sizes of the x pass and the y pass (the larger of the two for each size).
    FftScratchSizes scratch_sizes() const { return {}; }

private:
    GridShape shape_;
    void* plan_ = nullptr;  // fftwf_plan, kept opaque so that users need not include fftw3.h
};

// The scratch sizes that the header record keeps: s1 = max(c1, NX + NY), s2 = c2, s3 = c3.
struct FftScratchCheck {
    int s1 = 0;
    int s2 = 0;
    int s3 = 0;
};

// The set-up phase's check that the integer scratch followed by the first real scratch fits
// one grid plane and the second real scratch another: throws FatalError
// "<<<  The  FFT  work arrays cannot be allocated  >>>" when max(s1 + s2, s3) > NXY.
// With this transform's zero sizes it fails only when NX + NY > NX·NY (NX or NY equal to 1).
FftScratchCheck check_fft_scratch(GridShape shape, FftScratchSizes sizes);

}  // namespace sheet::fft
