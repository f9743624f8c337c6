/*
 * Sets up an NX by NY model and creates the FFT plan only when it is first asked for.
 */
#include "engine/run_state.hpp"

namespace sheet::engine {

SheetRun::SheetRun(Console& console, int NX, int NY)
    : console(console), print(console.screen()), plan(recordPlan(NX * NY)), pools({NX, NY}) {
    model.NX = NX;
    model.NY = NY;
    model.NXY = NX * NY;
}

const fft::FftPlan& SheetRun::fftPlan() {
    // The plan takes the model's NX and NY at its first use; later calls return that same plan.
    if (!fftPlan_) fftPlan_.emplace(fft::GridShape{model.NX, model.NY});
    return *fftPlan_;
}

}  // namespace sheet::engine
