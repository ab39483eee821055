# Runs inside `blender -b --factory-startup`: imports each exported glTF file of
# a list with Blender's own importer and checks every frame against the meshes
# `blendcraft render` wrote, within 2e-6 of the mesh's diagonal; where asked,
# the texture coordinates and normals of the rest frame too. The list is a JSON
# file named after "--"; the checks it made are written beside it as JSON.
import json
import struct
import sys

import numpy

# Blender 3.4's glTF importer still uses numpy.bool, which this numpy no longer has.
numpy.bool = bool

import bpy  # noqa: E402


def read_obj(path):
    v, vt, vn, faces = [], [], [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == 'v':
                v.append([float(x) for x in w[1:4]])
            elif w[0] == 'vt':
                vt.append([float(x) for x in w[1:3]])
            elif w[0] == 'vn':
                vn.append([float(x) for x in w[1:4]])
            elif w[0] == 'f':
                # A polygon is the fan of triangles the host keeps it as.
                corners = [[int(i) - 1 if i else -1 for i in (c.split('/') + ['', ''])[:3]] for c in w[1:]]
                faces += [[corners[0], corners[k], corners[k + 1]] for k in range(1, len(corners) - 1)]
    return numpy.array(v), numpy.array(vt), numpy.array(vn), faces


def glb_parts(path):
    data = open(path, 'rb').read()
    n = struct.unpack('<I', data[12:16])[0]
    doc = json.loads(data[20:20 + n])
    return doc, data[20 + n + 8:]


def accessor(doc, binary, index, dtype, comps):
    a = doc['accessors'][index]
    view = doc['bufferViews'][a['bufferView']]
    start = view.get('byteOffset', 0) + a.get('byteOffset', 0)
    return numpy.frombuffer(binary, dtype=dtype, count=a['count'] * comps, offset=start).reshape(a['count'], comps)


def host_order(doc, binary):
    """Per Blender vertex, the host vertex it is: Blender takes each primitive's
    vertices in the order of their indices' sorted values, and the file's
    vertices past vertexCount copy the host vertices listed in copies."""
    mesh = doc['meshes'][0]
    own = mesh['extras']['blendcraft']
    count = own['vertexCount']
    copies = accessor(doc, binary, own['copies'], numpy.uint32, 1)[:, 0] if 'copies' in own else numpy.zeros(0, numpy.uint32)
    host_of = numpy.concatenate([numpy.arange(count, dtype=numpy.uint32), copies])
    order, triangles = [], []
    for prim in mesh['primitives']:
        idx = accessor(doc, binary, prim['indices'], numpy.uint32, 1)[:, 0]
        order.append(numpy.unique(idx))
        triangles.append(host_of[idx].reshape(-1, 3))
    gltf_vertex = numpy.concatenate(order)
    positions = accessor(doc, binary, mesh['primitives'][0]['attributes']['POSITION'], numpy.float32, 3)
    return host_of[gltf_vertex], positions[gltf_vertex], numpy.concatenate(triangles)


def check(case):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = case['fps']
    scene.render.fps_base = 1.0
    bpy.ops.import_scene.gltf(filepath=case['glb'])
    obj = next(o for o in bpy.data.objects if o.type == 'MESH')
    doc, binary = glb_parts(case['glb'])
    host, file_positions, triangles = host_order(doc, binary)
    me = obj.data
    n = len(me.vertices)
    basis = numpy.zeros(3 * n, numpy.float32)
    me.vertices.foreach_get('co', basis)
    # Blender is Z up like the host: the file's (x, y, z) is Blender's (x, -z, y).
    expected_basis = numpy.stack([file_positions[:, 0], -file_positions[:, 2], file_positions[:, 1]], 1)
    result = {'name': case['name'], 'vertices': n, 'worst': 0.0}
    if n != len(host) or not numpy.array_equal(basis.reshape(-1, 3), expected_basis):
        result['error'] = 'Blender\'s vertices are not the file\'s vertices in the expected order'
        return result
    depsgraph = bpy.context.evaluated_depsgraph_get()
    for frame in range(case['first'], case['last'] + 1):
        scene.frame_set(frame)
        evaluated = obj.evaluated_get(depsgraph)
        m = evaluated.to_mesh()
        got = numpy.zeros(3 * n, numpy.float64)
        m.vertices.foreach_get('co', got)
        evaluated.to_mesh_clear()
        want = read_obj(case['frames'] % frame)[0]
        bound = 2e-6 * numpy.linalg.norm(want.max(0) - want.min(0))
        worst = numpy.abs(got.reshape(-1, 3) - want[host]).max()
        result['worst'] = max(result['worst'], worst / bound)
        if worst > bound:
            result['error'] = 'frame %d is off by %g, more than %g' % (frame, worst, bound)
            return result
    if case.get('rest') is not None:
        _, vt, vn, faces = read_obj(case['frames'] % case['rest'])
        by_corners = {tuple(c[0] for c in f): f for f in faces}
        me.calc_normals_split()
        uv = me.uv_layers[0].data if me.uv_layers else None
        worst_uv = worst_normal = 0.0
        for p, poly in enumerate(me.polygons):
            tri = tuple(int(host[me.loops[i].vertex_index]) for i in poly.loop_indices)
            face = by_corners.get(tri)
            if face is None or tuple(triangles[p]) != tri:
                result['error'] = 'polygon %d of Blender is no face of the render' % p
                return result
            for k, i in enumerate(poly.loop_indices):
                worst_normal = max(worst_normal, numpy.abs(numpy.array(me.loops[i].normal) - vn[face[k][2]]).max())
                if uv is not None:
                    worst_uv = max(worst_uv, numpy.abs(numpy.array(uv[i].uv) - vt[face[k][1]]).max())
        result['uv'] = worst_uv if uv is not None else None
        result['normal'] = worst_normal
        # Blender keeps custom normals packed (two 16-bit numbers a corner), so
        # they come back within about 4e-4 of what the file holds.
        if uv is None or worst_uv > 2e-6 or worst_normal > 1e-3:
            result['error'] = 'texture coordinates off by %s, normals by %g' % (worst_uv if uv else 'all', worst_normal)
    return result


def main():
    manifest = sys.argv[sys.argv.index('--') + 1]
    cases = json.load(open(manifest))
    results = [check(c) for c in cases]
    json.dump(results, open(manifest + '.out', 'w'), indent=1)
    for r in results:
        extra = ', texture coordinates within %.2g, normals within %.2g' % (r['uv'], r['normal']) if r.get('uv') is not None else ''
        print('blender:', r['name'], r.get('error', 'ok'), 'worst of bound %.3f%s' % (r['worst'], extra), flush=True)
    sys.exit(1 if any('error' in r for r in results) else 0)


main()
