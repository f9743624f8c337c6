#include "engine/run_state.hpp"

namespace sheet::engine {

SheetRun::SheetRun(Console& console, int NX, int NY)
    : console(console), print(console.screen()), plan(recordPlan(NX * NY)), pools({NX, NY}), fftPlan({NX, NY}) {
    model.NX = NX;
    model.NY = NY;
    model.NXY = NX * NY;
}

bool SheetRun::isDipoleMode() const { return params.SYB.size() >= 4 && params.SYB.substr(1, 3) == "DIP"; }

}  // namespace sheet::engine
