"""Model decks: a model written as a deck reads back the same to the last bit, and a deck's
region is centred in the grid it is read on."""
import numpy as np
import pytest

import thinsheet as ts

from conftest import EXAMPLES


def assert_same_model(a, b):
    assert (a.nx, a.ny, a.dx, a.dy, a.s_normal, a.receiver_level) == (b.nx, b.ny, b.dx, b.dy, b.s_normal,
                                                                     b.receiver_level)
    assert a.conductance.tobytes() == b.conductance.tobytes()
    assert a.normal_conductance.tobytes() == b.normal_conductance.tobytes()
    assert a.earth == b.earth


def test_a_model_of_awkward_values_round_trips_through_a_deck(tmp_path):
    rng = np.random.default_rng(7)
    S = np.float32(10.0) ** rng.uniform(-3, 7.9, size=(16, 64)).astype(np.float32)
    earth = ts.LayeredEarth(thickness=[1234.5678901234567, 1e-3], conductivity=[0.1 / 3, 1e-8, 7e7], gap=0.25)
    model = ts.Model(conductance=S, dx=1000.0 / 3, dy=2.7182817, earth=earth, s_normal=np.float32(1 / 7),
                     receiver_level=-12.345678, title="Awkward values")
    model.write_deck(tmp_path / "awkward.dat")
    again = ts.read_deck(tmp_path / "awkward.dat")
    assert_same_model(model, again)
    assert again.title == "Awkward values"


def test_an_example_deck_reads_back_after_writing(tmp_path):
    model = ts.read_deck(EXAMPLES / "block32.dat", 32, 32)
    model.write_deck(tmp_path / "again.dat")
    assert_same_model(model, ts.read_deck(tmp_path / "again.dat"))


def test_the_region_is_centred_and_clipped_as_sheetmodel_places_it():
    model = ts.read_deck(EXAMPLES / "block32.dat", 32, 32)  # region 12 x 10 from cell (11, 12)
    S = model.conductance
    assert S[13:19, 13:19].min() == S[13:19, 13:19].max() == 200.0  # grid cells 14..19, from 0: 13..18
    assert S[12, 12] == 50.0 and S[10, 11] == 10.0
    assert np.all(model.normal_conductance == 10.0)
    assert model.earth.thickness == [20000.0, 80000.0] and model.earth.conductivity == [0.002, 0.05, 0.5]


def test_the_deck_dipoles_are_placed_on_the_grid():
    electric, magnetic = ts.read_deck_sources(EXAMPLES / "mdip_loop.dat", 32, 16)
    assert electric == [] and len(magnetic) == 9
    assert all(d.z < 0 for d in magnetic)


@pytest.mark.parametrize("change, message", [
    (dict(normal_conductance=np.full((16, 32), 5.0)), "one normal conductance"),
    (dict(conductance=np.full((16, 32), 2e8)), "cannot hold"),
])
def test_a_model_a_deck_cannot_hold_is_refused_and_leaves_no_file(tmp_path, change, message):
    values = dict(conductance=np.full((16, 32), 10.0), dx=1.0, dy=1.0,
                  earth=ts.LayeredEarth(thickness=[], conductivity=[1.0]), s_normal=10.0)
    values.update(change)
    with pytest.raises(ValueError, match=message):
        ts.Model(**values).write_deck(tmp_path / "model.dat")
    assert list(tmp_path.iterdir()) == []
