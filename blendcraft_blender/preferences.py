"""The add-on's preferences: where the blendcraft Python package is when
Blender's Python does not find it by itself (Debian's package installs it where
Debian's Blender looks)."""
import sys

import bpy
from bpy.props import StringProperty

PACKAGE_MISSING = ("The blendcraft Python package is not found: install Blendcraft's Debian package, or set the "
                   "folder holding it (build/python of a build) in the add-on's preferences")


class BlendcraftPreferences(bpy.types.AddonPreferences):
    bl_idname = __package__

    package_folder: StringProperty(name="Package Folder", subtype='DIR_PATH', default="",
                                   description="The folder holding the blendcraft package, when Blender's "
                                               "Python does not find it")

    def draw(self, context):
        self.layout.prop(self, "package_folder")


def import_package():
    """The blendcraft package, from Blender's path or the preferences' folder."""
    try:
        import blendcraft
        return blendcraft
    except ImportError:
        pass
    addon = bpy.context.preferences.addons.get(__package__)
    folder = bpy.path.abspath(addon.preferences.package_folder) if addon else ""
    if folder and folder not in sys.path:
        sys.path.insert(0, folder)
    try:
        import blendcraft
        return blendcraft
    except ImportError:
        raise RuntimeError(PACKAGE_MISSING) from None


classes = (BlendcraftPreferences,)
