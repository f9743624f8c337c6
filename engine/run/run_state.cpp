#include "engine/run/run_state.hpp"

namespace sheet::engine {

SheetRun::SheetRun(Console& console, int NX, int NY, int threads)
    : console(console), print(console.screen()), plan(recordPlan(NX * NY)), workspace({NX, NY}), workers_(threads) {
    model_.NX = NX;
    model_.NY = NY;
    model_.NXY = NX * NY;
}

const fft::FftPlan& SheetRun::fftPlan() {
    if (!fftPlan_) fftPlan_.emplace(fft::GridShape{model.NX, model.NY}, fft::PlanRigour::Estimate, &workers_);
    return *fftPlan_;
}

RunSpectra& SheetRun::spectra() {
    if (!spectra_) spectra_.emplace(kernel(), kernelFileName, fft::GridShape{model.NX, model.NY});
    return *spectra_;
}

}  // namespace sheet::engine
