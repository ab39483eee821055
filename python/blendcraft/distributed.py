"""Blendcraft's work on a Dask cluster: renders in chunks of frames, exports of many
scenes, and evaluations for parameter sweeps, as tasks of a distributed.Client.

Each worker process keeps one Host, made by its first task and used by every task
after it; a Host belongs to one thread, so every worker must run one thread
(``dask worker --nthreads 1``, ``LocalCluster(threads_per_worker=1)``), and more
are refused. Scenes and output folders are paths every worker can reach.

    from distributed import Client, LocalCluster
    import blendcraft.distributed as bcd
    with LocalCluster(n_workers=4, threads_per_worker=1) as cluster, Client(cluster) as client:
        files = bcd.render("shot.bcs", (0, 100), client, out="frames", chunk=10)

Needs Debian's python3-distributed (the package's "distributed" extra). See docs/farm.md.
"""
from __future__ import annotations

import os
from typing import Any, Dict, List, Optional, Sequence, Tuple

import numpy as np

_host: Any = None


def _worker_host() -> Any:
    """This worker process's Host, made by its first task."""
    global _host
    try:
        from distributed import get_worker

        threads = get_worker().state.nthreads
    except (ImportError, ValueError, AttributeError):
        threads = 1
    if threads > 1:
        raise RuntimeError(
            f"blendcraft tasks need workers of one thread each: this worker runs {threads} threads"
            " (start workers with --nthreads 1, or LocalCluster(threads_per_worker=1))"
        )
    if _host is None:
        from . import Host

        _host = Host()
    return _host


def _check_workers(client: Any) -> None:
    workers: Dict[str, Dict[str, Any]] = client.scheduler_info().get("workers", {})
    if not workers:
        raise ValueError("the Dask cluster has no workers yet")
    many = sorted(addr for addr, w in workers.items() if w.get("nthreads", 1) > 1)
    if many:
        raise ValueError(
            "blendcraft tasks need workers of one thread each (a worker keeps one Host, which belongs to one"
            f" thread), but {', '.join(many)} run more: start workers with --nthreads 1, or"
            " LocalCluster(threads_per_worker=1)"
        )


def _chunks(first: int, last: int, chunk: int) -> List[Tuple[int, int]]:
    if chunk < 1:
        raise ValueError(f"chunk must be 1 or more, not {chunk}")
    if first > last:
        raise ValueError(f"the frames run backwards, from {first} to {last}")
    return [(a, min(a + chunk - 1, last)) for a in range(first, last + 1, chunk)]


def _modifier_nodes(host: Any, node: Optional[str]) -> List[str]:
    if node is not None:
        return [host.node(node).name]
    names = [n.name for n in host.nodes if n.modifiers]
    if not names:
        raise ValueError("the scene has no node carrying a modifier")
    return names


def render_task(scene: str, frames: Tuple[int, int], part: Tuple[int, int], out: str,
                node: Optional[str] = None) -> List[str]:
    """One task of render(): frames part of the range frames, named as the whole range
    names them; frames already whole are kept, and what killed attempts left of the
    others is removed first. Answers the files written."""
    host = _worker_host()
    host.open_scene(scene)
    written: List[str] = []
    for name in _modifier_nodes(host, node):
        written += host.run_job([{"do": "render", "node": name, "frames": f"{frames[0]}-{frames[1]}",
                                  "part": f"{part[0]}-{part[1]}", "missing": True, "out": os.fspath(out)}])
    return written


def export_task(scene: str, path: str, mode: Optional[str] = None, frames: Optional[Tuple[int, int]] = None) -> str:
    """One task of export(): the scene's morphs as one glTF file at path."""
    host = _worker_host()
    host.open_scene(scene)
    step: Dict[str, Any] = {"do": "export-gltf", "file": os.fspath(path)}
    if mode is not None:
        step["mode"] = mode
    if frames is not None:
        step["frames"] = f"{frames[0]}-{frames[1]}"
    host.run_job([step])
    return os.fspath(path)


def evaluate_task(scene: str, node: str, frames: Sequence[int]) -> np.ndarray:
    """One task of evaluate(): the node's positions at each frame, (F, N, 3) float32."""
    host = _worker_host()
    host.open_scene(scene)
    return host.node(node).evaluate_frames([int(f) for f in frames])


def render(scene: str, frames: Tuple[int, int], client: Any, *, out: str, chunk: int = 10, retries: int = 2,
           node: Optional[str] = None) -> List[str]:
    """Renders frames (first, last) of the scene's nodes carrying a modifier (or the one
    named node) into the folder out, as `blendcraft render` writes them, in tasks of
    chunk frames, each retried up to retries times. Answers the files written, in frame
    order; frames already whole in out are kept (a second call finishes what a first
    left)."""
    _check_workers(client)
    first, last = int(frames[0]), int(frames[1])
    scene, out = os.path.abspath(scene), os.path.abspath(out)
    futures = [client.submit(render_task, scene, (first, last), part, out, node, retries=retries, pure=False)
               for part in _chunks(first, last, chunk)]
    return [f for written in client.gather(futures) for f in written]


def export(scenes: Sequence[str], client: Any, *, out: Optional[str] = None, mode: Optional[str] = None,
           frames: Optional[Tuple[int, int]] = None, retries: int = 2) -> List[str]:
    """Exports each scene to NAME.glb, in the folder out (default: beside the scene), one
    task a scene. Answers the files written, in the scenes' order."""
    _check_workers(client)
    paths: Dict[str, str] = {}
    for scene in scenes:
        folder = out if out is not None else os.path.dirname(os.path.abspath(scene))
        path = os.path.join(os.path.abspath(folder), os.path.splitext(os.path.basename(scene))[0] + ".glb")
        if path in paths:
            raise ValueError(f"the scenes {paths[path]} and {scene} would both export to {path}")
        paths[path] = scene
    futures = [client.submit(export_task, os.path.abspath(scene), path, mode, frames, retries=retries, pure=False)
               for path, scene in paths.items()]
    return list(client.gather(futures))


def evaluate(scene: str, node: str, frames: Sequence[int], client: Any, *, chunk: int = 10,
             retries: int = 2) -> np.ndarray:
    """The node's positions at each of frames, (F, N, 3) float32, evaluated in tasks of
    chunk frames: the same bits as Node.evaluate_frames on one machine."""
    _check_workers(client)
    frames = list(frames)
    if chunk < 1:
        raise ValueError(f"chunk must be 1 or more, not {chunk}")
    scene = os.path.abspath(scene)
    parts = [frames[k:k + chunk] for k in range(0, len(frames), chunk)]
    futures = [client.submit(evaluate_task, scene, node, part, retries=retries, pure=False) for part in parts]
    results = client.gather(futures)
    if not results:
        raise ValueError("no frames to evaluate")
    return np.concatenate(results, axis=0)


__all__ = ["render", "export", "evaluate", "render_task", "export_task", "evaluate_task"]
