"""Run inside Blender (blender -b --factory-startup --python THIS -- OUT): builds a
grid with shape keys keyed LINEAR and CONSTANT, a parent and a transform, two
materials, writes it as a separate .gltf and writes Blender's own evaluation
of every frame (world positions of each vertex) beside it as JSON."""
import json
import math
import sys

import bpy

out = sys.argv[sys.argv.index("--") + 1]
scene = bpy.context.scene
for o in list(bpy.data.objects):
    bpy.data.objects.remove(o)
scene.render.fps = 24
scene.frame_start, scene.frame_end = 0, 30

side = 5
verts = [(0.5 * i - 1.0, 0.4 * j - 0.8, 0.05 * i * j) for j in range(side) for i in range(side)]
faces = [(j * side + i, j * side + i + 1, (j + 1) * side + i + 1, (j + 1) * side + i)
         for j in range(side - 1) for i in range(side - 1)]
mesh = bpy.data.meshes.new("Sheet")
mesh.from_pydata(verts, [], faces)
for k, name in enumerate(["Red", "Blue"]):
    mat = bpy.data.materials.new(name)
    mesh.materials.append(mat)
for p in mesh.polygons:
    p.material_index = 0 if p.center.x < 0 else 1
obj = bpy.data.objects.new("Sheet", mesh)
scene.collection.objects.link(obj)
rig = bpy.data.objects.new("Rig", None)
scene.collection.objects.link(rig)
rig.location = (1.0, -2.0, 0.5)
rig.rotation_euler = (0.0, 0.0, math.radians(30))
obj.parent = rig
obj.location = (0.25, 0.0, 0.75)
obj.rotation_euler = (math.radians(20), 0.0, 0.0)
obj.scale = (1.5, 1.5, 1.5)

obj.shape_key_add(name="Basis")
lift = obj.shape_key_add(name="Lift")
bend = obj.shape_key_add(name="Bend")
for i, v in enumerate(verts):
    lift.data[i].co = (v[0], v[1], v[2] + 0.3 * (1 + v[0]))
    bend.data[i].co = (v[0] + 0.2 * v[1] * v[1], v[1], v[2] - 0.25 * v[1])
for frame, value in [(0, 0.0), (10, 1.0), (20, 0.25), (30, 0.75)]:
    lift.value = value
    lift.keyframe_insert("value", frame=frame)
for frame, value in [(0, 0.0), (8, 0.6), (18, 1.0), (26, 0.1)]:
    bend.value = value
    bend.keyframe_insert("value", frame=frame)
action = mesh.shape_keys.animation_data.action
for curve in action.fcurves:
    interpolation = "LINEAR" if "Lift" in curve.data_path else "CONSTANT"
    for point in curve.keyframe_points:
        point.interpolation = interpolation

bpy.ops.export_scene.gltf(filepath=out + "/sheet.gltf", export_format="GLTF_SEPARATE", export_animations=True,
                          export_morph=True, export_apply=False)

frames = []
for frame in range(scene.frame_start, scene.frame_end + 1):
    scene.frame_set(frame)
    depsgraph = bpy.context.evaluated_depsgraph_get()
    evaluated = obj.evaluated_get(depsgraph)
    m = evaluated.to_mesh()
    frames.append([list(evaluated.matrix_world @ v.co) for v in m.vertices])
    evaluated.to_mesh_clear()
with open(out + "/played.json", "w") as f:
    json.dump({"file": "sheet.gltf", "fps": scene.render.fps, "first": scene.frame_start, "meshes": {"Sheet": frames}}, f)
