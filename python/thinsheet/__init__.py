"""thinsheet: electromagnetic induction in a thin conducting sheet over a layered earth.

Models are built from numpy arrays; fields and magnetotelluric responses come back as numpy
arrays.

    import numpy as np
    import thinsheet as ts

    S = np.full((128, 128), 20.0)            # S, axis 0 = x (north), axis 1 = y (east)
    S[54:74, 54:74] = 500.0
    model = ts.Model(conductance=S, dx=2000.0, dy=2000.0,
                     earth=ts.LayeredEarth(thickness=[], conductivity=[0.01]), s_normal=20.0)
    r = ts.mt_responses(model, periods=[10.0, 100.0], stations=[[0.0, 0.0]])
    f = ts.solve(model, period=100.0, source=ts.PlaneWave("x"))

Units: metres, seconds, siemens (S) for sheet conductances, S/m for conductivities. Grid arrays
have shape (nx, ny): axis 0 along x (north), axis 1 along y (east); z points down, the sheet
lies at z = 0. Stations are given in metres from the centre of the grid.

Time convention: every complex amplitude of this module (fields, moments, impedances, tippers,
phases) carries the time factor e^(+iwt), as MT software does; the engine's e^(-iwt) values are
conjugated where they enter and leave the module.
"""
from ._thinsheet import (
    ElectricDipole,
    LayeredEarth,
    MagneticDipole,
    Model,
    Operator,
    PlaneWave,
    __version__,
)
from ._solve import Fields, solve
from ._responses import Responses, mt_responses
from ._files import WorkFile, read_deck, read_deck_sources, read_work_file
from ._invert import invert

__all__ = [
    "ElectricDipole",
    "Fields",
    "LayeredEarth",
    "MagneticDipole",
    "Model",
    "Operator",
    "PlaneWave",
    "Responses",
    "WorkFile",
    "__version__",
    "invert",
    "mt_responses",
    "read_deck",
    "read_deck_sources",
    "read_work_file",
    "solve",
]
