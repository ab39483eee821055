"""Meshes in and out: triangles, quads and polygons into add_mesh, their
topology back from faces() and polygons(), positions into a caller's buffer and
over many frames, and what each class's repr says."""
import numpy as np
import pytest

import blendcraft as bc
from conftest import moved

SQUARE = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [2, 0, 0], [2, 1, 0]], dtype=np.float32)
QUADS = [[0, 1, 2, 3], [1, 4, 5, 2]]
MIXED = [[0, 1, 2, 3], [1, 4, 5], [1, 5, 2]]


def flat(polygons):
    corners = np.concatenate([np.array(p) for p in polygons])
    offsets = np.cumsum([0] + [len(p) for p in polygons])
    return corners, offsets


# Each way of giving faces, with the polygons it makes.
CASES = [
    ("triangle array", np.array([[0, 1, 2], [0, 2, 3]]), None, [[0, 1, 2], [0, 2, 3]]),
    ("quad array", np.array(QUADS, dtype=np.uint16), None, QUADS),
    ("list of index lists", MIXED, None, MIXED),
    ("numpy integers in lists", [[np.int64(i) for i in p] for p in MIXED], None, MIXED),
    ("corners and offsets", *flat(MIXED), MIXED),
]


@pytest.mark.parametrize("faces, offsets, polygons", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_faces_go_in_as_polygons_and_come_back(host, tmp_path, faces, offsets, polygons):
    node = host.add_mesh("P", SQUARE, faces, offsets=offsets)
    corners, starts = node.polygons()
    assert [corners[a:b].tolist() for a, b in zip(starts[:-1], starts[1:])] == polygons
    triangles = node.faces()
    assert triangles.shape == (sum(len(p) - 2 for p in polygons), 3)
    assert triangles[0].tolist() == polygons[0][:3]
    # The polygons reach the files the node is written to.
    written = open(node.export_mesh(tmp_path / "p.obj")).read().splitlines()
    assert [len(line.split()) - 1 for line in written if line.startswith("f ")] == [len(p) for p in polygons]


def test_an_imported_mesh_gives_its_faces(host, tmp_path):
    (tmp_path / "q.obj").write_text("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nf 1 2 3 4\nf 2 5 3\n")
    node = host.import_mesh(tmp_path / "q.obj", "Q")
    assert node.faces().tolist() == [[0, 1, 2], [0, 2, 3], [1, 4, 2]]
    corners, starts = node.polygons()
    assert (corners.tolist(), starts.tolist()) == ([0, 1, 2, 3, 1, 4, 2], [0, 4, 7])


@pytest.fixture
def keyed(triangle_scene):
    base, mod = triangle_scene
    mod.channels[0].set_keys("percent", [0, 10], [0, 100], kind="linear")
    return base


def test_evaluate_writes_into_the_callers_array(keyed):
    out = np.full((3, 3), np.nan, dtype=np.float32)
    assert keyed.evaluate(5, out=out) is out
    np.testing.assert_array_equal(out, keyed.evaluate(5))
    np.testing.assert_array_equal(out[0], [2, 0, 0])


@pytest.mark.parametrize("frames", [[0, 5, 10], [10, 10, -3], range(0, 11, 2), np.array([7]), []])
def test_evaluate_frames_stacks_each_frames_positions(keyed, frames):
    stacked = keyed.evaluate_frames(frames)
    assert stacked.shape == (len(frames), 3, 3) and stacked.dtype == np.float32
    for i, frame in enumerate(frames):
        np.testing.assert_array_equal(stacked[i], keyed.evaluate(int(frame)))
    out = np.empty((len(frames), 3, 3), np.float32)
    assert keyed.evaluate_frames(frames, out=out) is out
    np.testing.assert_array_equal(out, stacked)


def test_evaluate_frames_refuses_a_buffer_of_another_shape(keyed):
    with pytest.raises(ValueError, match=r"out must have shape \(2, 3, 3\)"):
        keyed.evaluate_frames([0, 1], out=np.empty((3, 3, 3), np.float32))


def test_every_class_says_what_it_is(triangle_scene, host):
    base, mod = triangle_scene
    ch = mod.channels[1]
    ch.set_keys("percent", [0, 10], [0, 100], kind="tcb")
    reprs = [repr(x) for x in (host, base, mod, mod.channels, ch, ch.keys(), mod.channels[2].keys("smoothing"))]
    assert reprs[1:] == [
        '<blendcraft.Node "Base">',
        '<blendcraft.Modifier of "Base">',
        '<blendcraft.Channels of "Base": 3 in use>',
        '<blendcraft.Channel 1 "B" of "Base">',
        "<blendcraft.Keys of percent: 2 tcb keys, frames 0 to 10>",
        "<blendcraft.Keys of smoothing: none>",
    ]
    assert reprs[0] == f"<blendcraft.Host with 3 nodes, module {host.module_path}>"
    host.close()
    assert repr(host) == "<blendcraft.Host (closed)>"


# The pool is sized as the program sizes it; every size gives the same numbers.
@pytest.mark.parametrize("threads, setting, expected", [(1, None, 1), (3, "5", 3), (None, "2", 2)])
def test_the_host_sizes_the_evaluations_threads(monkeypatch, threads, setting, expected):
    if setting:
        monkeypatch.setenv("BLENDCRAFT_THREADS", setting)
    with bc.Host(threads=threads) as host:
        assert host.threads == expected
        base = host.create_primitive("sphere", "Ball", segments=32)
        big = host.create_primitive("sphere", "Big", radius=40, segments=32)
        ch = base.add_modifier().channels[0]
        ch.pick(big)
        ch.percent = 37
        positions = base.evaluate()
    with bc.Host(threads=1) as host:
        host.run_job([{"do": "create-primitive", "type": "sphere", "node": n, "params": p}
                      for n, p in (("Ball", {"segments": 32}), ("Big", {"radius": 40, "segments": 32}))])
        ch = host.node("Ball").add_modifier().channels[0]
        ch.pick(host.node("Big"))
        ch.percent = 37
        np.testing.assert_array_equal(host.node("Ball").evaluate(), positions)


@pytest.mark.parametrize("threads, setting, message", [
    (0, None, "the thread count must be a whole number from 1 to 256, not 0"),
    (None, "many", "BLENDCRAFT_THREADS: the thread count must be"),
])
def test_a_thread_count_that_is_none_is_refused(monkeypatch, threads, setting, message):
    if setting:
        monkeypatch.setenv("BLENDCRAFT_THREADS", setting)
    with pytest.raises(ValueError, match=message):
        bc.Host(threads=threads)
