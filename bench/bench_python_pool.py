"""Node.evaluate on every core the process may use against numpy's B + w @ D with
OpenBLAS on the same cores, N = 250 000 and 1 000 000 vertices, C = 10 and 100
channels, in one run.

D holds the C channels' displacements (target - base) as a (C, 3N) float32
array, w their weights; B + w @ D is a Python user's relative morph. Node.evaluate
writes the morphed positions into a numpy array given as out, at a new frame each
call, so every call evaluates. The two alternate call by call; the script prints
the median time of each, the median of the ratios of the pairs with the least
and the most, the threads and the load average.

    OPENBLAS_NUM_THREADS is set to the cores before numpy loads.
    PYTHONPATH=build-release/python /usr/bin/python3 bench/bench_python_pool.py
"""
import os
import statistics
import sys
import time

CORES = len(os.sched_getaffinity(0))
os.environ.setdefault("OPENBLAS_NUM_THREADS", str(CORES))

import numpy as np  # noqa: E402

import blendcraft as bc  # noqa: E402

PAIRS = 21


def timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def measure(n, channels):
    rng = np.random.default_rng(n + channels)
    base_points = rng.uniform(-1, 1, (n, 3)).astype(np.float32)
    face = np.array([[0, 1, 2]])
    targets = [base_points + rng.normal(0, 0.1, base_points.shape).astype(np.float32) for _ in range(channels)]
    with bc.Host() as host:
        base = host.add_mesh("Base", base_points, face)
        mod = base.add_modifier()
        mod.channels_in_use = channels
        for c, t in enumerate(targets):
            target = host.add_mesh(f"T{c}", t, face)
            ch = mod.channels[c]
            ch.pick(target)
            ch.key(0, percent=10 + c % 50)
            ch.key(1000, percent=90 - c % 50)
        out = np.empty((n, 3), np.float32)
        frames = iter(range(1, 10**9))
        base.evaluate(frame=0, out=out)
        d = np.stack([(t - base_points).ravel() for t in targets])
        b = base_points.ravel()
        w = rng.uniform(0, 1, channels).astype(np.float32)
        ours, theirs, ratios = [], [], []
        for _ in range(PAIRS):
            peer = timed(lambda: b + w @ d)
            mine = timed(lambda: base.evaluate(frame=next(frames) % 1000, out=out))
            ours.append(mine)
            theirs.append(peer)
            ratios.append(peer / mine)
    return statistics.median(ours), statistics.median(theirs), statistics.median(ratios), min(ratios), max(ratios)


def main():
    sizes = [(250_000, 10), (250_000, 100), (1_000_000, 10), (1_000_000, 100)]
    if len(sys.argv) > 1:
        sizes = [tuple(int(x) for x in arg.split("x")) for arg in sys.argv[1:]]
    print(f"cores {CORES}, OPENBLAS_NUM_THREADS {os.environ['OPENBLAS_NUM_THREADS']}, load {os.getloadavg()[0]:.1f}")
    print("N C evaluate_ms numpy_ms numpy/evaluate (least to most)")
    for n, c in sizes:
        mine, peer, ratio, least, most = measure(n, c)
        print(f"{n} {c} {mine * 1e3:.2f} {peer * 1e3:.2f} {ratio:.2f} ({least:.2f} to {most:.2f})", flush=True)


if __name__ == "__main__":
    main()
