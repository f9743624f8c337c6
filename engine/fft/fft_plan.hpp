// The run's 2-D Fourier transform of doubled-grid arrays, and the FFT scratch check of the
// set-up phase.
#pragma once
#include <memory>

#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/fft/line_block.hpp"
#include "engine/fft/worker_pool.hpp"

namespace sheet::fft {

// How FFTW chooses its algorithms: Estimate by heuristics, at once and the same in every run (so
// a run repeated gives the same numbers to the last bit); Measure by timing candidates, which
// takes longer, is hardly faster here and may choose differently from run to run.
enum class PlanRigour { Estimate, Measure };

// The three caller-provided scratch sizes of the transform (integer scratch, first and second
// real scratch), in 4-byte words. FFTW keeps its own work space, so all three are 0.
struct FftScratchSizes {
    int c1 = 0;
    int c2 = 0;
    int c3 = 0;
};

// Any grid shape: FFTW transforms lines of every length, so the doubled grid is exactly 2NX × 2NY
// for every NX, NY, and a run of today's shapes gives the same numbers to the last bit. Lengths
// with a prime factor above 7 cost more per point (measured with FFTW_ESTIMATE plans on a
// 2-core machine, against 512 × 512: 510 × 510 (2·3·5·17) 4.4 times, 502 × 502 (2·251) 10 times,
// 500 × 500 1.3 times). Padding the doubled grid to a length with small factors would win that
// back, but the kernel file keeps every doubled-grid array as 8 units of NX·NY words, so a padded
// grid must wait until the spectra live in memory only; until then, sides whose doubles have
// small factors (2, 3, 5, 7) run fastest.
//
// The unnormalised 2-D discrete Fourier transform F of a doubled-grid array, in place:
//   F(a)(k, l) = Σ over i < 2NX, j < 2NY of a(i, j)·exp(−2πi·(i·k/(2NX) + j·l/(2NY))),
// made of an x pass (length 2NX along every row) and a y pass (length 2NY along every column).
// One sign convention for every spectrum and every application of a run. Made once per run and
// reused; movable, not copyable. Each transform borrows two small buffers (16 lines of the grid) per
// thread. With a pool (which must outlive the plan), each pass shares its lines out among the
// pool's threads; the result is the same to the last bit for every number of threads.
class FftPlan {
public:
    explicit FftPlan(GridShape shape, PlanRigour rigour = PlanRigour::Estimate, const WorkerPool* pool = nullptr);
    ~FftPlan();
    FftPlan(FftPlan&&) noexcept;
    FftPlan& operator=(FftPlan&&) noexcept;

    GridShape shape() const { return shape_; }
    // The threads that share the transforms (nullptr: the caller's thread alone).
    const WorkerPool* pool() const { return pool_; }

    // F(a) of the whole array. `a` must have the plan's shape (also below).
    void transform(DoubledGrid& a) const;

    // F of a source in the corner i < NX, j < NY, which `fill_rows` puts into the buffer loads of
    // the x pass (the elements i < NX of the rows j < NY); every other value counts as 0. x pass
    // over those rows, then y pass; the same result as transform() of the source with zeros
    // outside the corner. `a` receives F.
    void transform_source(const BlockMove& fill_rows, DoubledGrid& a) const;

    // The corner i < NX, j < NY of F(a) into `corner` (NX × NY, x fastest): y pass, keeping the
    // rows j < NY, then x pass over those rows. `a` is left half transformed.
    void transform_to_corner(DoubledGrid& a, PlaneView corner) const;

    // The scratch sizes of the x pass and the y pass (the larger of the two for each size).
    FftScratchSizes scratch_sizes() const { return {}; }

private:
    void check(const DoubledGrid& a) const;

    struct Passes;  // the FFTW plans, kept out of the header
    GridShape shape_;
    std::unique_ptr<Passes> passes_;
    const WorkerPool* pool_ = nullptr;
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
