"""A saved file opened again in a new Blender, an animation rendered by a
background Blender, the morph baked into shape keys, animation data saved and
loaded, and channel files imported."""
import os

import bpy
import numpy as np
import pytest

from conftest import (HERE, add_blendcraft, blender, diagonal, evaluated, key, make_active, monkey, pick,
                      shaped)
from test_live import rig

SAMPLE = (0, 17, 50, 83, 100)


def test_a_saved_file_reopens_to_the_same_morph(scene, out):
    head = rig()
    live = {f: evaluated(head, f) for f in SAMPLE}
    path = os.path.join(out, "head.blend")
    bpy.ops.wm.save_as_mainfile(filepath=path, copy=True)
    dump = os.path.join(out, "frames.npz")
    blender(path, "--python", os.path.join(HERE, "dump_frames.py"), "--", "Head",
            ",".join(map(str, SAMPLE)), dump)
    reopened = np.load(dump)
    assert str(reopened["status"]) == ""
    for f in SAMPLE:
        assert np.array_equal(reopened["f%d" % f], live[f]), "frame %d differs after reopening" % f


def test_an_animation_render_shows_the_morph(scene, out):
    head = monkey(cuts=0)
    wide = shaped(head, "Wide", lambda p: p * np.float32([1.8, 1, 1]))
    s = add_blendcraft(head, channels=1)
    pick(head, 0, wide)
    key(head, 0, "percent", [(0, 0), (1, 100), (2, 100)])
    bpy.ops.object.camera_add(location=(0, -5, 0), rotation=(np.pi / 2, 0, 0))
    sc = bpy.context.scene
    sc.camera = bpy.context.object
    sc.render.engine = 'CYCLES'
    sc.cycles.samples = 2
    sc.cycles.use_denoising = False
    sc.cycles.device = 'CPU'
    sc.render.resolution_x, sc.render.resolution_y, sc.render.resolution_percentage = 48, 32, 100
    sc.render.image_settings.file_format = 'PNG'
    sc.frame_start, sc.frame_end = 0, 2
    path = os.path.join(out, "render.blend")
    bpy.ops.wm.save_as_mainfile(filepath=path, copy=True)
    blender(path, "-o", os.path.join(out, "frame_#"), "-a")
    images = []
    for f in range(3):
        image = bpy.data.images.load(os.path.join(out, "frame_%d.png" % f))
        images.append(np.array(image.pixels[:]))
        bpy.data.images.remove(image)
    assert not np.array_equal(images[0], images[1]), "the head widens from frame 0 to 1"
    assert np.array_equal(images[1], images[2]), "frames 1 and 2 hold the same morph"
    assert s.enabled


TARGETS = ["Fold 30/Fold 30", "Fold 30/Fold 60", "Fold 30/Fold 90", "Brow/Brow", "Swell/Swell"]
FRAME_KEYS = ["frame %d" % f for f in range(101)]
BAKES = [
    ("relative, a key per target", dict(relative=True), 'EXACT', TARGETS),
    ("absolute, a key per frame", dict(relative=False), 'EXACT', FRAME_KEYS),
    ("relative, a key per frame asked", dict(relative=True), 'FRAMES', FRAME_KEYS),
]


@pytest.mark.parametrize("name,switches,mode,keys", BAKES, ids=[b[0] for b in BAKES])
def test_baked_shape_keys_show_the_live_morph(scene, name, switches, mode, keys):
    head = rig()
    for k, v in switches.items():
        setattr(head.blendcraft, k, v)
    count = len(head.data.vertices)
    frames = range(0, 101, 4)
    live = {f: evaluated(head, f)[:count] for f in frames}
    make_active(head)
    assert bpy.ops.blendcraft.bake(mode=mode, frame_start=0, frame_end=100) == {'FINISHED'}
    assert not head.blendcraft.enabled
    assert [m.type for m in head.modifiers] == ['ARRAY'], "the morph leaves the stack; the modifier after stays"
    # A target whose weight goes below 0 also gets a negated copy, so every weight stays within 0 to 1.
    names = [b.name for b in head.data.shape_keys.key_blocks]
    assert names[0] == "Basis"
    assert sorted({n.replace(" (negative)", "") for n in names[1:]}) == sorted(keys), names
    size = diagonal(live[0])
    for f in frames:
        baked = evaluated(head, f)
        assert len(baked) == 2 * count
        assert np.abs(baked[:count] - live[f]).max() <= 2e-6 * size, "frame %d" % f


def test_animation_data_goes_to_another_mesh(scene, out):
    head = rig()
    path = os.path.join(out, "fold.bc")
    make_active(head)
    head.blendcraft.active_channel = 0
    assert bpy.ops.blendcraft.save_animation(filepath=path, scope='ACTIVE', frame_start=0, frame_end=100) == {
        'FINISHED'}
    other = monkey("Other")
    s = add_blendcraft(other, channels=2)
    pick(other, 1, *[shaped(other, "Other Fold %d" % i, lambda p, i=i: p * np.float32(1 + 0.1 * i))
                     for i in range(3)])
    assert bpy.ops.blendcraft.load_animation(filepath=path, links="2:1", import_names=True) == {'FINISHED'}
    assert s.channels[1].name == "Fold 30"
    for f in (0, 13, 20, 55, 70, 99):
        bpy.context.scene.frame_set(f)
        for value in ("percent", "progression"):
            sent = getattr(head.blendcraft.channels[0], value)
            assert getattr(s.channels[1], value) == pytest.approx(sent, rel=1e-5, abs=1e-4), (f, value)


LOAD_ERRORS = [
    ("an incoming channel the file lacks", "2:7", "is not one of the file's 1 channels"),
    ("a receiving channel out of use", "4:1", "is not offered"),
    ("a link that does not read", "2", "is not RECEIVING:INCOMING"),
]


@pytest.mark.parametrize("name,links,message", LOAD_ERRORS, ids=[e[0] for e in LOAD_ERRORS])
def test_a_load_the_module_refuses_changes_no_curve(scene, out, name, links, message):
    head = rig()
    path = os.path.join(out, "all.bc")
    make_active(head)
    head.blendcraft.active_channel = 1
    assert bpy.ops.blendcraft.save_animation(filepath=path, scope='ACTIVE') == {'FINISHED'}
    before = [(c.data_path, len(c.keyframe_points)) for c in head.animation_data.action.fcurves]
    make_active(head)
    with pytest.raises(RuntimeError, match=message):
        bpy.ops.blendcraft.load_animation(filepath=path, links=links)
    assert [(c.data_path, len(c.keyframe_points)) for c in head.animation_data.action.fcurves] == before


def test_a_damaged_file_is_refused_with_the_modules_message(scene, out):
    head = rig()
    path = os.path.join(out, "bad.bc")
    with open(path, "w") as f:
        f.write("not animation data\n")
    make_active(head)
    with pytest.raises(RuntimeError, match="File Does not appear to be either Blendcraft"):
        bpy.ops.blendcraft.load_animation(filepath=path)


@pytest.mark.parametrize("key_type", ['LINEAR', 'BEZIER'])
def test_a_channel_file_becomes_percent_keys(scene, out, key_type):
    records = [(0, 0.0), (4, 0.5), (10, 1.0), (20, 0.25)]
    path = os.path.join(out, "smile.rec")
    with open(path, "w") as f:
        f.write("DEFINITION\nskipped\nskipped\n")
        for frame, value in records:
            f.write("  parameter_vertex( %d, 0, 0, %g )\n" % (frame, value))
    head = monkey(cuts=0)
    s = add_blendcraft(head, channels=1)
    pick(head, 0, shaped(head, "Smile", lambda p: p * np.float32(1.1)))
    make_active(head)
    assert bpy.ops.blendcraft.load_animation(filepath=path, key_type=key_type) == {'FINISHED'}
    for frame, value in records:
        bpy.context.scene.frame_set(frame)
        assert s.channels[0].percent == pytest.approx(100 * value, abs=1e-4), frame
    bpy.context.scene.frame_set(7)
    between = s.channels[0].percent
    if key_type == 'LINEAR':
        assert between == pytest.approx(50 + 50 * 3 / 6, abs=1e-4)
    assert 50 < between < 100
