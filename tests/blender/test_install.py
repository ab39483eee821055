"""The add-on's .zip installs through Blender's own Install button into a
user's add-on folder, and the installed copy enables and morphs."""
import os
import subprocess

from conftest import BUILD

SOURCE = os.environ["BLENDCRAFT_SOURCE_DIR"]

CHECK = """
import sys, addon_utils, bpy
sys.path.insert(0, %(package)r)
bpy.ops.preferences.addon_install(filepath=%(zip)r)
module = addon_utils.enable("blendcraft_blender", default_set=True, handle_error=None)
assert module.__file__.startswith(%(user)r), module.__file__
bpy.ops.mesh.primitive_monkey_add()
head = bpy.context.object
up = head.copy(); up.data = head.data.copy(); up.name = "Up"; bpy.context.scene.collection.objects.link(up)
for v in up.data.vertices: v.co.z += 1
bpy.context.view_layer.objects.active = head
bpy.ops.blendcraft.add()
bpy.ops.blendcraft.pick_target(target="Up")
head.blendcraft.channels[0].percent = 100
mesh = head.evaluated_get(bpy.context.evaluated_depsgraph_get()).to_mesh()
assert abs(mesh.vertices[0].co.z - head.data.vertices[0].co.z - 1) < 1e-6
print("INSTALLED-ADDON-MORPHS")
"""


def test_the_zip_installs_with_blenders_install_button(tmp_path):
    zip_path = str(tmp_path / "blendcraft_blender.zip")
    subprocess.run([os.path.join(SOURCE, "scripts", "addon-zip"), zip_path], check=True, stdout=subprocess.DEVNULL)
    user = str(tmp_path / "scripts")
    script = tmp_path / "check.py"
    script.write_text(CHECK % {"package": os.path.join(BUILD, "python"), "zip": zip_path, "user": user})
    done = subprocess.run([os.environ.get("BLENDCRAFT_BLENDER", "blender"), "-b", "--factory-startup",
                           "--python-exit-code", "1", "--python", str(script)], capture_output=True, text=True,
                          env=dict(os.environ, BLENDER_USER_SCRIPTS=user), timeout=300)
    assert "INSTALLED-ADDON-MORPHS" in done.stdout, done.stdout[-2000:] + done.stderr[-2000:]
