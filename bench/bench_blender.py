"""The add-on's update per frame against Blender's own shape keys, run inside
Debian's Blender with the add-on and package of a build:

    BLENDCRAFT_BUILD_DIR=build blender -b --factory-startup --python bench/bench_blender.py

A grid of 41 006 vertices (203 x 202) gets 10 target shapes. One copy
morphs with Blendcraft, 10 channels of one target each; another copy has the
same 10 shapes as Blender shape keys. Every channel and shape key is keyed to
change at every frame. Each run steps one of them through 100 frames with
frame_set; runs alternate between the two, and the figures are medians of the
runs with their minimum and maximum, per frame:

- blender: frame_set of the shape-key copy (Blender evaluates its 10 keys);
- add-on: the add-on's own update in each frame_set of the Blendcraft copy
  (values handed over, evaluation, the result written into the mesh);
- add-on frame: the whole frame_set of the Blendcraft copy (the update and
  Blender's evaluation of the stack that reads the result).
"""
import os
import statistics
import sys
import time

import bpy
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "blender"))
import addon_path  # noqa: E402,F401  (enables the add-on from the build)
from blendcraft_blender import live  # noqa: E402
from conftest import add_blendcraft, empty_scene, pick, positions, shaped  # noqa: E402

CHANNELS, FRAMES, RUNS = 10, 100, 7


def key_values(owner, target, attr, path, scale, phase):
    """Keys target.attr (owner's path) every 5 frames along a sine."""
    for frame in range(0, FRAMES + 1, 5):
        setattr(target, attr, scale * (50 + 50 * np.sin(frame / 7 + phase)))
        owner.keyframe_insert(path, frame=frame)


def setup():
    empty_scene()
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=202, y_subdivisions=201, size=2)
    head = bpy.context.object
    head.name = "Head"
    shapes = [shaped(head, "Shape %d" % i, lambda p, i=i: p + np.float32(0.05 * (i + 1)) * p[:, [(i + 1) % 3,
                                                                                                  (i + 2) % 3, i % 3]])
              for i in range(CHANNELS)]
    theirs = head.copy()
    theirs.data = head.data.copy()
    theirs.name = "Shape Keys"
    bpy.context.scene.collection.objects.link(theirs)
    basis = theirs.shape_key_add(name="Basis", from_mix=False)
    for i, t in enumerate(shapes):
        block = theirs.shape_key_add(name=t.name, from_mix=False)
        block.data.foreach_set("co", positions(t.data).ravel())
        block.relative_key = basis
        key_values(block, block, "value", "value", 0.01, i)
    s = add_blendcraft(head, channels=CHANNELS)
    for i, t in enumerate(shapes):
        pick(head, i, t)
        key_values(head, s.channels[i], "percent", "blendcraft.channels[%d].percent" % i, 1.0, i)
    for t in shapes:
        bpy.context.scene.collection.objects.unlink(t)
    return head, theirs, len(head.data.vertices)


def per_frame(obj, others):
    scene = bpy.context.scene
    for o in others:
        if o.name in scene.collection.objects:
            scene.collection.objects.unlink(o)
    if obj.name not in scene.collection.objects:
        scene.collection.objects.link(obj)
    scene.frame_set(FRAMES)
    spent = [0.0]
    update = live.update

    def timed(*args, **kwargs):
        start = time.perf_counter()
        update(*args, **kwargs)
        spent[0] += time.perf_counter() - start
    live.update = timed
    try:
        start = time.perf_counter()
        for frame in range(FRAMES):
            scene.frame_set(frame)
        whole = time.perf_counter() - start
    finally:
        live.update = update
    return whole / FRAMES, spent[0] / FRAMES


def main():
    head, theirs, count = setup()
    blender, addon, addon_frame = [], [], []
    for _ in range(RUNS):
        blender.append(per_frame(theirs, [head])[0])
        whole, update = per_frame(head, [theirs])
        addon.append(update)
        addon_frame.append(whole)
    print("%d vertices, %d channels / shape keys, %d frames a run, %d runs each, alternated" %
          (count, CHANNELS, FRAMES, RUNS))
    for name, runs in (("blender", blender), ("add-on", addon), ("add-on frame", addon_frame)):
        print("%-13s median %.3f ms  min %.3f  max %.3f" % (name, 1e3 * statistics.median(runs), 1e3 * min(runs),
                                                            1e3 * max(runs)))
    print("add-on / blender: %.2f; add-on frame / blender: %.2f" % (
        statistics.median(addon) / statistics.median(blender), statistics.median(addon_frame) / statistics.median(blender)))


main()
