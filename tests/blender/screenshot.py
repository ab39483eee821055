"""Run in Blender's GUI (under Xvfb): sets up a monkey with Blendcraft's channels,
turns the large view into a Properties editor on the mesh's data, and once the
window has drawn saves a screenshot of it as blender-panel.png in the test output.
It then checks that the panel drew: the editor's background colour does not fill
the picture, and the Blendcraft panel's rows of text and fields show. Blender
exits with 1 when the check fails."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import addon_path  # noqa: E402,F401  (enables the add-on)
import bpy  # noqa: E402
import numpy as np  # noqa: E402

from conftest import add_blendcraft, empty_scene, key, monkey, pick, shaped  # noqa: E402

OUT = os.environ.get("BLENDCRAFT_TEST_OUT", ".")
PATH = os.path.join(OUT, "blender-panel.png")


def setup():
    empty_scene()
    head = monkey(cuts=1)
    folds = [shaped(head, "Fold %d" % a, lambda p, a=a: p * np.float32([1, 1, 1 + a / 90])) for a in (30, 60, 90)]
    brow = shaped(head, "Brow", lambda p: p + np.float32([0, 0, 0.2]))
    smile = shaped(head, "Smile", lambda p: p * np.float32([1.2, 1, 1]))
    s = add_blendcraft(head, channels=4)
    pick(head, 0, *folds)
    pick(head, 1, brow)
    pick(head, 2, smile)
    s.channels[0].progression = 150
    s.channels[0].smoothing = 0.15
    key(head, 0, "percent", [(0, 0), (40, 100)])
    s.channels[1].percent = 60
    s.channels[1].selected_only = True
    s.channels[2].percent = 35
    s.active_channel = 0
    bpy.context.scene.frame_set(30)
    window = bpy.context.window_manager.windows[0]
    view = max(window.screen.areas, key=lambda a: a.width * a.height)
    view.type = 'PROPERTIES'
    return window, view


def show_data():
    # The editor offers its tabs once it has drawn.
    state[1].spaces[0].context = 'DATA'
    bpy.app.timers.register(shoot, first_interval=1.5)


def shoot():
    window, view = state
    with bpy.context.temp_override(window=window, area=view):
        bpy.ops.screen.screenshot_area(filepath=PATH)
    image = bpy.data.images.load(PATH)
    w, h = image.size
    pixels = np.array(image.pixels[:]).reshape(h, w, 4)[:, :, :3]
    colours, counts = np.unique((pixels * 255).astype(np.uint8).reshape(-1, 3), axis=0, return_counts=True)
    ok = counts.max() < 0.9 * counts.sum() and len(colours) > 50
    print("screenshot %s: %dx%d, %d colours, the commonest on %.0f%%" % (PATH, w, h, len(colours),
                                                                       100.0 * counts.max() / counts.sum()))
    if not ok:
        print("the panel did not draw", file=sys.stderr)
        os._exit(1)
    bpy.ops.wm.quit_blender()


bpy.context.preferences.view.show_splash = False
os.makedirs(OUT, exist_ok=True)
if os.path.exists(PATH):
    os.remove(PATH)
state = setup()
bpy.app.timers.register(show_data, first_interval=1.0)
