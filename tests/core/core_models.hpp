// Models of the core's tests, built in code, and the message of a refusal.
#pragma once
#include <functional>
#include <string>

#include "engine/core/error.hpp"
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

// The message of the Error that `f` throws, or "" when it throws none.
inline std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return "";
}

}  // namespace sheet::core::testing
