"""Baking: the morph as plain shape keys with F-curves on their values, read
from the binary glTF the host exports of the morphed node (its morph targets
and their weights over the frames), so that a file works without the add-on."""
import json
import struct

import bpy
import numpy as np

_COMPONENTS = {5126: np.float32, 5125: np.uint32, 5123: np.uint16, 5121: np.uint8}
_WIDTH = {"SCALAR": 1, "VEC3": 3}
# Blender's widest shape key slider range.
_SLIDER = 10.0


def _read_glb(path):
    data = open(path, "rb").read()
    magic, _, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or length != len(data):
        raise ValueError("%s is not a binary glTF file" % path)
    chunks, at = {}, 12
    while at < length:
        size, kind = struct.unpack_from("<I4s", data, at)
        chunks[kind] = data[at + 8:at + 8 + size]
        at += 8 + size
    return json.loads(chunks[b"JSON"]), chunks[b"BIN\x00"]


def _accessor(gltf, binary, index):
    acc = gltf["accessors"][index]
    view = gltf["bufferViews"][acc["bufferView"]]
    dtype = np.dtype(_COMPONENTS[acc["componentType"]])
    width = _WIDTH[acc["type"]]
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    stride = view.get("byteStride", dtype.itemsize * width)
    rows = np.ndarray((acc["count"], width), dtype=dtype, buffer=binary, offset=start, strides=(stride, dtype.itemsize))
    return np.array(rows)


def _host_axes(points):
    # The file is Y up and holds a host point (x, y, z) as (x, z, -y).
    return np.stack([points[:, 0], -points[:, 2], points[:, 1]], axis=1)


def _morph(path):
    """The node's targets (names, POSITION deltas), the weights' key times in
    seconds, the weights (times x targets) and whether they step."""
    gltf, binary = _read_glb(path)
    mesh = gltf["meshes"][0]
    primitive = mesh["primitives"][0]
    deltas = [_host_axes(_accessor(gltf, binary, t["POSITION"])) for t in primitive.get("targets", [])]
    names = mesh.get("extras", {}).get("targetNames") or ["Target %d" % (i + 1) for i in range(len(deltas))]
    sampler = next(a["samplers"][c["sampler"]] for a in gltf.get("animations", []) for c in a["channels"]
                   if c["target"]["path"] == "weights")
    times = _accessor(gltf, binary, sampler["input"])[:, 0]
    weights = _accessor(gltf, binary, sampler["output"])[:, 0].reshape(len(times), len(deltas))
    return names, deltas, times, weights, sampler.get("interpolation", "LINEAR") == "STEP"


def shape_keys(obj, path, fps):
    """Adds obj's morph of the glTF file at path as shape keys on top of a
    Basis, each with an F-curve of its value; answers how many."""
    names, deltas, times, weights, step = _morph(path)
    mesh = obj.data
    count = len(mesh.vertices)
    if weights.size and np.abs(weights).max() > _SLIDER:
        raise ValueError("a weight of %g leaves the shape keys' range of -10 to 10" % np.abs(weights).max())
    if mesh.shape_keys is None:
        obj.shape_key_add(name="Basis", from_mix=False)
    keys = mesh.shape_keys
    basis = keys.reference_key
    base = np.empty(count * 3, dtype=np.float32)
    basis.data.foreach_get("co", base)
    frames = np.rint(times * fps)
    keys.animation_data_create()
    action = keys.animation_data.action or bpy.data.actions.new(obj.name + " Baked Morph")
    keys.animation_data.action = action
    for t, (name, delta) in enumerate(zip(names, deltas)):
        block = obj.shape_key_add(name=name, from_mix=False)
        block.relative_key = basis
        block.slider_min = min(0.0, float(np.floor(weights[:, t].min())))
        block.slider_max = max(1.0, float(np.ceil(weights[:, t].max())))
        block.data.foreach_set("co", (base + delta[:count].ravel()).astype(np.float32))
        curve = action.fcurves.new('key_blocks["%s"].value' % bpy.utils.escape_identifier(block.name))
        curve.keyframe_points.add(len(frames))
        curve.keyframe_points.foreach_set("co", np.stack([frames, weights[:, t]], axis=1).ravel())
        # 0 is Blender's constant interpolation, 1 its linear.
        curve.keyframe_points.foreach_set("interpolation", [0 if step else 1] * len(frames))
        curve.update()
    mesh.update()
    return len(deltas)
