"""What leaves Blender and comes back: the setup as a Blendcraft scene file,
the channels' animation data (.bc) saved and loaded, a channel file (.rec)
imported, and the morph baked into plain shape keys. Each works on the host's
copy of the morphed objects with Blender's values keyed at every frame of the
range: Blender's F-curves and the module's controllers interpolate differently,
so a key a frame keeps every frame's value exact."""
import os
import tempfile

import bpy
import numpy as np
from bpy.props import BoolProperty, EnumProperty, IntProperty, StringProperty
from bpy_extras.io_utils import ExportHelper, ImportHelper

from . import bake, live, operators
from .live import VALUES, channels_in_use


def frame_range(scene, first=None, last=None):
    return (scene.frame_start if first is None else first, scene.frame_end if last is None else last)


def set_time(h, scene, frames):
    """The host's frame rate (Blender's, when whole) and animation range, the
    rate first since changing it rescales the range."""
    if scene.render.fps_base == 1.0:
        h.fps = scene.render.fps
    h.animation_range = frames


def keyed_copy(context, frames):
    """Makes the host's copy anew with every channel value that changes over
    frames (first, last) keyed linearly at each frame; the others are set."""
    scene = context.scene
    first, last = frames
    if last < first:
        raise ValueError("the frame range %d-%d is empty" % (first, last))
    objects = live.morphed_objects(scene)
    h = live.host()
    current = scene.frame_current
    samples = {obj.name: [] for obj in objects}
    with live.suspended():
        for frame in range(first, last + 1):
            scene.frame_set(frame)
            depsgraph = context.evaluated_depsgraph_get()
            for obj in objects:
                s = obj.evaluated_get(depsgraph).blendcraft
                samples[obj.name].append([[getattr(ch, v) for v in VALUES] for ch in channels_in_use(s)])
        scene.frame_set(current)
        live.rebuild(objects)
        set_time(h, scene, (first, last))
        for obj in objects:
            m = live.mirror(obj)
            if m is None:
                raise RuntimeError(live.status(obj))
            m.send(obj.blendcraft)
            series = samples[obj.name]
            frame_list = list(range(first, last + 1))
            for index in range(len(series[0])):
                channel = m.modifier.channels[index]
                for k, v in enumerate(VALUES):
                    values = [f[index][k] for f in series]
                    if len(set(values)) > 1:
                        channel.set_keys(v, frame_list, values, kind="linear")
    return objects


def _finish(operator, work):
    """Runs work, reports its failure as the operator's error, and brings the
    live copy back to the values of the frame."""
    try:
        message = work()
    except Exception as e:
        operator.report({'ERROR'}, str(e))
        return {'CANCELLED'}
    finally:
        live.update(force=True)
    if message:
        operator.report({'INFO'}, message)
    return {'FINISHED'}


class _Range:
    frame_start: IntProperty(name="First Frame", default=-1, description="The range's first frame (-1: the scene's)")
    frame_end: IntProperty(name="Last Frame", default=-1, description="The range's last frame (-1: the scene's)")

    def frames(self, scene):
        return frame_range(scene, None if self.frame_start < 0 else self.frame_start,
                           None if self.frame_end < 0 else self.frame_end)


class BLENDCRAFT_OT_export_scene(bpy.types.Operator, ExportHelper, _Range):
    bl_idname = "blendcraft.export_scene"
    bl_label = "Export Blendcraft Scene"
    bl_description = "Write the morphed meshes, their targets and keyed channels as a Blendcraft scene (.bcs)"
    filename_ext = ".bcs"
    filter_glob: StringProperty(default="*.bcs", options={'HIDDEN'})

    def execute(self, context):
        def work():
            keyed_copy(context, self.frames(context.scene))
            live.host().save_scene(self.filepath)
            return "Wrote " + self.filepath
        return _finish(self, work)


class BLENDCRAFT_OT_save_animation(bpy.types.Operator, ExportHelper, _Range):
    bl_idname = "blendcraft.save_animation"
    bl_label = "Save Animation Data"
    bl_description = "Write the keyed channels of this mesh as Blendcraft animation data (.bc)"
    filename_ext = ".bc"
    filter_glob: StringProperty(default="*.bc", options={'HIDDEN'})
    scope: EnumProperty(name="Channels", items=(
        ('ALL', "All", "Every channel with keys"),
        ('ACTIVE', "Active Channel", "The active channel only")), default='ALL')

    def execute(self, context):
        obj = context.object

        def work():
            keyed_copy(context, self.frames(context.scene))
            channels = [obj.blendcraft.active_channel] if self.scope == 'ACTIVE' else None
            live.mirror(obj).modifier.save_animation(self.filepath, channels)
            return "Wrote " + self.filepath
        return _finish(self, work)


KEY_TYPES = (('BEZIER', "Bezier", ""), ('TCB', "TCB", ""), ('LINEAR', "Linear", ""))


def parse_links(text, active):
    """The links option: "RECEIVING:INCOMING, ..." with channel numbers from 1
    and the file's channels by number from 1 or by name; empty links the active
    channel to the file's first."""
    if not text.strip():
        return {active: 0}
    links = {}
    for part in filter(None, (p.strip() for p in text.split(","))):
        receiving, colon, incoming = part.partition(":")
        if not colon:
            raise ValueError("link \"%s\" is not RECEIVING:INCOMING" % part)
        try:
            current = int(receiving) - 1
        except ValueError:
            raise ValueError("link \"%s\": %s is not a channel number" % (part, receiving)) from None
        incoming = incoming.strip()
        links[current] = int(incoming) - 1 if incoming.isdigit() else incoming
    return links


def take_keys(obj, channels):
    """Replaces the F-curves of obj's channels with the host's values at each
    frame of the keyed span of each value, linear between frames."""
    m = live.mirror(obj)
    action = obj.animation_data.action if obj.animation_data and obj.animation_data.action else None
    spans = {}
    for index in channels:
        channel = m.modifier.channels[index]
        for v in VALUES:
            keys = channel.keys(v)
            if len(keys):
                first, last = int(np.floor(keys.frames[0])), int(np.ceil(keys.frames[-1]))
                spans[(index, v)] = (first, [channel.stored(v, frame=f) for f in range(first, last + 1)])
    if spans and action is None:
        obj.animation_data_create()
        action = obj.animation_data.action = bpy.data.actions.new(obj.name + " Blendcraft")
    for (index, v), (first, series) in spans.items():
        path = "blendcraft.channels[%d].%s" % (index, v)
        old = action.fcurves.find(path)
        if old is not None:
            action.fcurves.remove(old)
        curve = action.fcurves.new(path, action_group="Channel %d" % (index + 1))
        curve.keyframe_points.add(len(series))
        points = []
        for offset, value in enumerate(series):
            points += [first + offset, value]
        curve.keyframe_points.foreach_set("co", points)
        curve.keyframe_points.foreach_set("interpolation", [1] * len(series))
        curve.update()


class BLENDCRAFT_OT_load_animation(bpy.types.Operator, ImportHelper):
    bl_idname = "blendcraft.load_animation"
    bl_label = "Load Animation Data"
    bl_description = ("Load channels' animation from Blendcraft animation data (.bc) or a channel file "
                      "(.rec) into this mesh's channels, as keys on their values")
    filter_glob: StringProperty(default="*.bc;*.rec", options={'HIDDEN'})
    links: StringProperty(name="Links", default="",
                          description="Which channel takes which of the file's: RECEIVING:INCOMING pairs "
                                      "(\"1:1, 2:Smile\"), channels by number, the file's also by name; "
                                      "empty: the active channel takes the file's first")
    import_names: BoolProperty(name="Import Names", default=False,
                               description="The receiving channels take the names of the file's channels")
    import_entire: BoolProperty(name="Import Entire", default=False,
                                description="Take the file's whole animation, its keys outside the scene's "
                                            "range too")
    key_type: EnumProperty(name="Key Type", items=KEY_TYPES, default='BEZIER',
                           description="The controller a channel file's Percent keys get")

    def execute(self, context):
        obj = context.object
        scene = context.scene

        def work():
            if not os.path.isfile(self.filepath):
                raise FileNotFoundError("No file " + self.filepath)
            links = parse_links(self.links, obj.blendcraft.active_channel)
            with live.suspended():
                live.rebuild()
                h = live.host()
                set_time(h, scene, frame_range(scene))
                m = live.mirror(obj)
                if m is None:
                    raise RuntimeError(live.status(obj))
                m.send(obj.blendcraft)
                options = {"import_names": self.import_names, "import_entire": self.import_entire}
                if self.filepath.lower().endswith(".rec"):
                    options["key_type"] = self.key_type.lower()
                m.modifier.load_animation(self.filepath, links, **options)
                take_keys(obj, sorted(links))
                if self.import_names:
                    for index in links:
                        obj.blendcraft.channels[index].name = m.modifier.channels[index].name or ""
            return "Loaded " + self.filepath
        return _finish(self, work)


class BLENDCRAFT_OT_bake(bpy.types.Operator, _Range):
    bl_idname = "blendcraft.bake"
    bl_label = "Bake to Shape Keys"
    bl_description = ("Turn the morph over the frame range into plain shape keys and their F-curves and "
                      "take Blendcraft off this mesh, so the file needs no add-on")
    bl_options = {'REGISTER', 'UNDO'}
    mode: EnumProperty(name="Keys", items=(
        ('EXACT', "Channels Where Exact", "A shape key per target, with weights, where that sum is the "
                                          "morph; else a shape key per frame"),
        ('FRAMES', "One Key per Frame", "A shape key per frame, each on for its frame only")), default='EXACT')

    @classmethod
    def poll(cls, context):
        obj = context.object
        return obj is not None and obj.type == 'MESH' and obj.blendcraft.enabled

    def invoke(self, context, event):
        return context.window_manager.invoke_props_dialog(self)

    def execute(self, context):
        obj = context.object

        def work():
            frames = self.frames(context.scene)
            keyed_copy(context, frames)
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "bake.glb")
                mode = "baked" if self.mode == 'FRAMES' else None
                live.mirror(obj).node.export_gltf(path, frames=frames, mode=mode)
                made = bake.shape_keys(obj, path, context.scene.render.fps / context.scene.render.fps_base)
            operators.remove_blendcraft(obj)
            return "Baked %d shape keys" % made
        return _finish(self, work)


classes = (BLENDCRAFT_OT_export_scene, BLENDCRAFT_OT_save_animation, BLENDCRAFT_OT_load_animation,
           BLENDCRAFT_OT_bake)
