"""Blender's moments for the live morph: a new frame (in the viewport, in
playback and in every frame of a render), a change in the depsgraph (a value
edited in the Graph Editor, a driver, a target edited), undo and redo, and a
file opened, which rebuilds the host's copy from the settings in the file."""
import bpy
from bpy.app.handlers import persistent

from . import live


@persistent
def frame_changed(scene, depsgraph=None):
    live.update(depsgraph)


@persistent
def depsgraph_updated(scene, depsgraph):
    force = False
    for change in depsgraph.updates:
        if change.is_updated_geometry and isinstance(change.id, (bpy.types.Object, bpy.types.Mesh)):
            obj = change.id.original
            if isinstance(obj, bpy.types.Mesh):
                obj = next((o for o in bpy.data.objects if o.data == obj), None)
            if obj is not None and obj.type == 'MESH' and obj.mode != 'EDIT' and live.geometry_changed(obj):
                force = True
    live.update(None, force=force)


@persistent
def file_loaded(*_):
    live.update(force=True)


@persistent
def history_moved(*_):
    live.update(force=True)


_handlers = (
    (bpy.app.handlers.frame_change_post, frame_changed),
    (bpy.app.handlers.depsgraph_update_post, depsgraph_updated),
    (bpy.app.handlers.load_post, file_loaded),
    (bpy.app.handlers.undo_post, history_moved),
    (bpy.app.handlers.redo_post, history_moved),
)


def register():
    for hooks, handler in _handlers:
        if handler not in hooks:
            hooks.append(handler)


def unregister():
    for hooks, handler in _handlers:
        if handler in hooks:
            hooks.remove(handler)
    live.close()
