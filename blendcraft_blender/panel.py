"""The Blendcraft panel of a mesh's Object Data properties, beside Shape Keys:
the channels in a list with their Percent, and the active channel's targets and
settings below."""
import bpy

from . import live


class BLENDCRAFT_UL_channels(bpy.types.UIList):
    """The channels in use, each with its number, name and Percent."""

    def draw_item(self, context, layout, data, item, icon, active_data, active_propname, index):
        row = layout.row(align=True)
        row.label(text="%d" % (index + 1))
        row.prop(item, "name", text="", emboss=False)
        row.prop(item, "percent", text="")

    def filter_items(self, context, data, propname):
        count = data.channels_in_use
        flags = [self.bitflag_filter_item if i < count else 0 for i in range(len(data.channels))]
        return flags, []


class BLENDCRAFT_UL_targets(bpy.types.UIList):
    def draw_item(self, context, layout, data, item, icon, active_data, active_propname, index):
        name = item.object.name if item.object else "(missing object)"
        layout.label(text="%d  %s" % (index + 1, name), icon='OBJECT_DATA')


class BLENDCRAFT_PT_panel(bpy.types.Panel):
    bl_label = "Blendcraft"
    bl_space_type = 'PROPERTIES'
    bl_region_type = 'WINDOW'
    bl_context = "data"

    @classmethod
    def poll(cls, context):
        return context.object is not None and context.object.type == 'MESH'

    def draw(self, context):
        layout = self.layout
        obj = context.object
        s = obj.blendcraft
        if not s.enabled:
            layout.operator("blendcraft.add", icon='ADD')
            return
        trouble = live.status(obj)
        if trouble:
            layout.label(text=trouble, icon='ERROR')
        row = layout.row()
        row.prop(s, "channels_in_use")
        row.operator("blendcraft.remove", text="", icon='X')
        row = layout.row(align=True)
        row.prop(s, "relative", toggle=True)
        row.prop(s, "override_limits", toggle=True)
        row.prop(s, "use_vertex", toggle=True)
        layout.template_list("BLENDCRAFT_UL_channels", "", s, "channels", s, "active_channel", rows=6)
        if s.active_channel >= min(len(s.channels), s.channels_in_use):
            return
        ch = s.channels[s.active_channel]
        box = layout.box()
        box.label(text="Channel %d" % (s.active_channel + 1))
        row = box.row()
        row.template_list("BLENDCRAFT_UL_targets", "", ch, "targets", ch, "active_target", rows=3)
        col = row.column(align=True)
        col.operator("blendcraft.pick_target", text="", icon='ADD')
        col.operator("blendcraft.remove_target", text="", icon='REMOVE')
        col.operator("blendcraft.clear_channel", text="", icon='X')
        box.operator("blendcraft.compound_target", icon='DUPLICATE')
        col = box.column(align=True)
        col.prop(ch, "progression")
        col.prop(ch, "smoothing")
        row = box.row(align=True)
        row.prop(ch, "min")
        row.prop(ch, "max")
        box.prop(ch, "selected_only")
        sel = layout.box()
        sel.label(text="Selected Vertices")
        row = sel.row(align=True)
        row.prop_search(s, "selection_group", obj, "vertex_groups", text="")
        row.operator("blendcraft.capture_selection")
        sel.prop(s, "selection", text="")
        files = layout.row(align=True)
        files.operator("blendcraft.export_scene", text="Export .bcs", icon='EXPORT')
        files.operator("blendcraft.save_animation", text="Save .bc", icon='FILE_TICK')
        files.operator("blendcraft.load_animation", text="Load .bc/.rec", icon='FILE_FOLDER')
        layout.operator("blendcraft.bake", icon='SHAPEKEY_DATA')


classes = (BLENDCRAFT_UL_channels, BLENDCRAFT_UL_targets, BLENDCRAFT_PT_panel)
