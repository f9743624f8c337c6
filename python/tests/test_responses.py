"""Responses over a block: one operator serves both polarizations, the EDI files hold what the
module returns, and the xarray form carries the same values."""
import numpy as np
import pytest

import thinsheet as ts

from conftest import block_model

STATIONS = np.array([[-6000.0, -14000.0], [0.0, 0.0], [9000.0, 5000.0]])


@pytest.fixture(scope="module")
def block_responses():
    return ts.mt_responses(block_model(), periods=[3.0, 30.0], stations=STATIONS, names=["a", "b/c", "a"])


def test_responses_come_from_two_polarizations_on_one_operator(block_responses):
    r = block_responses
    model = block_model()
    op = ts.Operator(model, 30.0)
    x, y = op.solve(ts.PlaneWave("x")), op.solve(ts.PlaneWave("y"))
    i, j = r.cells[1]
    h = np.array([[x.hx[i, j], y.hx[i, j]], [x.hy[i, j], y.hy[i, j]]])
    e = np.array([[x.ex[i, j], y.ex[i, j]], [x.ey[i, j], y.ey[i, j]]])
    np.testing.assert_allclose(r.z[1, 1], e @ np.linalg.inv(h), rtol=1e-4)
    separate = ts.solve(model, 30.0, ts.PlaneWave("y"))
    assert separate.ex.tobytes() == y.ex.tobytes()


def test_a_station_takes_the_cell_that_holds_it(block_responses):
    # 16 x 32 cells of 2 km: the grid's centre is the corner between cells (7, 15) and (8, 16).
    assert block_responses.cells.tolist() == [[5, 9], [8, 16], [12, 18]]


def test_the_edi_files_hold_the_modules_impedance_in_field_units(block_responses, tmp_path):
    paths = block_responses.write_edi(tmp_path / "edi")
    assert sorted(p.rsplit("/", 1)[1] for p in paths) == ["a.edi", "a_13_19.edi", "b_c.edi"]
    text = (tmp_path / "edi" / "b_c.edi").read_text()
    zxyr = text.split(">ZXYR")[1].split(">")[0].split("\n", 1)[1].split()
    zxyi = text.split(">ZXYI")[1].split(">")[0].split("\n", 1)[1].split()
    field_units = 1e4 / (4 * np.pi)  # (mV/km)/nT per ohm
    expected = block_responses.z[:, 1, 0, 1] * field_units  # frequencies descending: periods ascending
    np.testing.assert_allclose([float(v) for v in zxyr], expected.real, rtol=1e-5)
    np.testing.assert_allclose([float(v) for v in zxyi], expected.imag, rtol=1e-5)


def test_the_xarray_dataset_has_period_and_station_coordinates(block_responses):
    xr = pytest.importorskip("xarray")
    ds = block_responses.to_xarray()
    assert isinstance(ds, xr.Dataset)
    assert ds.z.dims == ("period", "station", "e", "h")
    assert list(ds.period.values) == [3.0, 30.0]
    assert ds.z.sel(period=30.0, e="x", h="y").values[1] == block_responses.z[1, 1, 0, 1]


def test_the_responses_do_not_depend_on_the_thread_count(block_responses):
    two = ts.mt_responses(block_model(), periods=[3.0, 30.0], stations=STATIONS, threads=2)
    np.testing.assert_allclose(two.z, block_responses.z, rtol=1e-5)
    np.testing.assert_allclose(two.tipper, block_responses.tipper, rtol=1e-5, atol=1e-7)


def test_a_coasts_tippers_err_by_up_to_the_error_bound_not_eps0():
    # 3000 S of sea against 20 S of land: a converged eps0 = 1e-3 gives tippers far more than
    # 1e-3 off those of a solve at single precision's floor, and within the reported bound.
    conductance = np.full((32, 16), 20.0)
    conductance[:, 8:] = 3000.0
    model = ts.Model(conductance=conductance, dx=8000.0, dy=8000.0, s_normal=20.0,
                     earth=ts.LayeredEarth(thickness=[30e3], conductivity=[0.01, 0.1]))
    stations = np.array([[x, y] for x in (-60e3, 4e3, 60e3) for y in (-36e3, -4e3, 4e3, 36e3)])
    loose = ts.mt_responses(model, [1000.0], stations, eps0=1e-3)
    tight = ts.mt_responses(model, [1000.0], stations, eps0=1e-7, it_max=400)
    assert loose.converged[0] and tight.converged[0]
    error = np.abs(loose.tipper - tight.tipper).max()
    assert 5e-3 < error <= loose.error_bound[0] + tight.error_bound[0]
