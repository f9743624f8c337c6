"""The fields of one source."""
from . import _thinsheet

class Fields:
    """The fields of one source on a model at one period.

    Arrays of shape (nx, ny), complex64, axis 0 along x (north), axis 1 along y (east):
      ex, ey: the total electric field at the sheet, V/m
      hx, hy, hz: the total magnetic field at the receiver level, A/m
      jx, jy: the sheet current density S*E, A/m
      ex_normal, ey_normal, hx_normal, hy_normal, hz_normal: the normal fields, those of the
        source over the sheet of normal conductance
    and period (s), receiver_level (m, z down), passes (of the iteration), error (its last
    error estimate) and converged (whether that met eps0; if not, the fields are those of the
    last iterate), and error_bound: a bound on the relative error that the iteration leaves.
    error is the residual of the integral equation relative to its solution, and near a high
    contrast the fields can err by far more: error_bound = error/(1 - rho), rho the largest
    |S - Snorm|/(S + Snorm) of the cells, about 80 * error for 3200 S against 20 S. The
    anomalous fields and tippers err by the same order. For fields good to eps, solve with
    eps0 = eps * (1 - rho).

    Time convention: complex amplitudes carry the time factor e^(+iwt) (MT software's); the
    engine's e^(-iwt) values are conjugated at the module's boundary.
    """

    def __init__(self, values):
        self.__dict__.update(values)

    def __repr__(self):
        nx, ny = self.ex.shape
        return (f"Fields(nx={nx}, ny={ny}, period={self.period}, passes={self.passes}, "
                f"converged={self.converged})")


def solve(model, period, source, threads=1, eps0=1e-4, it_max=100):
    """The fields of `source` on `model` at `period` (s).

    source: a PlaneWave, an ElectricDipole, a MagneticDipole, or a list of dipoles of one kind.
    threads: the threads of the kernel step and the iteration.
    eps0: the iteration stops at the first closing pass of a GMRES cycle whose error estimate
        is below eps0 (above 0), or after it_max passes (at least 1). The fields can err by more
        than eps0 near a high contrast: see Fields.error_bound.

    Returns Fields. The GIL is released while the engine works; Ctrl-C raises
    KeyboardInterrupt within a pass. A model or source the engine refuses raises ValueError
    with the engine's message. To solve several sources (both polarizations, say) with one
    kernel step, make an Operator(model, period, threads) and call solve on it for each.

    Time convention: complex amplitudes carry the time factor e^(+iwt) (MT software's); the
    engine's e^(-iwt) values are conjugated at the module's boundary.
    """
    return _thinsheet.Operator(model, period, threads).solve(source, eps0, it_max)


def _solve_on_operator(self, source, eps0=1e-4, it_max=100):
    """The fields of `source` on this operator's model and period, as thinsheet.solve gives them."""
    return Fields(self.solve_fields(source, eps0, it_max))


_thinsheet.Operator.solve = _solve_on_operator

