"""Where the morph enters Blender's stack: a point attribute of the mesh holds
the morphed positions and a Geometry Nodes modifier at the top of the stack sets
the positions from it. The vertex positions of the mesh stay the base, and the
modifiers after it, the viewport and renders see the morph. A Geometry Nodes
copy keeps every bit of the result, where a shape key's blend would round it."""
import bpy
import numpy as np

ATTRIBUTE = "blendcraft_position"
MODIFIER = "Blendcraft"
NODE_GROUP = "Blendcraft Morph"


def _node_group():
    group = bpy.data.node_groups.get(NODE_GROUP)
    if group is not None and group.bl_idname == 'GeometryNodeTree':
        return group
    group = bpy.data.node_groups.new(NODE_GROUP, 'GeometryNodeTree')
    group.inputs.new('NodeSocketGeometry', "Geometry")
    group.outputs.new('NodeSocketGeometry', "Geometry")
    nodes, links = group.nodes, group.links
    given = nodes.new('NodeGroupInput')
    result = nodes.new('NodeGroupOutput')
    morphed = nodes.new('GeometryNodeInputNamedAttribute')
    morphed.data_type = 'FLOAT_VECTOR'
    morphed.inputs["Name"].default_value = ATTRIBUTE
    place = nodes.new('GeometryNodeSetPosition')
    given.location, morphed.location, place.location, result.location = (-400, 0), (-400, -150), (-150, 0), (100, 0)
    links.new(given.outputs[0], place.inputs["Geometry"])
    links.new(morphed.outputs["Attribute"], place.inputs["Position"])
    links.new(place.outputs["Geometry"], result.inputs[0])
    return group


def attach(obj):
    """Puts the morph's attribute (the base's positions to start with) and
    modifier on obj, the modifier first in the stack."""
    mesh = obj.data
    if mesh.attributes.get(ATTRIBUTE) is None:
        mesh.attributes.new(ATTRIBUTE, 'FLOAT_VECTOR', 'POINT')
        base = np.empty(len(mesh.vertices) * 3, dtype=np.float32)
        mesh.vertices.foreach_get("co", base)
        mesh.attributes[ATTRIBUTE].data.foreach_set("vector", base)
    mod = obj.modifiers.get(MODIFIER)
    if mod is None or mod.type != 'NODES':
        mod = obj.modifiers.new(MODIFIER, 'NODES')
    mod.node_group = _node_group()
    mod.show_in_editmode = False
    if obj.modifiers[0] != mod:
        with bpy.context.temp_override(object=obj):
            bpy.ops.object.modifier_move_to_index(modifier=mod.name, index=0)


def detach(obj):
    mod = obj.modifiers.get(MODIFIER)
    if mod is not None:
        obj.modifiers.remove(mod)
    attribute = obj.data.attributes.get(ATTRIBUTE)
    if attribute is not None:
        obj.data.attributes.remove(attribute)


def write(obj, positions):
    """Stores positions (float32 (N, 3) in the mesh's vertex order) as the morph
    and tells Blender the mesh changed."""
    attribute = obj.data.attributes.get(ATTRIBUTE)
    if attribute is None or len(attribute.data) != len(positions):
        attach(obj)
        attribute = obj.data.attributes[ATTRIBUTE]
    attribute.data.foreach_set("vector", np.ascontiguousarray(positions, dtype=np.float32).ravel())
    obj.data.update()
