"""docs/python.md's first Python block runs as written in an empty folder."""
import os
import re
import subprocess
import sys


def test_the_worked_example_runs_in_an_empty_folder(tmp_path):
    text = open(os.path.join(os.environ["BLENDCRAFT_SOURCE_DIR"], "docs", "python.md")).read()
    example = re.search(r"```python\n(.*?)```", text, re.S).group(1)
    (tmp_path / "example.py").write_text(example)
    run = subprocess.run([sys.executable, "example.py"], cwd=tmp_path, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert "61 frames written; channels: ['Dome', 'Ramp', 'Wave']" in run.stdout
    for made in ("base_0030.obj", "frames/Base_0060.obj", "grid.bc", "grid.glb", "grid.bcs"):
        assert (tmp_path / made).stat().st_size > 0, made
