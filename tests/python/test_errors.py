"""Bad calls raise the Python exception of their kind with the message the jobs
and the command line give, and leave the interpreter and the host working."""
import numpy as np
import pytest

import blendcraft as bc
from conftest import TRIANGLE, TRIANGLE_FACES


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
     'frames "10-5" must be A-B with whole numbers A <= B, or one frame'),
    ("missing mesh", lambda h, s: h.import_mesh(s / "none.obj", "N"), FileNotFoundError, "none.obj"),
    ("missing scene", lambda h, s: h.open_scene(s / "none.bcs"), FileNotFoundError, "none.bcs"),
    ("missing job", lambda h, s: h.run_job(s / "none.json"), FileNotFoundError, "none.json"),
    ("missing data file", lambda h, s: h.node("Base").modifiers[0].load_animation(s / "none.bc"),
     FileNotFoundError, "none.bc: the file does not exist"),
    ("channel index", lambda h, s: h.node("Base").modifiers[0].channels[100], IndexError,
     "channel 100 is not one of the 100 channels 0 to 99"),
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
    ("nothing to undo", lambda h, s: h.undo(5), bc.Error, "there is nothing to undo"),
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
