"""Node.evaluate on every core the process may use against numpy's B + w @ D with
OpenBLAS on the same cores, N = 250 000 and 1 000 000 vertices, C = 10 and 100
channels, in one run.

D holds the C channels' displacements (target - base) as a (C, 3N) float32
array, w their weights; B + w @ D is a Python user's relative morph. Node.evaluate
writes the morphed positions into a numpy array given as out, at a new frame each
call, so every call evaluates. The two alternate in rounds: in each, CALLS calls
of one back to back (as a loop over frames makes them), a rest, then CALLS calls of
the other and a rest. The rest is longer than OpenBLAS's workers spin for work
after a call (2^28 cycles by default, about 0.1 s), so neither side is timed
while the other's threads still hold the cores. A round's time is the median of
its calls; the script prints the median over the rounds of each, the median of
the rounds' ratios with the least and the most, the threads and the load average,
and the rate at which each reads the bytes both must read (B and D: 12 N (C + 1)
bytes) in GB/s.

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

ROUNDS = 15
CALLS = 5
REST_SECONDS = 0.25


def round_time(work):
    """The median time of CALLS calls of work back to back, then a rest."""
    times = []
    for _ in range(CALLS):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    time.sleep(REST_SECONDS)
    return statistics.median(times)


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
        for _ in range(ROUNDS):
            peer = round_time(lambda: b + w @ d)
            mine = round_time(lambda: base.evaluate(frame=next(frames) % 1000, out=out))
            ours.append(mine)
            theirs.append(peer)
            ratios.append(peer / mine)
    return statistics.median(ours), statistics.median(theirs), statistics.median(ratios), min(ratios), max(ratios)


def main():
    sizes = [(250_000, 10), (250_000, 100), (1_000_000, 10), (1_000_000, 100)]
    if len(sys.argv) > 1:
        sizes = [tuple(int(x) for x in arg.split("x")) for arg in sys.argv[1:]]
    print(f"cores {CORES}, OPENBLAS_NUM_THREADS {os.environ['OPENBLAS_NUM_THREADS']}, load {os.getloadavg()[0]:.1f}")
    print("N C evaluate_ms numpy_ms numpy/evaluate (least to most) evaluate_GBps numpy_GBps")
    for n, c in sizes:
        mine, peer, ratio, least, most = measure(n, c)
        gigabytes = 12 * n * (c + 1) / 1e9
        print(f"{n} {c} {mine * 1e3:.2f} {peer * 1e3:.2f} {ratio:.2f} ({least:.2f} to {most:.2f}) "
              f"{gigabytes / mine:.0f} {gigabytes / peer:.0f}", flush=True)


if __name__ == "__main__":
    main()
