"""Input the engine refuses raises a Python exception with a clear message, and nothing crashes."""
import math

import numpy as np
import pytest

import thinsheet as ts

from conftest import block_model

EARTH = ts.LayeredEarth(thickness=[], conductivity=[0.01])


def with_cell(value):
    S = np.full((16, 32), 10.0)
    S[3, 5] = value
    return S


MODELS = [  # Model arguments that differ from a sound model, the message expected
    (dict(conductance=np.full(512, 10.0)), "2-D array"),
    (dict(conductance=np.full((1, 32), 10.0)), "too narrow"),
    (dict(conductance=with_cell(math.nan)), r"cell \(4,6\) is not positive"),
    (dict(conductance=with_cell(-1.0)), r"cell \(4,6\) is not positive"),
    (dict(normal_conductance=np.full((16, 31), 10.0)), "shape"),
    (dict(normal_conductance=with_cell(math.inf)), "normal_conductance must be finite"),
    (dict(dx=0.0), "cell sizes DX, DY must be positive"),
    (dict(s_normal=-10.0), "Snrm"),
    (dict(receiver_level=5.0), "ZRecv"),
]


@pytest.mark.parametrize("change, message", MODELS)
def test_a_bad_model_raises_value_error(change, message):
    values = dict(conductance=np.full((16, 32), 10.0), dx=100.0, dy=100.0, earth=EARTH, s_normal=10.0)
    values.update(change)
    with pytest.raises(ValueError, match=message):
        ts.Model(**values)


@pytest.mark.parametrize("thickness, conductivity, message", [
    ([], [-0.01], r"SIGMA\(2\)"),
    ([100.0], [0.01], "Number of Embedding Structure Layers"),
    ([0.0], [0.01, 0.1], r"DZ\(2\)"),
    ([], [math.nan], r"SIGMA\(2\)"),
])
def test_a_bad_earth_raises_value_error(thickness, conductivity, message):
    with pytest.raises(ValueError, match=message):
        ts.LayeredEarth(thickness=thickness, conductivity=conductivity)


@pytest.mark.parametrize("call, error, message", [
    (lambda m: ts.mt_responses(m, [10.0], [[0.0, 33000.0]]), ValueError, "beyond the grid"),
    (lambda m: ts.mt_responses(m, [10.0], [[0.0, 0.0, 0.0]]), ValueError, "shape"),
    (lambda m: ts.solve(m, -1.0, ts.PlaneWave("x")), ValueError, "period must be positive"),
    (lambda m: ts.solve(m, 10.0, ts.PlaneWave("z")), ValueError, "polarization"),
    (lambda m: ts.solve(m, 10.0, "x"), TypeError, "source must be"),
    (lambda m: ts.solve(m, 10.0, []), TypeError, "source must be"),
    (lambda m: ts.solve(m, 10.0, ts.ElectricDipole((16, 0), 1.0, 0.0)), ValueError, "IS_Dpl"),
    (lambda m: ts.solve(m, 10.0, ts.ElectricDipole((0, 0), 0.0, 0.0)), ValueError, "Px,Py"),
    (lambda m: ts.solve(m, 10.0, ts.MagneticDipole((0, 0), 10.0, 0, 0, 1.0)), ValueError, "ZS_Dpl"),
    (lambda m: ts.solve(m, 10.0, ts.PlaneWave("x"), threads=0), ValueError, "threads"),
    (lambda m: ts.solve(m, 10.0, ts.PlaneWave("x"), eps0=0.0), ValueError, "EPS0 must be above 0"),
])
def test_a_bad_call_raises_and_the_module_goes_on(call, error, message):
    model = block_model()
    with pytest.raises(error, match=message):
        call(model)
    assert ts.solve(model, 10.0, ts.PlaneWave("x")).converged


@pytest.mark.parametrize("content, error, message", [
    (None, OSError, "missing.wkf"),
    (b"", ValueError, "missing.wkf"),
    (b"   1" + b" " * 9000, ValueError, "missing.wkf"),
])
def test_an_unusable_work_file_raises(tmp_path, content, error, message):
    if content is not None:
        (tmp_path / "missing.wkf").write_bytes(content)
    with pytest.raises(error, match=message):
        ts.read_work_file(tmp_path / "missing.wkf")


def test_a_bad_deck_raises_with_the_deck_message(tmp_path):
    (tmp_path / "bad.dat").write_text("Title\n&GEN_DESCRIPTION\n ILN=16, JLN=32, DX=-1., DY=1.\n&END\n")
    with pytest.raises(ValueError):
        ts.read_deck(tmp_path / "bad.dat")
