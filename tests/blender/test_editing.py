"""Editing the setup: picks the module refuses, Create Compound Target, and the
live morph following a change of a value, of a target's mesh and of Number of
Channels without a frame change."""
import bpy
import numpy as np
import pytest

from blendcraft_blender import live
from conftest import add_blendcraft, evaluated, make_active, monkey, pick, positions, shaped


@pytest.fixture
def head(scene):
    head = monkey(cuts=0)
    s = add_blendcraft(head, channels=2)
    pick(head, 0, shaped(head, "Up", lambda p: p + np.float32([0, 0, 0.5])))
    s.channels[0].percent = 50
    return head


def cube(name):
    bpy.ops.mesh.primitive_cube_add()
    bpy.context.object.name = name
    return bpy.context.object


REFUSALS = [
    ("another vertex count", lambda head: (0, cube("Box")),
     'the pick mode does not accept node "Box": it has 8 vertices where the modifier\'s object "Head" has 507'),
    ("a channel out of use", lambda head: (2, shaped(head, "Down", lambda p: p - 1)),
     "Channel 3 is not in use: raise Number of Channels first"),
]


@pytest.mark.parametrize("name,case,message", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_a_refused_pick_says_why_and_changes_nothing(head, name, case, message):
    channel, target = case(head)
    s = head.blendcraft
    before = [[t.object.name for t in ch.targets] for ch in s.channels[:3]]
    shown = evaluated(head)
    make_active(head)
    s.active_channel = channel
    with pytest.raises(RuntimeError, match="^Error: " + message.replace("(", r"\(").replace(")", r"\)") + "$"):
        bpy.ops.blendcraft.pick_target(target=target.name)
    assert [[t.object.name for t in ch.targets] for ch in s.channels[:3]] == before
    assert live.status(head) == ""
    assert np.array_equal(evaluated(head), shown)


def test_the_live_morph_follows_values_targets_and_channel_count(head):
    base = positions(head.data)
    np.testing.assert_allclose(evaluated(head) - base, np.broadcast_to([0, 0, 0.25], base.shape), atol=1e-6)
    head.blendcraft.channels[0].percent = 100
    np.testing.assert_allclose(evaluated(head) - base, np.broadcast_to([0, 0, 0.5], base.shape), atol=1e-6)

    up = bpy.data.objects["Up"]
    up.data.vertices[0].co.z += 1.0
    up.data.update()
    moved = evaluated(head)
    assert moved[0, 2] == pytest.approx(base[0, 2] + 1.5, abs=1e-6), "an edited target reaches the morph"
    assert np.array_equal(moved[1:], evaluated(head)[1:])

    head.blendcraft.channels_in_use = 0
    assert np.array_equal(evaluated(head), base), "no channel in use leaves the base"
    assert np.array_equal(positions(head.data), base)


def test_a_compound_target_is_the_morph_of_the_moment(head):
    s = head.blendcraft
    shown = evaluated(head)
    make_active(head)
    s.active_channel = 1
    assert bpy.ops.blendcraft.compound_target() == {'FINISHED'}
    compound = s.channels[1].targets[0].object
    assert compound.name == "Head Compound" and compound.hide_get() and compound.hide_render
    assert np.array_equal(positions(compound.data), shown)
    s.channels[0].percent = 0
    s.channels[1].percent = 100
    assert np.array_equal(evaluated(head), shown), "channel 2 alone brings back the morph it was made of"


def test_a_missing_target_object_is_reported_on_the_panel(head):
    bpy.data.objects.remove(bpy.data.objects["Up"])
    base = positions(head.data)
    live.update()
    assert live.status(head) == "channel 1: a target's object is missing"
    assert np.array_equal(evaluated(head), base)


def test_blenders_undo_takes_back_a_value_and_a_pick(head):
    shown = evaluated(head)
    bpy.ops.ed.undo_push(message="Before")
    head.blendcraft.channels[0].percent = 100
    bpy.ops.ed.undo_push(message="Percent")
    make_active(head)
    head.blendcraft.active_channel = 1
    assert bpy.ops.blendcraft.pick_target(target="Up") == {'FINISHED'}
    bpy.ops.ed.undo_push(message="Pick")
    changed = evaluated(head)
    bpy.ops.ed.undo()
    bpy.ops.ed.undo()
    head = bpy.data.objects["Head"]
    s = head.blendcraft
    assert (s.channels[0].percent, len(s.channels[1].targets)) == (50, 0)
    assert np.array_equal(evaluated(head), shown)
    bpy.ops.ed.redo()
    bpy.ops.ed.redo()
    assert np.array_equal(evaluated(bpy.data.objects["Head"]), changed)
