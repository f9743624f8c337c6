"""A sedimentary basin: apparent resistivity, phase and induction arrows along a profile.

    python3 basin.py OUTPUT_FOLDER

A 40 km square basin of 500 S in a 20 S sheet over a 100 ohm-m half-space; stations every
4 km along the profile y = 0 (x north) at three periods. Writes basin_profile.png and the
stations' EDI files (OUTPUT_FOLDER/edi/).
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import thinsheet as ts  # noqa: E402


def basin_model():
    S = np.full((128, 128), 20.0)  # conductance in S, axis 0 = x (north), axis 1 = y (east)
    S[54:74, 54:74] = 500.0
    return ts.Model(conductance=S, dx=2000.0, dy=2000.0,
                    earth=ts.LayeredEarth(thickness=[], conductivity=[0.01]), s_normal=20.0,
                    title="A basin of 500 S in a 20 S sheet")


def plot_profile(r, path):
    x_km = r.stations[:, 0] / 1000.0
    fig, axes = plt.subplots(3, 1, figsize=(8, 9), sharex=True)
    colours = plt.cm.viridis(np.linspace(0.0, 0.85, len(r.periods)))
    for k, (T, c) in enumerate(zip(r.periods, colours)):
        axes[0].semilogy(x_km, r.rho_a[k, :, 0, 1], "-", color=c, label=f"xy, {T:g} s")
        axes[0].semilogy(x_km, r.rho_a[k, :, 1, 0], "--", color=c, label=f"yx, {T:g} s")
        axes[1].plot(x_km, r.phase[k, :, 0, 1], "-", color=c)
        axes[1].plot(x_km, r.phase[k, :, 1, 0] + 180.0, "--", color=c)
        # Real induction arrows (Parkinson: towards the conductor), one row per period.
        axes[2].quiver(x_km, np.full_like(x_km, T), r.real_arrow[k, :, 0], r.real_arrow[k, :, 1], color=c,
                       angles="uv", scale=4.0, width=0.004)
    for edge in (-20.0, 20.0):
        for ax in axes:
            ax.axvline(edge, color="0.6", lw=0.8)
    axes[0].set_ylabel("apparent resistivity (ohm m)")
    axes[0].set_ylim(top=axes[0].get_ylim()[1] * 10)  # room for the legend above the curves
    axes[0].legend(ncol=3, fontsize=8, loc="upper center")
    axes[0].set_title("Basin profile along y = 0 (basin edges at x = -20 and 20 km)")
    axes[1].set_ylabel("phase (degrees; yx + 180)")
    axes[2].set_yscale("log")
    axes[2].set_ylim(r.periods.min() / 3, r.periods.max() * 3)
    axes[2].set_ylabel("period (s)")
    axes[2].set_title("real induction arrows, one row per period (north to the right, east up)", fontsize=9)
    axes[2].set_xlabel("x, north of the basin's centre (km)")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    model = basin_model()
    stations = np.column_stack([np.arange(-60e3, 60001.0, 4e3), np.zeros(31)])  # m from the grid centre
    names = [f"B{k:02d}" for k in range(len(stations))]
    r = ts.mt_responses(model, periods=[10.0, 100.0, 1000.0], stations=stations, names=names)
    plot_profile(r, os.path.join(folder, "basin_profile.png"))
    r.write_edi(os.path.join(folder, "edi"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: basin.py OUTPUT_FOLDER")
    main(sys.argv[1])
