"""Evaluated positions: a new float32 array per call, bit for bit what the
export-mesh step and the command line's render write for the same state."""
import subprocess

import numpy as np
import pytest

import blendcraft as bc
from conftest import TRIANGLE_FACES, read_obj_positions


@pytest.fixture
def keyed_sphere(host):
    base = host.create_primitive("sphere", "Base", radius=10, segments=12)
    wide = host.create_primitive("sphere", "Wide", radius=13.7, segments=12)
    tall = host.create_primitive("sphere", "Tall", radius=7.3, segments=12)
    mod = base.add_modifier()
    ch = mod.channels[0]
    ch.pick(wide, tall)
    ch.smoothing = 0.35
    ch.key(7, percent=83.3, progression=171.9, kind="tcb")
    mod.channels[1].pick(tall)
    mod.channels[1].key(13, percent=41.7, kind="bezier", in_tangent="fast")
    return base


def bits(a):
    return np.ascontiguousarray(a, dtype=np.float32).view(np.uint32)


def test_positions_equal_the_exported_mesh_bit_for_bit(keyed_sphere, tmp_path):
    for frame in (0, 3, 7, 11, 20):
        path = keyed_sphere.export_mesh(tmp_path / f"f{frame}.obj", frame=frame)
        np.testing.assert_array_equal(bits(keyed_sphere.evaluate(frame=frame)), bits(read_obj_positions(path)))


def test_positions_equal_the_programs_render_of_the_saved_scene(keyed_sphere, host, tmp_path, program):
    host.save_scene(tmp_path / "s.bcs")
    subprocess.run([program, "render", str(tmp_path / "s.bcs"), "--frames", "0-14", "--node", "Base",
                    "--out", str(tmp_path / "frames"), "--quiet"], check=True)
    for frame in range(15):
        rendered = read_obj_positions(tmp_path / "frames" / f"Base_{frame:04d}.obj")
        np.testing.assert_array_equal(bits(keyed_sphere.evaluate(frame=frame)), bits(rendered))


def test_each_evaluation_is_a_new_array_of_its_own(keyed_sphere):
    first = keyed_sphere.evaluate(frame=7)
    assert (first.dtype, first.ndim, first.shape[1]) == (np.float32, 2, 3)
    assert first.flags.c_contiguous and first.flags.writeable and first.flags.owndata
    kept = first.copy()
    first[:] = 0
    np.testing.assert_array_equal(keyed_sphere.evaluate(frame=7), kept)
    assert not np.shares_memory(keyed_sphere.evaluate(frame=7), keyed_sphere.evaluate(frame=7))


def test_where_a_node_stands_moves_none_of_its_positions(keyed_sphere, host, tmp_path):
    # A node's place in the world is where it is drawn; evaluate() and the files
    # give the object's own space, wherever the base and its targets stand.
    frames = (0, 7, 13)
    before = [bits(keyed_sphere.evaluate(frame=f)).copy() for f in frames]
    keyed_sphere.position = (-25.5, 4, 1e-3)
    host.node("Wide").position = (60, 0, 0)
    for frame, was in zip(frames, before):
        np.testing.assert_array_equal(bits(keyed_sphere.evaluate(frame=frame)), was)
    assert keyed_sphere.position == (-25.5, 4.0, pytest.approx(1e-3))
    host.save_scene(tmp_path / "moved.bcs")
    host.new_scene()
    host.open_scene(tmp_path / "moved.bcs")
    assert host.node("Wide").position == (60.0, 0.0, 0.0)
    assert host.node("Tall").position == (0.0, 0.0, 0.0)
    with pytest.raises(ValueError, match="single precision"):
        host.node("Tall").position = (0, 1e39, 0)


# Positions of a mesh of some megabytes are copied out in ranges over the host's
# threads: each range lands where it belongs, into a new array, into out and
# frame by frame.
@pytest.mark.parametrize("threads", [1, 3])
def test_a_big_mesh_gives_its_blend_on_any_number_of_threads(threads):
    n = 250_007
    rng = np.random.default_rng(3)
    points = rng.uniform(-1, 1, (n, 3)).astype(np.float32)
    lifted = points + rng.normal(0, 0.1, points.shape).astype(np.float32)
    blended = points + (lifted - points) * (np.float32(40) / np.float32(100))
    with bc.Host(threads=threads) as host:
        base = host.add_mesh("Base", points, TRIANGLE_FACES)
        ch = base.add_modifier().channels[0]
        ch.pick(host.add_mesh("Lifted", lifted, TRIANGLE_FACES))
        ch.key(0, percent=0)
        ch.key(10, percent=40)
        np.testing.assert_array_equal(bits(base.evaluate(frame=10)), bits(blended))
        out = np.full((n, 3), np.nan, np.float32)
        assert base.evaluate(frame=0, out=out) is out
        np.testing.assert_array_equal(bits(out), bits(points))
        frames = base.evaluate_frames([10, 0, 10])
        for got, want in zip(frames, (blended, points, blended)):
            np.testing.assert_array_equal(bits(got), bits(want))


# Results of a megabyte or more take kept blocks that come back when an array
# dies: an array or a view still alive keeps its values while later results are
# made and dropped, and no later result shares its memory.
def test_results_kept_alive_keep_their_values_while_later_ones_come_and_go():
    n = 100_003
    rng = np.random.default_rng(5)
    points = rng.uniform(-1, 1, (n, 3)).astype(np.float32)
    lifted = points + np.float32(1)
    blended = points + (lifted - points) * (np.float32(100) / np.float32(100))
    with bc.Host() as host:
        base = host.add_mesh("Base", points, TRIANGLE_FACES)
        ch = base.add_modifier().channels[0]
        ch.pick(host.add_mesh("Lifted", lifted, TRIANGLE_FACES))
        ch.key(0, percent=0)
        ch.key(10, percent=100)
        first = base.evaluate(frame=10)
        view = base.evaluate(frame=0)[1::2]
        stacked = base.evaluate_frames([10, 0])
        for frame in range(1, 10):
            base.evaluate(frame=frame)
            base.evaluate_frames([frame, frame])
        later = [base.evaluate(frame=5), base.evaluate_frames([5, 5])]
        assert first.flags.writeable and first.flags.c_contiguous and first.dtype == np.float32
        np.testing.assert_array_equal(bits(first), bits(blended))
        np.testing.assert_array_equal(bits(view), bits(points[1::2]))
        np.testing.assert_array_equal(bits(stacked), bits(np.stack([blended, points])))
        for kept in (first, view, stacked):
            assert not any(np.shares_memory(kept, made) for made in later)
        np.testing.assert_array_equal(later[0], later[1][0])
