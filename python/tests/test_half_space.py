"""Responses over a uniform sheet on a uniform half-space against the closed form
Z = Z1 / (1 + S Z1), Z1 = sqrt(i w mu0 / sigma) in the e^(+iwt) convention."""
import cmath
import math

import numpy as np
import pytest

import thinsheet as ts

MU0 = 4e-7 * math.pi
STATIONS = np.array([[0.0, 0.0], [-9000.0, 13000.0], [15000.0, -31000.0]])


def uniform_model(S, sigma):
    return ts.Model(conductance=np.full((16, 32), S), dx=2000.0, dy=2000.0,
                    earth=ts.LayeredEarth(thickness=[], conductivity=[sigma]), s_normal=S)


def closed_form_z(S, sigma, T):
    w = 2 * math.pi / T
    z1 = cmath.sqrt(1j * w * MU0 / sigma)
    return z1 / (1 + S * z1)


def test_a_bare_half_space_has_rho_a_one_over_sigma_and_phase_45():
    sigma = 0.01
    r = ts.mt_responses(uniform_model(1e-9, sigma), periods=[1.0, 100.0, 10000.0], stations=STATIONS)
    assert r.rho_a.shape == (3, 3, 2, 2)
    np.testing.assert_allclose(r.rho_a[:, :, 0, 1], 1 / sigma, rtol=1e-6)
    np.testing.assert_allclose(r.rho_a[:, :, 1, 0], 1 / sigma, rtol=1e-6)
    np.testing.assert_allclose(r.phase[:, :, 0, 1], 45.0, atol=1e-4)
    np.testing.assert_allclose(r.phase[:, :, 1, 0], -135.0, atol=1e-4)
    assert np.all(r.z[:, :, 0, 0] == 0) and np.all(r.z[:, :, 1, 1] == 0)
    assert np.all(r.tipper == 0)


@pytest.mark.parametrize("S, sigma, T", [(10.0, 0.01, 100.0), (500.0, 0.1, 10.0), (2000.0, 0.001, 1000.0)])
def test_a_sheet_on_a_half_space_has_the_closed_form_impedance(S, sigma, T):
    r = ts.mt_responses(uniform_model(S, sigma), periods=[T], stations=STATIONS)
    z = closed_form_z(S, sigma, T)
    np.testing.assert_allclose(r.z[0, :, 0, 1], z, rtol=1e-5)
    np.testing.assert_allclose(r.z[0, :, 1, 0], -z, rtol=1e-5)
    np.testing.assert_allclose(r.phase[0, :, 0, 1], math.degrees(cmath.phase(z)), atol=1e-3)


def test_the_fields_carry_e_plus_iwt_ex_leads_hy_by_45_degrees():
    f = ts.solve(uniform_model(1e-9, 0.01), period=100.0, source=ts.PlaneWave("x"))
    ratio = f.ex / f.hy
    np.testing.assert_allclose(np.angle(ratio, deg=True), 45.0, atol=1e-3)
    assert f.ex.shape == (16, 32) and f.ex.dtype == np.complex64
