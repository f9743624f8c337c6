/*
 * Writes deck values into grid planes: region conductances into S, and dipole moments into complex
 * moment planes. Each cell is reached through cell_index with NY as the row length. The deck's
 * dipole cells must already be grid cells, as prepare_sheet_and_sources leaves them.
 */
#include "engine/model/model_planes.hpp"

#include <algorithm>

namespace sheet::engine {

namespace {

void clear(PlaneView p) {
    std::fill(p.re.begin(), p.re.end(), 0.0f);
    std::fill(p.im.begin(), p.im.end(), 0.0f);
}

void set(PlaneView p, std::size_t at, float scale, float re, float im) {
    p.re[at] = scale * re;
    p.im[at] = scale * im;
}

}  // namespace

void place_region_values(std::span<float> S, std::span<const float> values, const ModelDeck& d, RegionPlacement at,
                         int NY) {
    for (int i = 1; i <= d.ILN; ++i) {
        for (int j = 1; j <= d.JLN; ++j) {
            // IND_IN ≥ 1 reads the values row by row, j fastest; otherwise column by column, i
            // fastest. For ILN = 2 and JLN = 3, cell (2,1) is value index 3 in the first order and
            // index 1 in the second.
            const std::size_t k = d.IND_IN >= 1
                                      ? static_cast<std::size_t>(i - 1) * d.JLN + (j - 1)
                                      : static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * d.ILN;
            S[cell_index(at.I0 + i - 1, at.J0 + j - 1, NY)] = sheet_conductance(d, values[k]);
        }
    }
}

void electric_moment_planes(const ModelDeck& d, int NY, PlaneView px, PlaneView py) {
    clear(px);
    clear(py);
    // Moments are assigned, not added: two dipoles in one cell leave only the later one's moment.
    for (int k = 0; k < d.NS_DPL; ++k) {
        const std::size_t at = cell_index(d.IS_DPL[k], d.JS_DPL[k], NY);
        set(px, at, d.AJSMLT, d.RE_PX[k], d.AI_PX[k]);
        set(py, at, d.AJSMLT, d.RE_PY[k], d.AI_PY[k]);
    }
}

void magnetic_moment_planes(const ModelDeck& d, int NY, PlaneView mx, PlaneView my, PlaneView mz) {
    clear(mx);
    clear(my);
    clear(mz);
    // The three planes are cleared first, so every cell without a dipole holds a zero moment.
    for (int k = 0; k < d.NS_DPL; ++k) {
        const std::size_t at = cell_index(d.IS_DPL[k], d.JS_DPL[k], NY);
        set(mx, at, d.AMDMLT, d.RE_MX[k], d.AI_MX[k]);
        set(my, at, d.AMDMLT, d.RE_MY[k], d.AI_MY[k]);
        set(mz, at, d.AMDMLT, d.RE_MZ[k], d.AI_MZ[k]);
    }
}

}  // namespace sheet::engine
