"""Bad calls raise the Python exception of their kind with the message the jobs
and the command line give, and leave the interpreter and the host working."""
import numpy as np
import pytest

import blendcraft as bc
from conftest import TRIANGLE, TRIANGLE_FACES


def read_only(array):
    array.flags.writeable = False
    return array


CASES = [
    ("unknown node", lambda h, s: h.node("Nowhere"), ValueError, 'no node "Nowhere" in the scene'),
    ("name taken", lambda h, s: h.add_mesh("Base", TRIANGLE, TRIANGLE_FACES), ValueError,
     'a node named "Base" is already in the scene'),
    ("primitive taken", lambda h, s: h.create_primitive("box", "Base"), ValueError,
     'a node named "Base" is already in the scene'),
    ("no such primitive", lambda h, s: h.create_primitive("cone", "C"), ValueError,
     'no primitive "cone"; there are sphere, box, plane and point'),
    ("no such parameter", lambda h, s: h.create_primitive("sphere", "S", girth=2), ValueError,
     'the primitive has no parameter "girth"'),
    ("frame rate", lambda h, s: h.__setattr__("fps", 7), ValueError,
     "7 frames per second does not divide a second into whole ticks"),
    ("frame range", lambda h, s: h.__setattr__("animation_range", (10, 5)), ValueError,
     'the frames run backwards, from 10 to 5'),
    ("missing mesh", lambda h, s: h.import_mesh(s / "none.obj", "N"), FileNotFoundError, "none.obj"),
    ("missing scene", lambda h, s: h.open_scene(s / "none.bcs"), FileNotFoundError, "none.bcs"),
    ("missing job", lambda h, s: h.run_job(s / "none.json"), FileNotFoundError, "none.json"),
    ("missing data file", lambda h, s: h.node("Base").modifiers[0].load_animation(s / "none.bc"),
     FileNotFoundError, "none.bc: the file does not exist"),
    ("channel index", lambda h, s: h.node("Base").modifiers[0].channels[100], IndexError,
     "channel 100 is not in use: channels 0 to 2 are"),
    ("vertex index", lambda h, s: h.node("Base").select_vertices([7]), IndexError,
     'vertex 7 is not one of the 3 vertices of "Base"'),
    ("face index", lambda h, s: h.add_mesh("F", TRIANGLE, [[0, 1, 3]]), IndexError, "face 0 names vertex 3 of 3"),
    ("vertex shape", lambda h, s: h.add_mesh("F", TRIANGLE[:, :2], TRIANGLE_FACES), ValueError,
     r"vertices must be an \(N, 3\) array"),
    ("no position", lambda h, s: h.add_mesh("F", np.full((3, 3), np.nan), TRIANGLE_FACES), ValueError,
     "vertex 0 is not a finite position"),
    ("value name", lambda h, s: h.node("Base").modifiers[0].channels[0].keys("speed"), ValueError,
     '"speed" is not a channel value'),
    ("key kind", lambda h, s: h.node("Base").modifiers[0].channels[0].key(5, percent=1, kind="step"), ValueError,
     "kind must be bezier, tcb or linear"),
    ("key without value", lambda h, s: h.node("Base").modifiers[0].channels[0].key(5), ValueError,
     "key needs percent, progression or smoothing"),
    ("channel count", lambda h, s: h.node("Base").modifiers[0].__setattr__("channels_in_use", 101), ValueError,
     '"count" must be 0 to 100, not 101'),
    ("more undo than there is", lambda h, s: h.undo(50), bc.Error, r"there are \d+ steps to undo, not 50"),
    ("nothing to redo", lambda h, s: h.redo(), bc.Error, "there is nothing to redo"),
    ("refused target", lambda h, s: h.node("Base").modifiers[0].channels[0].pick(h.node("Big")), bc.Error,
     'the pick mode does not accept node "Big"'),
    ("pick by name", lambda h, s: h.node("Base").modifiers[0].channels[0].pick("Big"), TypeError,
     "pick takes Node objects"),
    ("links of names", lambda h, s: h.node("Base").modifiers[0].load_animation(s / "bad.obj", links={"a": 0}),
     TypeError, "links maps channel indices"),
    ("not a mesh file", lambda h, s: h.import_mesh(s / "bad.obj", "N"), bc.Error, "bad.obj"),
    ("nothing to save", lambda h, s: h.node("Base").modifiers[0].save_animation(s / "x.bc"), bc.Error,
     "no channel saved has keys"),
    ("channel without targets", lambda h, s: h.node("Base").modifiers[0].save_animation(s / "x.bc", channels=[2]),
     ValueError, "channel 2 is not offered"),
    ("second host", lambda h, s: bc.Host(), bc.Error, "a Host is already open in this process; close it first"),
    ("channel name", lambda h, s: h.node("Base").modifiers[0].channels["Nobody"], KeyError,
     'no channel in use is named "Nobody"'),
    ("empty node name", lambda h, s: h.add_mesh("", TRIANGLE, TRIANGLE_FACES), ValueError, "a node needs a name"),
    ("float face array", lambda h, s: h.add_mesh("F", TRIANGLE, np.array([[0.0, 1, 2]])), ValueError,
     "faces must hold integers, not float64 values"),
    ("bool face array", lambda h, s: h.add_mesh("F", TRIANGLE, np.array([[True, False, True]])), ValueError,
     "faces must hold integers, not bool values"),
    ("float in a face list", lambda h, s: h.add_mesh("F", TRIANGLE, [[0, 1.0, 2]]), ValueError,
     "face 0 holds 1.0, which is not an integer vertex index"),
    ("vertex past the signed range", lambda h, s: h.add_mesh("F", TRIANGLE, np.array([[0, 1, 2**64 - 1]], np.uint64)),
     IndexError, "faces name vertex 18446744073709551615, which no mesh has"),
    ("two-corner face", lambda h, s: h.add_mesh("F", TRIANGLE, [[0, 1, 2], [0, 1]]), ValueError,
     "face 1 has 2 corners; a face needs 3 or more"),
    ("offsets short of the end", lambda h, s: h.add_mesh("F", TRIANGLE, np.arange(3), offsets=np.array([0, 2])),
     ValueError, "offsets must start at 0 and end at the number of face indices, 3"),
    ("float offsets", lambda h, s: h.add_mesh("F", TRIANGLE, np.arange(3), offsets=np.array([0.0, 3.0])),
     ValueError, "offsets must hold integers"),
    ("keys of two lengths", lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1, 2], [3]),
     ValueError, "frames and values differ in length: 2 and 1"),
    ("repeated key frames", lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1, 1], [3, 4]),
     ValueError, "frames must differ from each other"),
    ("key frame off a tick", lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1 / 3], [3]),
     ValueError, r"frame 0\.3333333333333333 does not fall on a whole tick \(160 ticks a frame\)"),
    ("key frame beyond time", lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1e12], [3]),
     ValueError, "1000000000000"),
    ("key value beyond float", lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1], [1e39]),
     ValueError, "value 0 is not a finite single-precision number"),
    ("frames as text", lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", "12", [1]),
     ValueError, "frames must be numbers, not a string"),
    ("tangents of tcb keys",
     lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1], [2], kind="tcb", in_tangent="step"),
     ValueError, "tangent types are for bezier keys"),
    ("tangent name", lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1], [2], in_tangent="curly"),
     ValueError, "in_tangent must be smooth, linear, step, fast, slow or custom"),
    ("tangent count",
     lambda h, s: h.node("Base").modifiers[0].channels[0].set_keys("percent", [1, 2], [2, 3], out_tangent=["step"]),
     ValueError, "out_tangent names 1 tangents for 2 keys"),
    ("keys of another kind",
     lambda h, s: [h.node("Base").modifiers[0].channels[0].set_keys("percent", [1], [2], kind=k) for k in ("tcb", "linear")],
     ValueError, r'percent of channel 0: the keys there are of another kind; delete_keys\("percent"\) first'),
    ("no key to delete", lambda h, s: h.node("Base").modifiers[0].channels[0].delete_keys("percent", [4]), ValueError,
     "percent of channel 0 has no key at frame 4.0"),
    ("out of another type", lambda h, s: h.node("Base").evaluate(out=np.zeros((3, 3))), ValueError,
     "out must be a numpy float32 array"),
    ("out of another shape", lambda h, s: h.node("Base").evaluate(out=np.zeros((2, 3), np.float32)), ValueError,
     r"out must have shape \(3, 3\)"),
    ("out read-only", lambda h, s: h.node("Base").evaluate(out=np.broadcast_to(np.zeros(3, np.float32), (3, 3))),
     ValueError, "out must be a writable C-contiguous array"),
    ("out of integers", lambda h, s: h.node("Base").evaluate(out=np.zeros((3, 3), np.int32)), ValueError,
     "out must be a numpy float32 array"),
    ("out with a trailing axis", lambda h, s: h.node("Base").evaluate(out=np.zeros((3, 3, 1), np.float32)),
     ValueError, r"out must have shape \(3, 3\)"),
    ("out in Fortran order", lambda h, s: h.node("Base").evaluate(out=np.zeros((3, 3), np.float32, order="F")),
     ValueError, "out must be a writable C-contiguous array"),
    ("out every other column", lambda h, s: h.node("Base").evaluate(out=np.zeros((3, 6), np.float32)[:, ::2]),
     ValueError, "out must be a writable C-contiguous array"),
    ("out flagged read-only", lambda h, s: h.node("Base").evaluate(out=read_only(np.zeros((3, 3), np.float32))),
     ValueError, "out must be a writable C-contiguous array"),
    ("frames into doubles", lambda h, s: h.node("Base").evaluate_frames([0, 1], out=np.zeros((2, 3, 3))),
     ValueError, "out must be a numpy float32 array"),
    ("frames into one frame's shape", lambda h, s: h.node("Base").evaluate_frames([0], out=np.zeros((3, 3), np.float32)),
     ValueError, r"out must have shape \(1, 3, 3\)"),
    ("frames into a read-only array",
     lambda h, s: h.node("Base").evaluate_frames([0], out=read_only(np.zeros((1, 3, 3), np.float32))),
     ValueError, "out must be a writable C-contiguous array"),
    ("frame beyond time", lambda h, s: h.node("Base").evaluate(frame=10**12), ValueError, "1000000000000"),
]


@pytest.mark.parametrize("call, kind, message", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_bad_calls_raise_their_kind_with_the_jobs_message(host, tmp_path, call, kind, message):
    base = host.add_mesh("Base", TRIANGLE, TRIANGLE_FACES)
    base.add_modifier()
    host.create_primitive("sphere", "Big")
    (tmp_path / "bad.obj").write_text("v 1 2\n")
    with pytest.raises(kind, match=message):
        call(host, tmp_path)
    assert base.evaluate().shape == (3, 3), "the host goes on working"


def test_only_the_top_modifier_is_reached(host):
    base = host.add_mesh("Base", TRIANGLE, TRIANGLE_FACES)
    lower = base.add_modifier()
    base.add_modifier()
    with pytest.raises(bc.Error, match='only the top modifier of node "Base"'):
        lower.relative = False
    assert lower.relative, "the lower modifier's values can still be read"


def test_a_missing_module_file_is_not_found(tmp_path):
    with pytest.raises(FileNotFoundError, match="none.dlm"):
        bc.Host(module=tmp_path / "none.dlm")
    with bc.Host() as host:
        assert host.nodes == [], "the failed load left no host open"
