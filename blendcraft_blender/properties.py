"""The add-on's settings on a mesh object: every value the panel shows is a
Blender property, so Blender keys, drives, undoes and saves it."""
import bpy
from bpy.props import (BoolProperty, CollectionProperty, FloatProperty, IntProperty, PointerProperty,
                       StringProperty)

# The module's own ranges: 100 channels of up to 25 targets, Percent from
# -999.9 to 9999.9 when the limits are overridden.
CHANNELS = 100
TARGETS_PER_CHANNEL = 25


def _changed(self, context):
    # Imported here: the live update imports this module's classes.
    from . import live
    live.request_update()


def _is_mesh(self, obj):
    return obj.type == 'MESH'


class BlendcraftTarget(bpy.types.PropertyGroup):
    object: PointerProperty(name="Target", type=bpy.types.Object, poll=_is_mesh, update=_changed,
                            description="The mesh object whose shape this target slot holds")
    selection: StringProperty(name="Selected Vertices", update=_changed,
                              description="The target's vertices that count as selected, as ranges "
                                          "(\"0-29,61\"), captured when it was picked")


class BlendcraftChannel(bpy.types.PropertyGroup):
    name: StringProperty(name="Name", default="", update=_changed,
                         description="The channel's name; the first target picked gives it one")
    percent: FloatProperty(name="Percent", default=0.0, min=-999.9, max=9999.9, soft_min=0.0, soft_max=100.0,
                           precision=1, update=_changed,
                           description="How far the channel morphs the mesh towards its shape: 0 keeps "
                                       "the base, 100 reaches the shape; held within Min and Max unless "
                                       "Override Limits is on")
    progression: FloatProperty(name="Progression", default=100.0, min=0.0, max=100.0 * TARGETS_PER_CHANNEL,
                               precision=1, update=_changed,
                               description="Where along the targets the shape lies: 100 is the first "
                                           "target, 200 the second, up to 100 times the number of targets")
    smoothing: FloatProperty(name="Smoothing", default=0.0, min=0.0, max=1.0, precision=3, update=_changed,
                             description="Rounds the path through the in-between targets: 0 goes straight "
                                         "from target to target")
    min: FloatProperty(name="Min", default=0.0, min=-999.9, max=9999.9, precision=1, update=_changed,
                       description="The lowest Percent the channel takes")
    max: FloatProperty(name="Max", default=100.0, min=-999.9, max=9999.9, precision=1, update=_changed,
                       description="The highest Percent the channel takes")
    selected_only: BoolProperty(name="Use Selected Vertices", default=False, update=_changed,
                                description="Morph only the selected vertices: a single target at "
                                            "Progression 100 takes the target's selection, any other "
                                            "shape the base's")
    targets: CollectionProperty(type=BlendcraftTarget)
    active_target: IntProperty(name="Active Target", default=0, min=0)


class BlendcraftSettings(bpy.types.PropertyGroup):
    enabled: BoolProperty(name="Blendcraft", default=False, update=_changed,
                          description="Whether Blendcraft morphs this mesh")
    channels: CollectionProperty(type=BlendcraftChannel)
    active_channel: IntProperty(name="Active Channel", default=0, min=0, max=CHANNELS - 1)
    channels_in_use: IntProperty(name="Number of Channels", default=3, min=0, max=CHANNELS, update=_changed,
                                 description="The channels Blendcraft blends; the list shows only these")
    relative: BoolProperty(name="Relative", default=True, update=_changed,
                           description="Relative: each channel adds its own displacement. Off (absolute): "
                                       "the channels share each vertex by their Percents")
    override_limits: BoolProperty(name="Override Limits", default=False, update=_changed,
                                  description="Let Percent leave each channel's Min and Max")
    use_vertex: BoolProperty(name="Use Vertex", default=False, update=_changed,
                             description="Align every channel's shape on the highest-numbered selected "
                                         "vertex of the base")
    selection_group: StringProperty(name="Vertex Group", default="",
                                    description="The vertex group Capture Selection reads; empty reads "
                                                "the mesh's own selection")
    selection: StringProperty(name="Selected Vertices", default="", update=_changed,
                              description="The base's vertices that count as selected, as ranges "
                                          "(\"0-29,61\"), captured from a vertex group or the selection")


classes = (BlendcraftTarget, BlendcraftChannel, BlendcraftSettings)


def register():
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.Object.blendcraft = PointerProperty(type=BlendcraftSettings)


def unregister():
    del bpy.types.Object.blendcraft
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)
