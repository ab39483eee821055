"""Undo as a Python user expects: each call that changes the scene is one undo
step, and Host.undo and redo answer the names of the steps they take back."""
import numpy as np
import pytest

import blendcraft as bc
from conftest import TRIANGLE, TRIANGLE_FACES, moved


def pick_b(base, mod, host):
    mod.channels[2].pick(host.node("B"))


def write_data(base, mod, host, folder):
    mod.channels[0].key(10, percent=80)
    path = mod.save_animation(folder / "a.bc", channels=[0])
    mod.channels[1].set_keys("percent", [0], [5])
    return path


# Each change, the step it makes, and what tells that it was undone.
CASES = [
    ("add_mesh", lambda base, mod, host: host.add_mesh("New", TRIANGLE, TRIANGLE_FACES), "Add Mesh New",
     lambda base, mod, host: [n.name for n in host.nodes] == ["Base", "A", "B"]),
    ("create_primitive", lambda base, mod, host: host.create_primitive("box", "Box"), "Create Box",
     lambda base, mod, host: len(host.nodes) == 3),
    ("delete", lambda base, mod, host: host.node("B").delete(), "Delete B",
     lambda base, mod, host: [n.name for n in host.nodes] == ["Base", "A", "B"]),
    ("position", lambda base, mod, host: setattr(host.node("A"), "position", (40, -2.5, 0)), "Move A",
     lambda base, mod, host: host.node("A").position == (0, 0, 0)),
    ("add_modifier", lambda base, mod, host: host.node("A").add_modifier(), "Add Blendcraft to A",
     lambda base, mod, host: host.node("A").modifiers == []),
    ("select_vertices", lambda base, mod, host: base.select_vertices([1]), "Select Vertices of Base",
     lambda base, mod, host: host.dump_state()["nodes"][0]["selectedVertices"] == 0),
    ("percent", lambda base, mod, host: setattr(mod.channels[0], "percent", 40), "Set Percent",
     lambda base, mod, host: mod.channels[0].percent == 0),
    ("min", lambda base, mod, host: setattr(mod.channels[0], "min", 10), "Set Min",
     lambda base, mod, host: mod.channels[0].min == 0),
    ("switch", lambda base, mod, host: setattr(mod, "relative", False), "Relative Morph",
     lambda base, mod, host: mod.relative),
    ("channels_in_use", lambda base, mod, host: setattr(mod, "channels_in_use", 7), "Set Channels in Use to 7",
     lambda base, mod, host: len(mod.channels) == 3),
    ("reset", lambda base, mod, host: mod.channels[0].reset(), "Remove Entire Channel",
     lambda base, mod, host: [t.name for t in mod.channels[0].targets] == ["A"]),
    ("delete_last_target", lambda base, mod, host: mod.channels[1].delete_last_target(), "Delete Last Target",
     lambda base, mod, host: [t.name for t in mod.channels[1].targets] == ["B"]),
    ("set_keys", lambda base, mod, host: mod.channels[0].set_keys("percent", [0, 5], [1, 2]), "Set Keys",
     lambda base, mod, host: len(mod.channels[0].keys()) == 0),
    ("pick", pick_b, "Pick Target", lambda base, mod, host: mod.channels[2].targets == []),
    ("key", lambda base, mod, host: mod.channels[0].key(10, percent=50), "Create Keyframe",
     lambda base, mod, host: mod.channels[0].controller() is None),
    ("compound target", lambda base, mod, host: mod.channels[1].add_compound_target(), "Create Compound Target",
     lambda base, mod, host: len(mod.channels[1].targets) == 1),
]


@pytest.mark.parametrize("change, name, undone", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_each_change_is_one_named_step(triangle_scene, host, change, name, undone):
    base, mod = triangle_scene
    before = host.dump_state()["undo"]["steps"]
    change(base, mod, host)
    assert host.dump_state()["undo"]["steps"] == before + 1
    assert host.undo() == name
    assert undone(base, mod, host)
    assert host.redo() == name
    assert not undone(base, mod, host)


def test_a_name_is_no_undo_step(triangle_scene, host):
    # The module keeps no undo record of names; the call makes no step.
    mod = triangle_scene[1]
    steps = host.dump_state()["undo"]["steps"]
    mod.channels[0].name = "Jaw"
    assert (host.dump_state()["undo"]["steps"], mod.channels[0].name) == (steps, "Jaw")


def test_loading_animation_data_is_one_step(triangle_scene, host, tmp_path):
    base, mod = triangle_scene
    path = write_data(base, mod, host, tmp_path)
    mod.load_animation(path, links={1: 0})
    assert host.undo() == "Load Blendcraft Data"
    assert mod.channels[1].keys().values.tolist() == [5.0]


def test_undo_takes_back_the_last_call_only(triangle_scene, host):
    # A mesh added after a pick is undone by itself; the pick stays.
    base, mod = triangle_scene
    host.add_mesh("Later", TRIANGLE, TRIANGLE_FACES)
    assert host.undo() == "Add Mesh Later"
    assert [t.name for t in mod.channels[1].targets] == ["B"]


def test_a_failing_call_leaves_scene_selection_and_history_as_they_were(triangle_scene, host):
    base, mod = triangle_scene
    host.run_job([{"do": "select", "node": "A"}])
    host.frame = 3
    before = host.dump_state()
    with pytest.raises(bc.Error, match="Selected channel does not contain a target"):
        mod.channels[2].key(10, percent=50)
    after = host.dump_state()
    assert [after[k] for k in ("nodes", "selection", "undo", "time")] == [before[k] for k in ("nodes", "selection", "undo", "time")]


def test_delete_keys_is_a_step_of_its_own(triangle_scene, host):
    ch = triangle_scene[1].channels[0]
    ch.set_keys("percent", [0, 5, 9], [1, 2, 3])
    ch.delete_keys("percent", [5])
    ch.delete_keys("percent")
    assert host.undo(2) == ["Delete Keys", "Delete Keys"]
    assert ch.keys().frames.tolist() == [0, 5, 9]
    assert host.redo(1) == ["Delete Keys"]
    assert ch.keys().frames.tolist() == [0, 9]


def test_too_many_steps_undo_nothing(triangle_scene, host):
    ch = triangle_scene[1].channels[0]
    ch.set_keys("percent", [0], [1])
    steps = host.dump_state()["undo"]["steps"]
    with pytest.raises(bc.Error, match=f"^there are {steps} steps to undo, not {steps + 1}$"):
        host.undo(steps + 1)
    assert len(ch.keys()) == 1, "nothing was undone"
    with pytest.raises(ValueError, match='"count" must be 1 or more'):
        host.undo(0)
