"""The inversion: the sheet's conductance map that fits observed magnetotelluric responses."""
import numpy as np

from . import _thinsheet


def invert(model, observed, region=None, floor_z=0.05, floor_t=0.02, target_rms=1.0, bounds=(0.1, 1e4),
           threads=1):
    """The conductance of `model`'s sheet inside `region` that fits the `observed` responses.

    model: the starting model; its grid, layered earth, normal and reference conductances stay,
        and the cells outside the region keep their conductance.
    observed: a Responses (as mt_responses returns, possibly with noise added to its z and
        tipper): its periods, the stations' cells, z and tipper in the module's convention
        e^(+iwt); singular values are left out.
    region: a boolean array of the grid's shape (nx, ny), the cells whose log S is inverted;
        None for every cell.
    floor_z, floor_t: the errors of the data: floor_z*sqrt(|Zxy*Zyx|) for every element of Z,
        floor_t for every element of the tipper.
    target_rms: the RMS to which the trade-off is cooled (see the guide's section "Inversion").
    bounds: (SMIN, SMAX), the bounds of S in siemens.
    threads: the solves of one evaluation share them; the result does not depend on it.

    Returns (recovered_model, history): the model with the recovered conductance, and a dict of
    arrays with one value per misfit evaluation: stage, evaluation, tradeoff, rms, roughness,
    objective.
    """
    smin, smax = (float(b) for b in bounds)
    recovered, history, _rms, _reached = _thinsheet.invert(
        model, [float(p) for p in observed.periods], np.asarray(observed.cells), np.asarray(observed.z),
        np.asarray(observed.tipper), np.asarray(observed.z_singular), np.asarray(observed.t_singular),
        None if region is None else np.asarray(region, dtype=bool), float(floor_z), float(floor_t),
        float(target_rms), smin, smax, int(threads))
    return recovered, {key: np.asarray(value) for key, value in history.items()}
