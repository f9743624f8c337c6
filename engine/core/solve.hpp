// The solve of the engine core: the sheet's integral equation for one source on an operator, and
// the fields it gives, all in memory.
//
// Units and order as in model.hpp: metres, seconds, siemens; a grid array holds NX·NY values with
// y fastest, cell (i, j) at index (i − 1)·NY + (j − 1) (i along x, north; j along y, east); z
// points down; complex amplitudes carry the time factor e^(−iωt). A field array equals, value for
// value, the plane of the work file that sheetmodel writes for the same model, source, EPS0,
// IT_MAX and thread count.
#pragma once
#include <complex>
#include <functional>
#include <vector>

#include "engine/core/model.hpp"
#include "engine/core/operator.hpp"

namespace sheet::core {

// When the iteration stops: at the first closing pass of a GMRES cycle whose error estimate EPS
// is below EPS0, or at the pass IT_MAX. Passes count from 0, as on sheetmodel's screen, so a solve
// makes at most IT_MAX + 1 of them.
struct Controls {
    float EPS0 = 1e-4f;
    int IT_MAX = 100;
};

// One pass of the iteration, as sheetmodel's screen shows it.
struct Progress {
    int pass = 0;                // IT: 0 for the first pass
    float residual_norm = 0.0f;  // ANORM: the norm of χ0 − (I − 𝒦R)·U
    float solution_norm = 0.0f;  // SNORM: the norm of the iterate U
    float error = 0.0f;          // EPS = ANORM/SNORM
    float reduction = 0.0f;      // R: ANORM of the pass before / ANORM
};

// Called after each pass; may be empty. It runs on the thread that called solve and may throw to
// end the solve.
using Observer = std::function<void(const Progress&)>;

// A complex grid array: NX·NY values, y fastest.
using GridValues = std::vector<std::complex<float>>;

struct Fields {
    Grid grid;
    float period = 0.0f;          // s
    float receiver_level = 0.0f;  // ZRECV, m
    // The total fields: E at the sheet (V/m), H at the receiver level (A/m).
    GridValues Ex, Ey;
    GridValues Hx, Hy, Hz;
    // The sheet current density S·E, A/m.
    GridValues Jx, Jy;
    // The normal fields, those of the source over the sheet of normal conductance Sn: E at the
    // sheet (V/m), H at the receiver level (A/m).
    GridValues Ex_normal, Ey_normal;
    GridValues Hx_normal, Hy_normal, Hz_normal;
    // The iteration: the passes it made (the last one's IT + 1), the error estimate EPS of its
    // last closing pass, and whether that met EPS0 (when it did not, the fields are those of the
    // last iterate).
    int passes = 0;
    float error = 0.0f;
    bool converged = false;
    // EPS is the residual relative to the iterate U of the integral equation, not the error of
    // the fields: near a high contrast they can err by far more. This bounds the relative error
    // of U (in the norm of all cells and both components) that the iteration leaves:
    // EPS/(1 − ρ), ρ the largest |R| = |S − Snorm|/(S + Snorm) of the cells; about
    // EPS·S/(2·Snorm) for S far above Snorm (80·EPS for 3200 S against 20 S). The anomalous
    // fields and the tippers err by the same order. For fields good to ε, solve with
    // EPS0 = ε·(1 − ρ).
    float error_bound = 0.0f;
};

// Solves for `source` on `op` and synthesises the fields. `model` must have the grid, the cell
// sizes, the layered earth, Snorm and the receiver level that `op` was made with; its S and Sn
// may be any that pass the rules, so that one operator serves many conductance maps and any
// number of sources. Throws core::Error for a model or source that breaks a rule, a model that
// does not fit the operator, controls out of range (EPS0 not above 0, IT_MAX below 1) and an
// iteration that diverges. Runs on the operator's threads; each call works in a workspace of its
// own and only reads the operator, so calls on one operator from several threads run side by side.
Fields solve(const Operator& op, const Model& model, const Source& source, const Controls& controls = {},
             const Observer& observer = {});

}  // namespace sheet::core
