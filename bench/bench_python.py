"""Node.evaluate against the evaluation alone, N = 100 000 vertices, C = 10 channels.

The evaluation alone is the host drawing its views at a new frame (Host.frame),
which evaluates the stack and copies nothing out; Node.evaluate at a new frame
evaluates the same stack and copies the positions into a new numpy array (and,
printed beside it, into one array given as out). Each frame differs from the one
before, so every call evaluates. Prints the fastest of several rounds of each and
their ratios.

    PYTHONPATH=build-release/python /usr/bin/python3 bench/bench_python.py
"""
import time

import numpy as np

import blendcraft as bc

SIDE = 317  # 100 489 vertices
CHANNELS = 10
ROUNDS = 7
CALLS = 20


def grid_faces(n):
    v = np.arange((n - 1) * (n - 1)).reshape(n - 1, n - 1)
    v = (v // (n - 1)) * n + v % (n - 1)
    v = v.ravel()
    return np.concatenate([np.stack([v, v + 1, v + n], 1), np.stack([v + 1, v + n + 1, v + n], 1)])


def fastest(work):
    best = float("inf")
    for _ in range(ROUNDS):
        start = time.perf_counter()
        for _ in range(CALLS):
            work()
        best = min(best, (time.perf_counter() - start) / CALLS)
    return best


def main():
    rng = np.random.default_rng(7)
    ys, xs = np.mgrid[0:SIDE, 0:SIDE]
    base_points = np.stack([xs.ravel(), ys.ravel(), np.zeros(SIDE * SIDE)], 1).astype(np.float32)
    faces = grid_faces(SIDE)
    with bc.Host() as host:
        base = host.add_mesh("Base", base_points, faces)
        mod = base.add_modifier()
        mod.channels_in_use = CHANNELS
        for c in range(CHANNELS):
            target = host.add_mesh(f"T{c}", base_points + rng.normal(0, 1, base_points.shape).astype(np.float32), faces)
            ch = mod.channels[c]
            ch.pick(target)
            ch.key(100, percent=10 + 17 * c)
        frames = iter(range(10**9))
        base.evaluate(frame=1)

        def draw():
            host.frame = next(frames) % 100

        def evaluate():
            base.evaluate(frame=next(frames) % 100)

        out = np.empty_like(base_points)

        def evaluate_into():
            base.evaluate(frame=next(frames) % 100, out=out)

        alone = fastest(draw)
        with_copy = fastest(evaluate)
        into = fastest(evaluate_into)
    print(f"N = {len(base_points)}, C = {CHANNELS}")
    print(f"evaluation alone (Host.frame):  {alone * 1e3:.3f} ms")
    print(f"Node.evaluate to numpy:         {with_copy * 1e3:.3f} ms")
    print(f"Node.evaluate into out:         {into * 1e3:.3f} ms")
    print(f"ratio: {with_copy / alone:.3f} (target: at most 1.2); into out: {into / alone:.3f}")


if __name__ == "__main__":
    main()
