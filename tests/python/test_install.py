"""The installed package works from its prefix, and when the prefix is moved:
it loads the installed module and links nothing of the build tree."""
import os
import subprocess
import sys

SCRIPT = """
import blendcraft as bc
with bc.Host() as host:
    ball = host.create_primitive("sphere", "Ball")
    big = host.create_primitive("sphere", "Big", radius=40)
    ch = ball.add_modifier().channels[0]
    ch.pick(big)
    ch.percent = 50
    print(host.module_path, ball.evaluate().shape)
"""


def run_installed(prefix, cwd):
    env = {k: v for k, v in os.environ.items() if k not in ("BLENDCRAFT_MODULE", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(prefix / "lib" / "python3" / "dist-packages")
    env["BLENDCRAFT_HOME"] = str(cwd / "home")
    run = subprocess.run([sys.executable, "-c", SCRIPT], cwd=cwd, env=env, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return run.stdout


def test_the_installed_package_runs_from_a_moved_prefix(tmp_path):
    build = os.environ["BLENDCRAFT_BUILD_DIR"]
    subprocess.run(["cmake", "--install", build, "--prefix", str(tmp_path / "first")], check=True,
                   capture_output=True)
    (tmp_path / "first").rename(tmp_path / "moved")
    out = run_installed(tmp_path / "moved", tmp_path)
    assert out.startswith(str(tmp_path / "moved" / "lib" / "blendcraft" / "modules" / "blendc.dlm")), out
    assert "(" in out and ", 3)" in out
    package = tmp_path / "moved" / "lib" / "python3" / "dist-packages" / "blendcraft"
    extension = next(package.glob("_blendcraft*.so"))
    links = subprocess.run(["ldd", str(extension)], capture_output=True, text=True).stdout
    assert build not in links, links
