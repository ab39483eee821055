"""The live morph against `blendcraft render` of the exported scene, bit for
bit, through Blender's stack with a modifier after it, in relative and absolute
blending and aligned on a vertex; and one-target channels against Blender's own
shape keys."""
import os

import bpy
import numpy as np
import pytest

from conftest import (add_blendcraft, diagonal, evaluated, fold, key, make_active, monkey, pick, positions,
                      render_scene, shaped)

FRAMES = (0, 100)


def rig():
    """The monkey with three channels: Fold, a Progression over three in-between
    targets with Smoothing; Brow, one target moving only the vertices of the
    "Brow" group, past its Max with Override Limits off; Swell, one target at
    Progression 60. All keyed with keyframe_insert, and an Array modifier after."""
    head = monkey()
    folds = [shaped(head, "Fold %d" % a, fold(np.radians(a))) for a in (30, 60, 90)]
    brow = shaped(head, "Brow", lambda p: p + np.float32([0, -0.05, 0.2]))
    swell = shaped(head, "Swell", lambda p: p * np.float32(1.3))
    # A single target at Progression 100 takes the target's selection, any
    # other shape the base's: both have the group.
    for obj in (head, brow):
        group = obj.vertex_groups.new(name="Brow")
        group.add([v.index for v in head.data.vertices if v.co.z > 0.3], 1.0, 'REPLACE')
    s = add_blendcraft(head)
    s.selection_group = "Brow"
    make_active(head)
    assert bpy.ops.blendcraft.capture_selection() == {'FINISHED'}
    pick(head, 0, *folds)
    pick(head, 1, brow)
    pick(head, 2, swell)
    s.channels[0].smoothing = 0.25
    key(head, 0, "percent", [(0, 0), (20, 100), (90, 100)])
    key(head, 0, "progression", [(0, 0), (70, 300), (100, 120)])
    s.channels[1].selected_only = True
    s.channels[1].max = 80
    key(head, 1, "percent", [(10, 0), (50, 120), (100, 30)])
    s.channels[2].progression = 60
    key(head, 2, "percent", [(0, 40), (60, 100), (100, 0)])
    head.modifiers.new("Copies", 'ARRAY').count = 2
    return head


BLENDS = [
    ("relative", dict(relative=True)),
    ("absolute", dict(relative=False)),
    ("aligned on a vertex", dict(relative=True, use_vertex=True)),
]


@pytest.mark.parametrize("name,switches", BLENDS, ids=[b[0] for b in BLENDS])
def test_live_morph_is_the_rendered_scene(scene, out, name, switches):
    head = rig()
    for k, v in switches.items():
        setattr(head.blendcraft, k, v)
    count = len(head.data.vertices)
    base = positions(head.data)
    live = {}
    for frame in range(FRAMES[0], FRAMES[1] + 1):
        full = evaluated(head, frame)
        assert len(full) == 2 * count, "the Array modifier runs after the morph"
        live[frame] = full[:count]
        shift = full[count:] - full[:count]
        np.testing.assert_allclose(shift, np.broadcast_to(shift[0], shift.shape), atol=1e-4)
    moved = [f for f in live if not np.array_equal(live[f], base)]
    assert len(moved) > 80, "the keys move the head over most of the range"
    assert not np.array_equal(live[30], live[60])
    bcs = os.path.join(out, "head.bcs")
    assert bpy.ops.blendcraft.export_scene(filepath=bcs, frame_start=FRAMES[0], frame_end=FRAMES[1]) == {'FINISHED'}
    rendered = render_scene(bcs, os.path.join(out, "frames"), FRAMES)
    for frame, points in live.items():
        assert np.array_equal(points, rendered[frame]), "frame %d differs from the render" % frame
    assert np.array_equal(positions(head.data), base), "the base mesh stays as it was"


def test_mask_keeps_vertices_outside_the_group(scene):
    head = rig()
    s = head.blendcraft
    for ch in (0, 2):
        s.channels[ch].percent = 0
        head.animation_data.action.fcurves.remove(
            head.animation_data.action.fcurves.find("blendcraft.channels[%d].percent" % ch))
    moved = evaluated(head, 50)[:len(head.data.vertices)]
    base = positions(head.data)
    inside = np.array([v.co.z > 0.3 for v in head.data.vertices])
    assert np.array_equal(moved[~inside], base[~inside])
    assert np.all(np.abs(moved[inside] - base[inside]).max(axis=1) > 0)
    shift = moved[inside] - base[inside]
    np.testing.assert_allclose(shift, np.broadcast_to(np.float32([0, -0.05, 0.2]) * 0.8, shift.shape), atol=1e-6,
                               err_msg="Percent 120 held at Max 80")


def test_one_target_channels_match_blenders_shape_keys(scene):
    head = monkey("Ours")
    changes = [lambda p: p + np.float32([0.3, 0, 0]), lambda p: p * np.float32([1, 1.4, 1]),
               lambda p: p + p[:, [1, 2, 0]] * np.float32(0.2)]
    targets = [shaped(head, "T%d" % i, c) for i, c in enumerate(changes)]
    theirs = head.copy()
    theirs.data = head.data.copy()
    theirs.name = "Theirs"
    bpy.context.scene.collection.objects.link(theirs)
    s = add_blendcraft(head)
    s.override_limits = True
    basis = theirs.shape_key_add(name="Basis", from_mix=False)
    curves = [(0, 0), (25, 100), (50, -40), (100, 150)]
    for i, t in enumerate(targets):
        pick(head, i, t)
        block = theirs.shape_key_add(name=t.name, from_mix=False)
        block.slider_min, block.slider_max = -10, 10
        block.data.foreach_set("co", positions(t.data).ravel())
        block.relative_key = basis
        shifted = [(f + 7 * i, v) for f, v in curves]
        key(head, i, "percent", shifted)
        for f, v in shifted:
            block.value = v / 100
            block.keyframe_insert("value", frame=f)
    for curve in theirs.data.shape_keys.animation_data.action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = 'LINEAR'
    for curve in head.animation_data.action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = 'LINEAR'
    size = diagonal(positions(head.data))
    worst = 0.0
    for frame in range(0, 101, 3):
        ours, blenders = evaluated(head, frame), evaluated(theirs, frame)
        worst = max(worst, float(np.abs(ours - blenders).max()))
    assert worst <= 2.4e-7 * size, worst / size
