"""Fixtures of the add-on's tests, run inside Blender: an empty scene per test,
a subdivided monkey with target shapes of it, reading evaluated meshes and
`blendcraft render` output, and starting further Blenders."""
import os
import subprocess
import sys

import bpy
import numpy as np
import pytest

from blendcraft_blender import live

BUILD = os.environ["BLENDCRAFT_BUILD_DIR"]
HERE = os.path.dirname(__file__)


def empty_scene():
    for collection in (bpy.data.objects, bpy.data.meshes, bpy.data.actions):
        for item in list(collection):
            collection.remove(item)
    scene = bpy.context.scene
    scene.frame_start, scene.frame_end, scene.frame_current = 0, 100, 0
    scene.render.fps, scene.render.fps_base = 24, 1.0


@pytest.fixture
def scene():
    empty_scene()
    yield bpy.context.scene
    empty_scene()
    live.update(force=True)


def mesh_object(name, mesh):
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def positions(mesh):
    co = np.empty(len(mesh.vertices) * 3, dtype=np.float32)
    mesh.vertices.foreach_get("co", co)
    return co.reshape(-1, 3)


def monkey(name="Head", cuts=1):
    """Blender's monkey, subdivided cuts times (its faces split, no smoothing)."""
    bpy.ops.mesh.primitive_monkey_add()
    obj = bpy.context.object
    obj.name = name
    if cuts:
        bpy.ops.object.mode_set(mode='EDIT')
        bpy.ops.mesh.select_all(action='SELECT')
        bpy.ops.mesh.subdivide(number_cuts=cuts)
        bpy.ops.mesh.select_all(action='DESELECT')
        bpy.ops.object.mode_set(mode='OBJECT')
    return obj


def shaped(base, name, change):
    """A target: a copy of base's mesh with change(points) applied to its positions."""
    mesh = base.data.copy()
    mesh.name = name
    points = positions(mesh)
    mesh.vertices.foreach_set("co", change(points.copy()).astype(np.float32).ravel())
    mesh.update()
    return mesh_object(name, mesh)


def fold(angle):
    """Turns the points above z = 0 about the x axis by angle (radians)."""
    def change(points):
        up = points[:, 2] > 0
        y, z = points[up, 1], points[up, 2]
        points[up, 1] = y * np.cos(angle) - z * np.sin(angle)
        points[up, 2] = y * np.sin(angle) + z * np.cos(angle)
        return points
    return change


def make_active(obj):
    for o in bpy.context.scene.objects:
        o.select_set(o == obj)
    bpy.context.view_layer.objects.active = obj


def add_blendcraft(obj, channels=3):
    make_active(obj)
    assert bpy.ops.blendcraft.add() == {'FINISHED'}
    obj.blendcraft.channels_in_use = channels
    return obj.blendcraft


def pick(obj, channel, *targets):
    make_active(obj)
    obj.blendcraft.active_channel = channel
    for t in targets:
        assert bpy.ops.blendcraft.pick_target(target=t.name) == {'FINISHED'}


def key(obj, channel, value, frames_values):
    path = "blendcraft.channels[%d].%s" % (channel, value)
    for frame, v in frames_values:
        setattr(obj.blendcraft.channels[channel], value, v)
        assert obj.keyframe_insert(path, frame=frame)


def evaluated(obj, frame=None):
    """obj's mesh after its whole stack (float32 (N, 3)) at frame."""
    if frame is not None:
        bpy.context.scene.frame_set(frame)
    depsgraph = bpy.context.evaluated_depsgraph_get()
    obj_eval = obj.evaluated_get(depsgraph)
    mesh = obj_eval.to_mesh()
    try:
        return positions(mesh)
    finally:
        obj_eval.to_mesh_clear()


def diagonal(points):
    return float(np.linalg.norm(points.max(axis=0) - points.min(axis=0)))


def read_obj(path):
    rows = [line.split()[1:4] for line in open(path) if line.startswith("v ")]
    return np.array(rows, dtype=np.float32)


def program():
    return os.path.join(BUILD, "bin", "blendcraft")


def render_scene(bcs, out, frames):
    """`blendcraft render` of bcs over frames: {frame: positions} of its one morphed node."""
    subprocess.run([program(), "render", bcs, "--frames", "%d-%d" % frames, "--out", out], check=True,
                   stdout=subprocess.DEVNULL)
    files = sorted(os.listdir(out))
    assert len(files) == frames[1] - frames[0] + 1, files
    return {frames[0] + i: read_obj(os.path.join(out, f)) for i, f in enumerate(files)}


def blender(*args, timeout=300):
    """Runs another background Blender with the add-on enabled before args
    (a file to open, --python, -a) take effect; answers its output."""
    command = [os.environ.get("BLENDCRAFT_BLENDER", "blender"), "-b", "--factory-startup", "--python-exit-code", "1",
               "--python", os.path.join(HERE, "addon_path.py")]
    done = subprocess.run(command + list(args), capture_output=True, text=True, timeout=timeout)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    return done.stdout


@pytest.fixture
def out(tmp_path):
    return str(tmp_path)


sys.path.insert(0, HERE)
