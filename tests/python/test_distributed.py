"""blendcraft.distributed on real Dask clusters: a LocalCluster of worker processes,
and a scheduler with two worker commands, as a farm starts them. Results must be
the same bits and files as the work done in one process."""
import filecmp
import os
import subprocess
import sys
import time

import numpy as np
import pytest

import blendcraft as bc

distributed = pytest.importorskip("distributed", reason="Dask (python3-distributed) is not installed")
import blendcraft.distributed as bcd  # noqa: E402

from conftest import grid  # noqa: E402


@pytest.fixture(scope="module")
def scene(tmp_path_factory):
    """A saved scene: a grid with one channel of one target, keyed over frames 0-20."""
    folder = tmp_path_factory.mktemp("scene")
    with bc.Host() as host:
        points, faces = grid(6)
        base = host.add_mesh("Base", points, faces)
        lifted, _ = grid(6, lift=2.0)
        up = host.add_mesh("Up", lifted, faces)
        ch = base.add_modifier().channels[0]
        ch.pick(up)
        ch.set_keys("percent", [0, 20], [0.0, 100.0], kind="linear")
        host.save_scene(folder / "s.bcs")
        expected = base.evaluate_frames(list(range(21)))
    return folder / "s.bcs", expected


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster:
        with distributed.Client(cluster) as c:
            yield c


def test_render_writes_the_frames_one_process_writes(scene, client, tmp_path):
    path, _ = scene
    files = bcd.render(str(path), (0, 20), client, out=str(tmp_path / "farm"), chunk=6)
    assert [os.path.basename(f) for f in files] == [f"Base_{f:04d}.obj" for f in range(21)]
    with bc.Host() as host:
        host.open_scene(path)
        host.node("Base").render(tmp_path / "local", (0, 20))
    match, mismatch, errors = filecmp.cmpfiles(tmp_path / "local", tmp_path / "farm",
                                              [f"Base_{f:04d}.obj" for f in range(21)], shallow=False)
    assert mismatch == [] and errors == []
    # A second call keeps what is whole and writes only what is missing.
    os.remove(tmp_path / "farm" / "Base_0007.obj")
    again = bcd.render(str(path), (0, 20), client, out=str(tmp_path / "farm"), chunk=6)
    assert [os.path.basename(f) for f in again] == ["Base_0007.obj"]


def test_evaluate_and_export_agree_with_one_process(scene, client, tmp_path):
    path, expected = scene
    positions = bcd.evaluate(str(path), "Base", range(21), client, chunk=4)
    assert positions.dtype == np.float32 and positions.shape == expected.shape
    assert np.array_equal(positions, expected)
    written = bcd.export([str(path)], client, out=str(tmp_path))
    assert written == [str(tmp_path / "s.glb")] and os.path.getsize(written[0]) > 0


@pytest.mark.parametrize("call", [
    lambda p, c: bcd.render(p, (5, 1), c, out="x"),
    lambda p, c: bcd.render(p, (0, 5), c, out="x", chunk=0),
    lambda p, c: bcd.export([p, p], c),
])
def test_wrong_requests_are_refused_before_any_task(scene, client, call):
    with pytest.raises(ValueError):
        call(str(scene[0]), client)


def test_workers_of_several_threads_are_refused(scene):
    with distributed.LocalCluster(n_workers=1, threads_per_worker=2, processes=True, dashboard_address=":0") as cluster:
        with distributed.Client(cluster) as c:
            with pytest.raises(ValueError, match="one thread each"):
                bcd.evaluate(str(scene[0]), "Base", [0, 1], c)


def test_a_scheduler_and_two_worker_commands(scene, tmp_path):
    """The scheduler and workers as a farm starts them, each its own command, stopped by PID."""
    env = dict(os.environ)
    address_file = tmp_path / "scheduler.json"
    procs = [subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                               "--port", "0", "--dashboard-address", ":0", "--scheduler-file", str(address_file)],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    try:
        for _ in range(300):
            if address_file.exists() and address_file.stat().st_size > 0:
                break
            time.sleep(0.05)
        for _ in range(2):
            procs.append(subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_worker", "--scheduler-file",
                                           str(address_file), "--nthreads", "1", "--nworkers", "1", "--no-dashboard"],
                                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        with distributed.Client(scheduler_file=str(address_file), timeout=30) as c:
            c.wait_for_workers(2, timeout=60)
            positions = bcd.evaluate(str(scene[0]), "Base", range(21), c, chunk=5)
            assert np.array_equal(positions, scene[1])
            workers = c.run(lambda: os.getpid())
            assert len(set(workers.values())) == 2
    finally:
        for p in procs:
            p.kill()
        for p in procs:
            p.wait()
