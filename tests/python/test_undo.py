"""Undo as a Python user expects: each call that changes the scene is one undo
step, and Host.undo and redo answer the names of the steps they take back."""
import numpy as np
import pytest

import blendcraft as bc
from conftest import TRIANGLE, TRIANGLE_FACES, moved


def pick_b(base, mod, host):
    mod.channels[2].pick(host.node("B"))


# Each change, the step it makes, and what tells that it was undone.
CASES = [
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
    with pytest.raises(bc.Error, match=f"^there are only {steps} steps to undo$"):
        host.undo(steps + 1)
    assert len(ch.keys()) == 1, "nothing was undone"
    with pytest.raises(ValueError, match="count must be 1 or more"):
        host.undo(0)
