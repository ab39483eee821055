"""Blendcraft's morph channels on Blender meshes: channels of up to 25 targets
along a smoothed Progression, relative or absolute blending, limits, selected
vertices, alignment on a vertex and compound targets, evaluated live by the
Blendcraft module through the blendcraft Python package."""
bl_info = {
    "name": "Blendcraft",
    "author": "Blendcraft",
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "Properties > Object Data > Blendcraft",
    "description": "Multi-channel progressive morphs evaluated by the Blendcraft module",
    "category": "Animation",
}

import bpy

from . import handlers, handoff, operators, panel, preferences, properties

_classes = preferences.classes + operators.classes + handoff.classes + panel.classes


def register():
    properties.register()
    for cls in _classes:
        bpy.utils.register_class(cls)
    handlers.register()


def unregister():
    handlers.unregister()
    for cls in reversed(_classes):
        bpy.utils.unregister_class(cls)
    properties.unregister()
