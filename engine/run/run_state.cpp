#include "engine/run/run_state.hpp"

namespace sheet::engine {

SheetRun::SheetRun(Console& console, int NX, int NY, int threads)
    : console(console), report(console.screen()), files({NX, NY}), workspace({NX, NY}, threads) {
    model_.NX = NX;
    model_.NY = NY;
    model_.NXY = NX * NY;
}

}  // namespace sheet::engine
