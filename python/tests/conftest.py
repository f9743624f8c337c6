"""Shared fixtures of the package's tests: the example decks and the suite's programs."""
import os
import pathlib

import numpy as np
import pytest

import thinsheet as ts

SOURCE = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE / "examples"


@pytest.fixture
def programs():
    """The folder of this build's programs (SUITE_PROGRAMS), or skip."""
    folder = os.environ.get("SUITE_PROGRAMS")
    if not folder:
        pytest.skip("SUITE_PROGRAMS names no folder of the suite's programs")
    return pathlib.Path(folder).resolve()


def block_model(nx=16, ny=32, inside=100.0, outside=10.0, earth=None):
    """A block of `inside` S in a sheet of `outside` S over 0.01 S/m, cells of 2 km."""
    S = np.full((nx, ny), outside)
    S[nx // 4: nx // 2, ny // 4: ny // 2] = inside
    return ts.Model(conductance=S, dx=2000.0, dy=2000.0,
                    earth=earth or ts.LayeredEarth(thickness=[], conductivity=[0.01]), s_normal=outside)
