"""Magnetotelluric responses through the Python package, as a whole process: the work of
mt_responses_bench.cpp (10 periods, both polarizations, 25 stations, a 128 x 128 basin).

    PYTHONPATH=BUILD/python python3 mt_responses_bench.py [THREADS]

Prints what the C++ program prints, so that the two can be seen to do the same work.
"""
import sys

import numpy as np

import thinsheet as ts


def main(threads):
    S = np.full((128, 128), 20.0)
    S[54:74, 54:74] = 500.0
    model = ts.Model(conductance=S, dx=2000.0, dy=2000.0,
                     earth=ts.LayeredEarth(thickness=[], conductivity=[0.01]), s_normal=20.0)
    offsets = np.arange(-2, 3) * 15000.0
    stations = np.array([[a, b] for a in offsets for b in offsets])
    periods = [float(np.float32(10.0 ** (k / 3.0))) for k in range(10)]  # as the C++ program rounds them
    r = ts.mt_responses(model, periods=periods, stations=stations, threads=threads)
    print(f"{r.rho_a.shape[0] * r.rho_a.shape[1]} responses, largest rho_a(xy) {r.rho_a[..., 0, 1].max():.6g} ohm m")


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
