"""Fixtures of the Python package's tests: an open Host per test, small meshes
made from numpy, and reading OBJ files back as float32 positions."""
import os
import re

import numpy as np
import pytest

import blendcraft as bc

# One triangle and two targets of it whose first vertex moves: the reference
# points of the blend (input (1, 0, 0), targets (3, 0, 0) and (1, 2, 0)).
TRIANGLE = np.array([[1, 0, 0], [0, 1, 0], [0, 0, 1]], dtype=np.float32)
TRIANGLE_FACES = np.array([[0, 1, 2]])


def moved(first):
    points = TRIANGLE.copy()
    points[0] = first
    return points


def grid(n=4, lift=0.0):
    """An n x n grid of vertices in the xy plane, raised by lift, and its triangles."""
    ys, xs = np.mgrid[0:n, 0:n]
    points = np.stack([xs.ravel(), ys.ravel(), np.full(n * n, lift)], axis=1).astype(np.float32)
    faces = []
    for y in range(n - 1):
        for x in range(n - 1):
            v = y * n + x
            faces += [[v, v + 1, v + n], [v + 1, v + n + 1, v + n]]
    return points, np.array(faces)


def key_pairs(keys):
    """A Keys table as (frame, value) pairs, for comparing with a few literal keys."""
    return [(float(f), float(v)) for f, v in zip(keys.frames, keys.values)]


def write_obj(path, points, faces):
    with open(path, "w") as f:
        for p in points:
            f.write("v %.9g %.9g %.9g\n" % tuple(p))
        for t in faces:
            f.write("f %d %d %d\n" % tuple(i + 1 for i in t))


def read_obj_positions(path):
    rows = [line.split()[1:4] for line in open(path) if line.startswith("v ")]
    return np.array(rows, dtype=np.float32)


def docs_examples():
    """The Python blocks of docs/python.md, in order; each runs on its own."""
    text = open(os.path.join(os.environ["BLENDCRAFT_SOURCE_DIR"], "docs", "python.md")).read()
    return re.findall(r"```python\n(.*?)```", text, re.S)


@pytest.fixture
def host():
    h = bc.Host()
    yield h
    h.close()


@pytest.fixture
def triangle_scene(host):
    """The triangle with a modifier whose channels 0 and 1 have the two targets."""
    base = host.add_mesh("Base", TRIANGLE, TRIANGLE_FACES)
    a = host.add_mesh("A", moved([3, 0, 0]), TRIANGLE_FACES)
    b = host.add_mesh("B", moved([1, 2, 0]), TRIANGLE_FACES)
    mod = base.add_modifier()
    mod.channels[0].pick(a)
    mod.channels[1].pick(b)
    return base, mod


@pytest.fixture
def program():
    return os.path.join(os.environ["BLENDCRAFT_BUILD_DIR"], "bin", "blendcraft")
