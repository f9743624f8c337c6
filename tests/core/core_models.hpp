// Models of the core's tests, built in code.
#pragma once
#include "engine/core/model.hpp"

namespace sheet::core::testing {

// An NX x NY grid of 1 km cells, all of `S` siemens, the reference and the normal conductance
// `S` too, over `earth`.
inline Model uniform_model(int NX, int NY, float S, LayeredEarth earth) {
    Model m;
    m.grid = {NX, NY, 1000.0f, 1000.0f};
    m.S.assign(m.grid.cells(), S);
    m.Sn.assign(m.grid.cells(), S);
    m.Snorm = S;
    m.earth = std::move(earth);
    return m;
}

}  // namespace sheet::core::testing
