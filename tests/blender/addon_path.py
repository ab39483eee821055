"""Puts the build tree's blendcraft package and add-on on Blender's path and
enables the add-on, as every Blender the tests start does first."""
import os
import sys

import addon_utils

BUILD = os.environ["BLENDCRAFT_BUILD_DIR"]
for folder in (os.path.join(BUILD, "python"), os.path.join(BUILD, "blender", "addons")):
    if folder not in sys.path:
        sys.path.insert(0, folder)


def enable():
    module = addon_utils.enable("blendcraft_blender", default_set=True, handle_error=None)
    if module is None:
        raise RuntimeError("the blendcraft_blender add-on did not enable")
    return module


enable()
