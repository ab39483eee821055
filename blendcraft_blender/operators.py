"""The panel's buttons: Blendcraft on and off, picking and removing targets,
Create Compound Target and capturing the selected vertices."""
import bpy
from bpy.props import EnumProperty

from . import live, meshdata, output, ranges
from .properties import CHANNELS, TARGETS_PER_CHANNEL


def morphed(context):
    obj = context.object
    return obj is not None and obj.type == 'MESH' and obj.blendcraft.enabled


def active_channel(context):
    s = context.object.blendcraft
    return s.channels[s.active_channel] if s.active_channel < len(s.channels) else None


def reset_channel(ch):
    ch.targets.clear()
    ch.name = ""
    for name in ("percent", "progression", "smoothing", "min", "max", "selected_only", "active_target"):
        ch.property_unset(name)


class BLENDCRAFT_OT_add(bpy.types.Operator):
    bl_idname = "blendcraft.add"
    bl_label = "Add Blendcraft"
    bl_description = "Morph this mesh with Blendcraft's channels"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        obj = context.object
        return obj is not None and obj.type == 'MESH' and not obj.blendcraft.enabled

    def execute(self, context):
        obj = context.object
        s = obj.blendcraft
        with live.changing():
            while len(s.channels) < CHANNELS:
                s.channels.add()
            output.attach(obj)
            s.enabled = True
            # Renders from the interface change the mesh at each frame from the
            # render's thread, which Blender allows only with the interface locked.
            context.scene.render.use_lock_interface = True
        return {'FINISHED'}


class BLENDCRAFT_OT_remove(bpy.types.Operator):
    bl_idname = "blendcraft.remove"
    bl_label = "Remove Blendcraft"
    bl_description = "Stop morphing this mesh; the channels' settings and keys go"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return morphed(context)

    def execute(self, context):
        remove_blendcraft(context.object)
        return {'FINISHED'}


def remove_blendcraft(obj):
    """Takes Blendcraft off obj: its settings, their F-curves and the morph's
    place in the stack go."""
    action = obj.animation_data.action if obj.animation_data else None
    if action is not None:
        for curve in [c for c in action.fcurves if c.data_path.startswith("blendcraft.")]:
            action.fcurves.remove(curve)
    with live.changing():
        obj.blendcraft.enabled = False
        obj.blendcraft.channels.clear()
        output.detach(obj)


# Blender keeps no copy of a dynamic enum's strings: the list must outlive the call.
_pickable_items = []


def _pickable(self, context):
    base = context.object
    _pickable_items[:] = [(o.name, o.name, "%d vertices" % len(o.data.vertices))
                          for o in context.scene.objects if o.type == 'MESH' and o != base]
    return _pickable_items


def capture_target_selection(base, target_obj):
    return ranges.format(meshdata.selected_vertices(target_obj, base.blendcraft.selection_group))


class BLENDCRAFT_OT_pick_target(bpy.types.Operator):
    bl_idname = "blendcraft.pick_target"
    bl_label = "Pick Target"
    bl_description = ("Add a mesh of the scene as the active channel's next target; it needs the same "
                      "vertex count as this mesh")
    bl_options = {'REGISTER', 'UNDO'}
    bl_property = "target"

    target: EnumProperty(name="Target", items=_pickable)

    @classmethod
    def poll(cls, context):
        ch = active_channel(context) if morphed(context) else None
        return ch is not None and len(ch.targets) < TARGETS_PER_CHANNEL

    def invoke(self, context, event):
        context.window_manager.invoke_search_popup(self)
        return {'RUNNING_MODAL'}

    def execute(self, context):
        base = context.object
        obj = bpy.data.objects.get(self.target)
        if obj is None:
            self.report({'ERROR'}, "No object named \"%s\"" % self.target)
            return {'CANCELLED'}
        refusal = pick(base, active_channel(context), obj)
        if refusal:
            self.report({'ERROR'}, refusal)
            return {'CANCELLED'}
        return {'FINISHED'}


def pick(base, ch, obj):
    """Appends obj as ch's next target when the module's pick takes it; answers
    the module's refusal otherwise, leaving ch as it was."""
    index = list(base.blendcraft.channels).index(ch)
    if index >= base.blendcraft.channels_in_use:
        return "Channel %d is not in use: raise Number of Channels first" % (index + 1)
    with live.changing():
        slot = ch.targets.add()
        slot.object = obj
        slot.selection = capture_target_selection(base, obj)
        named = not ch.name
        if named:
            ch.name = obj.name
    refusal = live.refusal(base, index)
    if refusal:
        with live.changing():
            ch.targets.remove(len(ch.targets) - 1)
            if named:
                ch.name = ""
    else:
        ch.active_target = len(ch.targets) - 1
    return refusal


class BLENDCRAFT_OT_remove_target(bpy.types.Operator):
    bl_idname = "blendcraft.remove_target"
    bl_label = "Remove Last Target"
    bl_description = "Remove the active channel's last target"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        ch = active_channel(context) if morphed(context) else None
        return ch is not None and len(ch.targets) > 0

    def execute(self, context):
        ch = active_channel(context)
        with live.changing():
            ch.targets.remove(len(ch.targets) - 1)
            ch.active_target = max(0, len(ch.targets) - 1)
        return {'FINISHED'}


class BLENDCRAFT_OT_clear_channel(bpy.types.Operator):
    bl_idname = "blendcraft.clear_channel"
    bl_label = "Remove Entire Channel"
    bl_description = "Remove the active channel's targets and return its values to their defaults"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return morphed(context) and active_channel(context) is not None

    def execute(self, context):
        with live.changing():
            reset_channel(active_channel(context))
        return {'FINISHED'}


class BLENDCRAFT_OT_compound_target(bpy.types.Operator):
    bl_idname = "blendcraft.compound_target"
    bl_label = "Create Compound Target"
    bl_description = ("Make the morph as it is now, all channels together, into a new hidden mesh object "
                      "and add it as the active channel's next target")
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return BLENDCRAFT_OT_pick_target.poll(context) and live.mirror(context.object) is not None

    def execute(self, context):
        base = context.object
        ch = active_channel(context)
        live.update()
        positions = live.mirror(base).node.evaluate()
        mesh = bpy.data.meshes.new("%s Compound" % base.name)
        mesh.from_pydata(positions.tolist(), [], [p.vertices[:] for p in base.data.polygons])
        mesh.update()
        obj = bpy.data.objects.new(mesh.name, mesh)
        obj.matrix_world = base.matrix_world
        context.scene.collection.objects.link(obj)
        obj.hide_set(True)
        obj.hide_render = True
        refusal = pick(base, ch, obj)
        if refusal:
            bpy.data.objects.remove(obj)
            self.report({'ERROR'}, refusal)
            return {'CANCELLED'}
        return {'FINISHED'}


class BLENDCRAFT_OT_capture_selection(bpy.types.Operator):
    bl_idname = "blendcraft.capture_selection"
    bl_label = "Capture Selection"
    bl_description = ("Take the base's selected vertices from the vertex group named here, or, with none, "
                      "from the vertices selected in the mesh")
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return morphed(context)

    def execute(self, context):
        obj = context.object
        if obj.mode == 'EDIT':
            obj.update_from_editmode()
        s = obj.blendcraft
        if s.selection_group and obj.vertex_groups.get(s.selection_group) is None:
            self.report({'ERROR'}, "The mesh has no vertex group \"%s\"" % s.selection_group)
            return {'CANCELLED'}
        s.selection = ranges.format(meshdata.selected_vertices(obj, s.selection_group))
        self.report({'INFO'}, "%d vertices selected" % len(ranges.parse(s.selection)))
        return {'FINISHED'}


classes = (BLENDCRAFT_OT_add, BLENDCRAFT_OT_remove, BLENDCRAFT_OT_pick_target, BLENDCRAFT_OT_remove_target,
           BLENDCRAFT_OT_clear_channel, BLENDCRAFT_OT_compound_target, BLENDCRAFT_OT_capture_selection)
