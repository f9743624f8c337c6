"""Ctrl-C during a long solve raises KeyboardInterrupt at the next pass, and the module stays usable."""
import os
import signal
import threading
import time

import numpy as np
import pytest

import thinsheet as ts

from conftest import block_model


def test_sigint_stops_a_long_solve_at_the_next_pass():
    S = np.full((256, 256), 1.0)
    S[64:192, 64:192] = 1e5
    model = ts.Model(conductance=S, dx=500.0, dy=500.0,
                     earth=ts.LayeredEarth(thickness=[], conductivity=[1e-4]), s_normal=1.0)
    op = ts.Operator(model, period=1000.0, threads=1)
    sent = []

    def interrupt():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.5, interrupt)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            op.solve(ts.PlaneWave("x"), eps0=1e-30, it_max=100000)
        stopped = time.monotonic()
    finally:
        timer.cancel()
    # A pass takes well under a second here; the bound leaves room for a loaded test machine while
    # the solve itself would run for hours.
    assert sent and stopped - sent[0] < 5.0
    assert ts.solve(block_model(), 10.0, ts.PlaneWave("y")).converged
