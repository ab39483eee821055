"""Run in a Blender that opened a saved file: writes the evaluated positions of
the object named by argument 1 at the frames of argument 2 ("0,17,50") into
the .npz file of argument 3, and the add-on's status for it."""
import sys

import bpy
import numpy as np

from blendcraft_blender import live

name, frames, path = sys.argv[sys.argv.index("--") + 1:][:3]
obj = bpy.data.objects[name]
result = {}
for frame in (int(f) for f in frames.split(",")):
    bpy.context.scene.frame_set(frame)
    depsgraph = bpy.context.evaluated_depsgraph_get()
    mesh = obj.evaluated_get(depsgraph).to_mesh()
    co = np.empty(len(mesh.vertices) * 3, dtype=np.float32)
    mesh.vertices.foreach_get("co", co)
    result["f%d" % frame] = co.reshape(-1, 3)
np.savez(path, status=np.array(live.status(obj)), **result)
