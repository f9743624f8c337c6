"""ts.invert: a body's responses inverted from a uniform start give back the body, the cells
outside the region untouched, and the history of the cooling."""
import numpy as np

import thinsheet as ts


def model_of(S):
    return ts.Model(conductance=S, dx=2000.0, dy=2000.0,
                    earth=ts.LayeredEarth(thickness=[20000.0], conductivity=[0.002, 0.05]), s_normal=20.0)


def test_a_body_is_recovered_inside_the_region():
    truth = np.full((16, 16), 20.0)
    truth[5:11, 4:10] = 200.0
    offsets = (np.arange(3) - 1) * 8000.0
    stations = np.array([[x, y] for x in offsets for y in offsets])
    observed = ts.mt_responses(model_of(truth), periods=[3.0, 30.0, 300.0], stations=stations, threads=2,
                               eps0=1e-6, it_max=300)
    region = np.zeros((16, 16), dtype=bool)
    region[1:15, 1:15] = True
    start = np.full((16, 16), 20.0)
    start[0, :] = 7.0  # outside the region: must stay
    recovered, history = ts.invert(model_of(start), observed, region=region, target_rms=1.0, bounds=(1.0, 3000.0),
                                   threads=2)
    S = np.asarray(recovered.conductance)
    assert np.all(S[0, :] == np.float32(7.0))
    assert np.all(S[~region][16:] == np.float32(20.0))
    body = np.log(S[5:11, 4:10]).mean()
    rest = np.log(S[region]).sum() - np.log(S[5:11, 4:10]).sum()
    assert body > rest / (region.sum() - 36) + np.log(1.5)
    assert set(history) == {"stage", "evaluation", "tradeoff", "rms", "roughness", "objective"}
    assert len({len(v) for v in history.values()}) == 1
    assert history["rms"].min() < 0.5 * history["rms"][0]
    assert np.all(np.diff(history["tradeoff"]) <= 0.0)  # cooled, never warmed
