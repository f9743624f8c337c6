"""The suite's files: model decks and work files."""
import os

from . import _thinsheet


def _deck_text(path):
    with open(path, encoding="latin-1", newline="") as f:
        return f.read()


def read_deck(path, nx=None, ny=None):
    """The Model of the model deck at `path` (the modelling program's deck format).

    The deck does not hold the grid: the deck's region (ILN by JLN cells) is centred in a grid
    of nx by ny cells, the cells outside it take the normal conductance SMLT*SNRM. Without nx
    and ny the grid is the region. The deck's checks and messages are the modelling program's
    (ValueError). The deck's dipoles: read_deck_sources. Units and axes as for Model.
    """
    if (nx is None) != (ny is None):
        raise ValueError("give both nx and ny, or neither")
    model, _, _ = _thinsheet.read_deck_text(_deck_text(path), nx or 0, ny or 0)
    return model


def read_deck_sources(path, nx=None, ny=None):
    """The dipoles of the model deck at `path` on the grid of read_deck(path, nx, ny).

    Returns (electric, magnetic): lists of ElectricDipole (when NS_DPL >= 1 and AJSMLT != 0,
    moments AJSMLT*(RE_P + i AI_P)) and MagneticDipole (when NS_DPL >= 1 and AMDMLT != 0), each
    empty otherwise. Their cells are indices from 0 into the grid arrays.
    Time convention: the deck's moments are the engine's, e^(-iwt); the dipoles hold them
    conjugated, in the module's e^(+iwt).
    """
    if (nx is None) != (ny is None):
        raise ValueError("give both nx and ny, or neither")
    _, electric, magnetic = _thinsheet.read_deck_text(_deck_text(path), nx or 0, ny or 0)
    return electric, magnetic


def _write_deck(self, path):
    """Writes this model as a model deck to `path`: read_deck(path) gives the same model.

    The whole grid is the deck's region, every value written to the last bit. A deck holds one
    normal conductance, so a model whose normal_conductance differs from s_normal in a cell,
    or whose conductance exceeds 1e8 S, raises ValueError. The file is written beside its place
    and renamed into it when complete; an existing file is replaced.
    """
    _thinsheet.write_outputs([(os.fspath(path), self.deck_text())])


_thinsheet.Model.write_deck = _write_deck


class WorkFile:
    """A complete work file of the suite's modelling programs: its header and its planes.

    header: a dict of the header's items (creator, title, period, polarization, nx, ny, dx, dy,
      layers, thickness, conductivity, receiver_level, source_mode, s_normal, dipoles, points ...)
    conductance, normal_conductance: float32 arrays (nx, ny), S; t_layer for files with one
    ex, ey: the total electric field at the sheet, V/m; hx, hy, hz: the total magnetic field at
      the receiver level, A/m; hx_normal, hy_normal, hz_normal: the normal magnetic field (or
      the magnetic dipoles' moments); source_x, source_y: the normal electric field at the
      sheet (or the electric dipoles' moments); complex64 arrays (nx, ny), axis 0 along x
      (north), axis 1 along y (east).

    Time convention: the file holds the engine's e^(-iwt) values; every complex array here is
    their conjugate, in the module's e^(+iwt).
    """

    def __init__(self, values):
        self.__dict__.update(values)

    def __repr__(self):
        h = self.header
        return f"WorkFile(title={h['title']!r}, nx={h['nx']}, ny={h['ny']}, period={h['period']})"


def read_work_file(path):
    """The header and planes of the complete work file at `path` (WorkFile).

    A file that cannot be opened raises OSError; one that is not complete, is damaged or holds
    values that are not numbers raises ValueError with the reader's message.
    """
    return WorkFile(_thinsheet.read_work(os.fspath(path)))
