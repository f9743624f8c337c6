// A conductive block in a uniform sheet over a layered earth, built in code: at each of three
// periods both plane-wave polarizations are solved on one operator (one kernel step), and the
// apparent resistivity and phase of Zxy and Zyx are printed at three places on a profile east.
#include <cstdio>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/model.hpp"
#include "engine/core/operator.hpp"
#include "engine/core/responses.hpp"
#include "engine/core/solve.hpp"

namespace core = sheet::core;

// 32 x 32 cells of 1 km: a 10 S sheet holding a block of 8 x 8 cells of 1000 S in its middle,
// over 10 km of 0.001 S/m on a 0.1 S/m half-space.
core::Model block_model() {
    core::Model m;
    m.grid = {32, 32, 1000.0f, 1000.0f};  // NX, NY, DX, DY (m)
    m.Sn.assign(m.grid.cells(), 10.0f);   // the normal conductance (S), y fastest
    m.S = m.Sn;
    for (int i = 13; i <= 20; ++i)
        for (int j = 13; j <= 20; ++j) m.S[(i - 1) * m.grid.NY + (j - 1)] = 1000.0f;
    m.Snorm = 10.0f;
    m.earth = {0.0, {10000.0}, {0.001, 0.1}};  // gap, thicknesses (m), conductivities (S/m)
    return m;
}

int main() {
    try {
        const core::Model model = block_model();
        const std::vector<core::Place> places{{0.0, 0.0}, {0.0, 6000.0}, {0.0, 12000.0}};  // m from the centre
        std::printf("%7s %7s %10s %8s %10s %8s\n", "T (s)", "y (km)", "rho_xy", "phi_xy", "rho_yx", "phi_yx");
        for (const float period : {10.0f, 100.0f, 1000.0f}) {
            const core::Operator op(model, period);
            const core::Fields x = core::solve(op, model, core::PlaneWave{0.0f});
            const core::Fields y = core::solve(op, model, core::PlaneWave{90.0f});
            if (!x.converged || !y.converged) std::printf("T = %g s: the iteration did not converge\n", period);
            const std::vector<core::Response> r = core::responses(x, y, places);
            for (std::size_t k = 0; k < places.size(); ++k)
                std::printf("%7g %7g %10.4g %8.2f %10.4g %8.2f\n", period, places[k].y / 1000.0, r[k].rho_a[1],
                            r[k].phase[1], r[k].rho_a[2], r[k].phase[2]);
        }
    } catch (const core::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().c_str());
        return 1;
    }
    return 0;
}
