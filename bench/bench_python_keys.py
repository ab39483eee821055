"""Keying 1 000 keys from Python: Channel.key once per key (the Keys button at each
frame) against one Channel.set_keys of the whole arrays, per key.

Each round starts from a channel without keys, keys frames 0 to 999 with values
from a curve, and takes the time per key; the two ways alternate, round after
round. Prints the median, minimum and maximum of each and the ratio of the
medians.

    PYTHONPATH=build/python /usr/bin/python3 bench/bench_python_keys.py
"""
import statistics
import time

import numpy as np

import blendcraft as bc

KEYS = 1000
ROUNDS = 5


def per_key(work, ch):
    ch.delete_keys("percent")
    start = time.perf_counter()
    work(ch)
    elapsed = (time.perf_counter() - start) / KEYS
    assert len(ch.keys()) >= KEYS
    return elapsed


def main():
    frames = np.arange(KEYS)
    values = (50 + 50 * np.sin(frames / 40)).astype(np.float32)
    with bc.Host() as host:
        host.animation_range = (0, KEYS)
        points = np.array([[1, 0, 0], [0, 1, 0], [0, 0, 1]], np.float32)
        base = host.add_mesh("Base", points, [[0, 1, 2]])
        target = host.add_mesh("Target", points * 2, [[0, 1, 2]])
        ch = base.add_modifier().channels[0]
        ch.pick(target)

        def one_by_one(c):
            for f, v in zip(frames.tolist(), values.tolist()):
                c.key(f, percent=v)

        def at_once(c):
            c.set_keys("percent", frames, values)

        times = {"key": [], "set_keys": []}
        for _ in range(ROUNDS):
            times["key"].append(per_key(one_by_one, ch))
            times["set_keys"].append(per_key(at_once, ch))
    for name, t in times.items():
        print(f"{name:9s} per key: median {statistics.median(t) * 1e6:9.2f} us"
              f"  (min {min(t) * 1e6:.2f}, max {max(t) * 1e6:.2f}) over {ROUNDS} rounds of {KEYS} keys")
    ratio = statistics.median(times["key"]) / statistics.median(times["set_keys"])
    print(f"ratio of the medians: {ratio:.1f} (target: at least 20)")


if __name__ == "__main__":
    main()
