// A program of its own over the installed engine core: a model built in code passes the rules, a
// broken one is refused with the core's error, and the operator's kernel step runs and gives
// finite spectra. Exits 1 on the first thing that does not hold.
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/model.hpp"
#include "engine/core/operator.hpp"

namespace core = sheet::core;

namespace {

// A 16 x 32 grid of 1 km cells, 10 S everywhere, over 1 km of 0.01 S/m on a 0.1 S/m half-space.
core::Model uniform_model() {
    core::Model m;
    m.grid = {16, 32, 1000.0f, 1000.0f};
    m.S.assign(m.grid.cells(), 10.0f);
    m.Sn = m.S;
    m.Snorm = 10.0f;
    m.earth = {0.0, {1000.0}, {0.01, 0.1}};
    return m;
}

bool refuses_a_grid_off_the_rules() {
    try {
        core::check_grid_size(1, 4);
    } catch (const core::Error& e) {
        return !e.message().empty();
    }
    return false;
}

}  // namespace

int main() {
    const core::Model m = uniform_model();
    core::check_model(m);
    core::check_source(core::PlaneWave{90.0f}, m);
    if (!refuses_a_grid_off_the_rules()) {
        std::puts("a 1 x 4 grid passed the rules");
        return 1;
    }
    const core::Operator op(m, 100.0f, 2);
    std::vector<float> re(4 * m.grid.cells()), im(re.size());
    const int electric_xx = 34;  // the kernel file's first unit of the electric operator's xx spectrum
    op.read_spectrum(electric_xx, re, im);
    for (std::size_t k = 0; k < re.size(); ++k) {
        if (!std::isfinite(re[k]) || !std::isfinite(im[k])) {
            std::printf("the xx spectrum is not finite at %zu\n", k);
            return 1;
        }
    }
    if (re[0] == 0.0f && im[0] == 0.0f) {
        std::puts("the xx spectrum is zero at the origin");
        return 1;
    }
    std::printf("operator at T = %g s: xx spectrum at the origin (%g, %g)\n", op.period(), re[0], im[0]);
    return 0;
}
