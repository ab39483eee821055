"""A Blender mesh's data as the arrays Blendcraft takes: positions in the
mesh's own (local) space, float32 (N, 3), and its polygons as triangles."""
import numpy as np


def positions(mesh):
    co = np.empty(len(mesh.vertices) * 3, dtype=np.float32)
    mesh.vertices.foreach_get("co", co)
    return co.reshape(-1, 3)


def triangles(mesh):
    mesh.calc_loop_triangles()
    tris = np.empty(len(mesh.loop_triangles) * 3, dtype=np.int32)
    mesh.loop_triangles.foreach_get("vertices", tris)
    return tris.reshape(-1, 3)


def selected_vertices(obj, group_name):
    """The vertices of obj's mesh in its vertex group group_name (any weight
    above 0), or, with no such group, the vertices selected in the mesh."""
    mesh = obj.data
    group = obj.vertex_groups.get(group_name) if group_name else None
    if group is not None:
        index = group.index
        return [v.index for v in mesh.vertices if any(g.group == index and g.weight > 0 for g in v.groups)]
    flags = np.empty(len(mesh.vertices), dtype=bool)
    mesh.vertices.foreach_get("select", flags)
    return np.flatnonzero(flags).tolist()
