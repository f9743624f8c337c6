"""A coast: a land/sea sheet from a synthetic bathymetry, and its tipper map.

    python3 coast.py OUTPUT_FOLDER

The sea's conductance is 3.2 S/m times its depth; the land's is 20 S. A winding coastline runs
north-south; the sea floor falls 1 m per 100 m to 1 km. The earth: 30 km of 100 ohm-m over
10 ohm-m. The tipper |T| and the real induction arrows at 1000 s show the coast effect. Writes
coast_bathymetry.png and coast_tipper.png. Beyond the grid the sheet is the normal conductance
(the land's), so the sea also ends at the grid's edges, and the map shows that edge too.
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import thinsheet as ts  # noqa: E402

NX, NY, CELL = 64, 64, 8000.0  # cells of 8 km; axis 0 = x (north), axis 1 = y (east)
SEA_WATER = 3.2                 # S/m
LAND = 20.0                     # S


def bathymetry():
    """Sea depth in metres (0 on land) at the cell centres."""
    x = (np.arange(NX) + 0.5 - NX / 2) * CELL
    y = (np.arange(NY) + 0.5 - NY / 2) * CELL
    X, Y = np.meshgrid(x, y, indexing="ij")
    coastline = 40e3 * np.sin(2 * np.pi * X / 256e3)  # the sea lies east of it
    return np.clip(0.01 * (Y - coastline), 0.0, 1000.0), x, y


def main(folder):
    os.makedirs(folder, exist_ok=True)
    depth, x, y = bathymetry()
    S = np.where(depth > 0.0, SEA_WATER * depth, LAND)
    model = ts.Model(conductance=S, dx=CELL, dy=CELL, s_normal=LAND,
                     earth=ts.LayeredEarth(thickness=[30e3], conductivity=[0.01, 0.1]),
                     title="Coast with a synthetic bathymetry")
    X, Y = np.meshgrid(x[1::2], y[1::2], indexing="ij")  # a station in every second cell
    stations = np.column_stack([X.ravel(), Y.ravel()])
    period = 1000.0
    r = ts.mt_responses(model, periods=[period], stations=stations)
    km = 1e-3
    extent = [y[0] * km, y[-1] * km, x[0] * km, x[-1] * km]

    fig, ax = plt.subplots(figsize=(6, 5.5))
    im = ax.imshow(depth, origin="lower", extent=extent, cmap="Blues")
    fig.colorbar(im, ax=ax, label="sea depth (m)")
    ax.set_xlabel("y, east (km)")
    ax.set_ylabel("x, north (km)")
    ax.set_title("Bathymetry (S = 3.2 S/m x depth; land 20 S)")
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "coast_bathymetry.png"), dpi=100)
    plt.close(fig)

    magnitude = np.abs(r.tipper[0]).max(axis=1).reshape(X.shape)
    arrows = r.real_arrow[0].reshape(X.shape + (2,))
    fig, ax = plt.subplots(figsize=(6, 5.5))
    im = ax.pcolormesh(Y * km, X * km, magnitude, shading="nearest", cmap="magma_r")
    fig.colorbar(im, ax=ax, label="max(|Tzx|, |Tzy|)")
    ax.contour(y * km, x * km, depth, levels=[1.0], colors="tab:blue", linewidths=1.5)
    # Real arrows (Parkinson, towards the conductor): east component along the page's x axis.
    # Every second station's arrow, so that they do not overlap.
    ax.quiver(Y[::2, ::2] * km, X[::2, ::2] * km, arrows[::2, ::2, 1], arrows[::2, ::2, 0], color="k", angles="uv",
              scale=2.5, width=0.004)
    ax.set_xlabel("y, east (km)")
    ax.set_ylabel("x, north (km)")
    ax.set_title(f"Tipper and real induction arrows at {period:g} s")
    ax.set_aspect("equal")
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "coast_tipper.png"), dpi=100)
    plt.close(fig)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: coast.py OUTPUT_FOLDER")
    main(sys.argv[1])
