"""docs/python.md's Python blocks run as written, each in an empty folder."""
import subprocess
import sys

import pytest

from conftest import docs_examples


def run_example(tmp_path, example, python=sys.executable, env=None):
    (tmp_path / "example.py").write_text(example)
    run = subprocess.run([python, "example.py"], cwd=tmp_path, capture_output=True, text=True, env=env)
    assert run.returncode == 0, run.stderr
    return run.stdout


def check_worked_example(tmp_path, out):
    assert "61 frames written; channels: ['Dome', 'Ramp', 'Wave']" in out
    for made in ("base_0030.obj", "frames/Base_0060.obj", "grid.bc", "grid.glb", "grid.bcs"):
        assert (tmp_path / made).stat().st_size > 0, made


def test_the_worked_example_runs_in_an_empty_folder(tmp_path):
    check_worked_example(tmp_path, run_example(tmp_path, docs_examples()[0]))


@pytest.mark.parametrize("number", range(1, len(docs_examples())))
def test_every_other_example_runs(tmp_path, number):
    run_example(tmp_path, docs_examples()[number])
