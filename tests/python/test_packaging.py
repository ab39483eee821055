"""The package as a wheel: built offline with the project's CMake through
setuptools, by python3 -m build and by pip, installed into a fresh venv, where
docs/python.md's worked example runs; the wheel holds the extension, the module
and the host library, and its version is the program's."""
import os
import subprocess
import sys
import venv
import zipfile

import pytest

from conftest import docs_examples
from test_docs import check_worked_example, run_example

SOURCE = os.environ["BLENDCRAFT_SOURCE_DIR"]


def outside_the_build(**more):
    """The environment of a program that must not see the build tree's package."""
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "BLENDCRAFT_MODULE")}
    env.update(more)
    return env


def make_venv(folder):
    # Debian's numpy, setuptools and wheel come from the system's packages.
    venv.EnvBuilder(system_site_packages=True, with_pip=True).create(folder)
    return str(folder / "bin" / "python")


def check(*command, cwd=SOURCE):
    run = subprocess.run(command, cwd=cwd, capture_output=True, text=True, env=outside_the_build())
    assert run.returncode == 0, run.stdout[-3000:] + run.stderr[-3000:]
    return run.stdout


@pytest.fixture(scope="module")
def wheel(tmp_path_factory):
    dist = tmp_path_factory.mktemp("dist")
    check(sys.executable, "-m", "build", "--no-isolation", "--wheel", "--outdir", str(dist))
    (built,) = dist.glob("blendcraft-*.whl")
    return built


def test_the_wheel_holds_the_extension_module_library_and_types(wheel):
    names = zipfile.ZipFile(wheel).namelist()
    for wanted in ("blendcraft/__init__.py", "blendcraft/_keys.py", "blendcraft/blendc.dlm", "blendcraft/libbchost.so",
                   "blendcraft/_blendcraft.pyi", "blendcraft/py.typed"):
        assert wanted in names, names
    assert any(n.startswith("blendcraft/_blendcraft.cpython-") and n.endswith(".so") for n in names), names
    assert "-cp3" in wheel.name and "linux" in wheel.name, "the wheel is for this interpreter and platform"


@pytest.mark.parametrize("way", ["wheel", "pip install ."])
def test_a_fresh_venv_runs_the_worked_example(tmp_path, wheel, program, way):
    python = make_venv(tmp_path / "venv")
    target = str(wheel) if way == "wheel" else "."
    check(python, "-m", "pip", "install", "--no-index", "--no-build-isolation", target)
    work = tmp_path / "work"
    work.mkdir()
    env = outside_the_build(BLENDCRAFT_HOME=str(tmp_path / "home"))
    version = subprocess.run([python, "-c", "import blendcraft, importlib.metadata as m; "
                              "print(blendcraft.__version__, m.version('blendcraft'), blendcraft.__file__)"],
                             cwd=work, capture_output=True, text=True, env=env)
    assert version.returncode == 0, version.stderr
    ours, metadata, where = version.stdout.split()
    assert where.startswith(str(tmp_path / "venv")), "the venv's own copy is imported"
    assert check(program, "--version").splitlines()[0] == f"blendcraft {ours}" and metadata == ours
    check_worked_example(work, run_example(work, docs_examples()[0], python=python, env=env))
