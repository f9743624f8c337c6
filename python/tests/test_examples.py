"""The example scripts run to their end and draw their figures (no display needed)."""
import os
import subprocess
import sys

import pytest

from conftest import EXAMPLES


@pytest.mark.parametrize("script, outputs", [
    ("basin.py", ["basin_profile.png", "edi/B00.edi", "edi/B30.edi"]),
    ("coast.py", ["coast_bathymetry.png", "coast_tipper.png"]),
])
def test_an_example_script_draws_its_figures(tmp_path, script, outputs):
    run = subprocess.run([sys.executable, str(EXAMPLES / "python" / script), str(tmp_path / "out")],
                         capture_output=True, text=True, env={**os.environ, "MPLBACKEND": "Agg"})
    assert run.returncode == 0, run.stderr
    for name in outputs:
        assert (tmp_path / "out" / name).stat().st_size > 0, name
