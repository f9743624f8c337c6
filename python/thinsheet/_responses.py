"""Magnetotelluric responses at stations over a range of periods."""
import os

import numpy as np

from . import _thinsheet


class Responses:
    """Magnetotelluric responses of a model at stations, period by period.

    Time convention: complex amplitudes carry the time factor e^(+iwt) (MT software's); the
    engine's e^(-iwt) values are conjugated at the module's boundary. E = Z H and
    Hz = Tzx Hx + Tzy Hy, with the magnetic field at the model's receiver level.

    Attributes (p periods, n stations; index 0 of a 2-vector is x (north), 1 is y (east)):
      periods: (p,) s
      stations: (n, 2) m from the grid's centre; names: n texts; cells: (n, 2) the cells
        (indices from 0) whose responses the stations take
      z: (p, n, 2, 2) complex, the impedance, ohm: z[..., 0, 1] is Zxy
      tipper: (p, n, 2) complex, (Tzx, Tzy)
      rho_a: (p, n, 2, 2) apparent resistivity |Z|^2/(w mu0), ohm m
      phase: (p, n, 2, 2) degrees in (-180, 180]: over a uniform half-space Zxy has +45 and Zyx -135
      real_arrow, imaginary_arrow: (p, n, 2) induction arrows, Parkinson convention (pointing
        towards conductors): -Re T and -Im T
      z_singular, t_singular: (p, n) where the two polarizations' horizontal magnetic fields are
        parallel; z, tipper are 0 and the derived values NaN there
      converged: (p,) whether both polarizations met eps0
      error_bound: (p,) the larger of the two polarizations' error bounds (see Fields)
    """

    def __init__(self, model, periods, stations, names, per_period):
        self.model = model
        self.periods = np.asarray(periods, dtype=float)
        self.stations = stations
        self.names = list(names)
        self.cells = per_period[0]["cells"]
        for key in ("z", "tipper", "rho_a", "phase", "real_arrow", "imaginary_arrow", "z_singular",
                    "t_singular", "converged", "error_bound"):
            setattr(self, key, np.stack([np.asarray(r[key]) for r in per_period]))

    def __repr__(self):
        return f"Responses(periods={len(self.periods)}, stations={len(self.stations)})"

    def to_xarray(self):
        """The responses as an xarray.Dataset with coordinates period and station (needs xarray).

        Variables z (period, station, e, h), tipper (period, station, h), rho_a and phase
        (period, station, e, h), real_arrow and imaginary_arrow (period, station, h), with
        e and h the components "x" (north) and "y" (east); the station coordinates x and y
        in metres from the grid's centre. Same convention as the attributes.
        """
        import xarray as xr

        xy = ["x", "y"]
        coords = {"period": ("period", self.periods, {"units": "s"}),
                  "station": ("station", self.names if any(self.names) else np.arange(len(self.names))),
                  "e": xy, "h": xy,
                  "x": ("station", self.stations[:, 0], {"units": "m", "long_name": "north of the grid's centre"}),
                  "y": ("station", self.stations[:, 1], {"units": "m", "long_name": "east of the grid's centre"})}
        four = ("period", "station", "e", "h")
        two = ("period", "station", "h")
        data = {"z": (four, self.z, {"units": "ohm"}),
                "tipper": (two, self.tipper),
                "rho_a": (four, self.rho_a, {"units": "ohm m"}),
                "phase": (four, self.phase, {"units": "degree"}),
                "real_arrow": (two, self.real_arrow),
                "imaginary_arrow": (two, self.imaginary_arrow)}
        return xr.Dataset(data, coords=coords,
                          attrs={"title": self.model.title, "time_convention": "exp(+i omega t)"})

    def write_edi(self, folder, error_floor=0.05):
        """Writes one EDI file per station into `folder` (made if missing), as sheetbatch --edi does.

        A file is named for its station (characters other than letters, digits, '-', '_', '.'
        become '_'); a station without a name is cell_<i>_<j>. The variances come from the
        relative `error_floor`. Every file is written beside its place and renamed into it only
        when all are complete; returns their paths. EDI holds e^(+iwt) values in field units.
        """
        os.makedirs(folder, exist_ok=True)
        texts = _thinsheet.edi_texts(self.model, list(self.periods), self.stations, self.names, self.cells,
                                     self.z, self.tipper, self.z_singular, self.t_singular, error_floor)
        outputs = [(os.path.join(folder, stem + ".edi"), text) for stem, text in texts]
        _thinsheet.write_outputs(outputs)
        return [path for path, _ in outputs]


def mt_responses(model, periods, stations, names=None, threads=1, eps0=1e-4, it_max=100):
    """The magnetotelluric responses of `model` at `stations` for each of `periods` (s).

    stations: array of shape (n, 2): x (north) and y (east) in metres from the centre of the
        grid; a station takes the response of the cell that holds it; one beyond the grid
        raises ValueError before any work.
    names: n station names for EDI files and xarray (default: none; the EDI files are then
        named for the cells, cell_<i>_<j> with i, j from 1, and xarray numbers the stations).
    threads, eps0, it_max: as for solve.

    Each period costs one kernel step (an Operator) for both polarizations. Returns Responses.
    Time convention: e^(+iwt) (MT software's); the engine's e^(-iwt) values are conjugated at
    the module's boundary.
    """
    stations = np.array(stations, dtype=float, ndmin=2)
    if stations.ndim != 2 or stations.shape[1] != 2:
        raise ValueError("stations must be an array of shape (n, 2): x (north) and y (east) in metres")
    periods = np.array(periods, dtype=float, ndmin=1)
    if periods.ndim != 1 or periods.size == 0:
        raise ValueError("periods must be a non-empty list of periods in seconds")
    if names is not None and len(names) != len(stations):
        raise ValueError(f"names must hold one name per station ({len(stations)})")
    _thinsheet.station_cells(model, stations)  # a station off the grid, before any kernel step
    per_period = [_thinsheet.Operator(model, float(p), threads).period_responses(stations, eps0, it_max)
                  for p in periods]
    if names is None:
        names = [""] * len(stations)
    return Responses(model, periods, stations, names, per_period)
