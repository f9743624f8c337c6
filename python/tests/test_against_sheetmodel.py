"""The module's fields equal the work file sheetmodel writes for an example deck, bit for bit
(both conjugated into the e^(+iwt) convention), for the plane wave and both dipole sources."""
import os
import shutil
import subprocess

import numpy as np
import pytest

import thinsheet as ts

from conftest import EXAMPLES


def answers_of(ans_file):
    """Grid, work file stem, EPS0, IT_MAX, period and polarization of a sheetmodel answer file."""
    lines = ans_file.read_text().splitlines()
    nx, ny = (int(v) for v in lines[0].split())
    eps0, it_max = lines[7].split()
    polarization = lines[9].strip() if len(lines) > 9 else None
    return nx, ny, lines[1].strip(), float(eps0), int(it_max), float(lines[8]), polarization


CASES = [  # deck, the answer files run in turn (the last one's work file compared), source kind
    ("mt_block.dat", ["mt_block_x.ans"], "plane"),
    ("mt_block.dat", ["mt_block_x.ans", "mt_block_y.ans"], "plane"),  # Y reuses X's kernel file
    ("edip_line.dat", ["edip_line.ans"], "electric"),
    ("mdip_loop.dat", ["mdip_loop.ans"], "magnetic"),
]


@pytest.mark.parametrize("deck, runs, kind", CASES)
def test_fields_equal_the_work_file_of_sheetmodel(programs, tmp_path, deck, runs, kind):
    shutil.copy(EXAMPLES / deck, tmp_path)
    for answers in runs:
        with open(EXAMPLES / answers, "rb") as keyboard:
            run = subprocess.run([str(programs / "sheetmodel")], stdin=keyboard, cwd=tmp_path,
                                 capture_output=True, env={**os.environ, "SHEET_THREADS": "1"})
        assert run.returncode == 0, run.stdout.decode(errors="replace")
    answer_file = EXAMPLES / runs[-1]
    nx, ny, stem, eps0, it_max, period, polarization = answers_of(answer_file)
    work = ts.read_work_file(tmp_path / (stem + ".wkf"))

    model = ts.read_deck(tmp_path / deck, nx, ny)
    electric, magnetic = ts.read_deck_sources(tmp_path / deck, nx, ny)
    source = {"plane": lambda: ts.PlaneWave(polarization), "electric": lambda: electric,
              "magnetic": lambda: magnetic}[kind]()
    fields = ts.solve(model, period, source, threads=1, eps0=eps0, it_max=it_max)

    np.testing.assert_array_equal(model.conductance, work.conductance)
    for name in ("ex", "ey", "hx", "hy", "hz"):
        mine, theirs = getattr(fields, name), getattr(work, name)
        assert mine.shape == (nx, ny)
        assert mine.tobytes() == theirs.tobytes(), name
