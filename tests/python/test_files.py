"""Scene files and animation data files through the package: a save and open
round trip, and animation data saved from one modifier and loaded into another."""
import numpy as np
import pytest

import blendcraft as bc
from conftest import TRIANGLE_FACES, moved


def test_a_saved_scene_opens_to_the_same_state(triangle_scene, host, tmp_path):
    base, mod = triangle_scene
    mod.channels[0].key(10, percent=100, kind="tcb")
    mod.channels[1].name = "Up"
    mod.channels[1].percent = 40
    mod.relative = False
    host.fps = 25
    host.animation_range = (0, 50)
    before = [base.evaluate(frame=f) for f in (0, 5, 10)]
    host.save_scene(tmp_path / "s.bcs")

    host.new_scene()
    assert host.nodes == []
    host.fps = 30
    host.open_scene(tmp_path / "s.bcs")
    assert [n.name for n in host.nodes] == ["Base", "A", "B"]
    assert (host.fps, host.animation_range) == (25, (0, 50))
    base = host.node("Base")
    mod = base.modifiers[0]
    assert (mod.relative, mod.channels[1].name, mod.channels[0].controller()) == (False, "Up", "TCB Float")
    assert [t.name for t in mod.channels[0].targets] == ["A"]
    for f, positions in zip((0, 5, 10), before):
        np.testing.assert_array_equal(base.evaluate(frame=f), positions)


def test_a_damaged_scene_file_leaves_the_open_scene(triangle_scene, host, tmp_path):
    host.save_scene(tmp_path / "s.bcs")
    whole = (tmp_path / "s.bcs").read_bytes()
    (tmp_path / "cut.bcs").write_bytes(whole[: len(whole) // 2])
    with pytest.raises(bc.Error, match="^cannot open .*cut.bcs: "):
        host.open_scene(tmp_path / "cut.bcs")
    assert triangle_scene[0].name == "Base", "the open scene and its objects stay"


def test_animation_data_goes_from_one_modifier_to_another(triangle_scene, host, tmp_path):
    base, mod = triangle_scene
    mod.channels[0].key(10, percent=100, kind="linear")
    mod.channels[0].key(20, percent=30)
    saved = mod.save_animation(tmp_path / "anim.bc", channels=[0])

    other = host.add_mesh("Other", moved([1, 0, 0]), TRIANGLE_FACES)
    receiver = other.add_modifier()
    receiver.channels_in_use = 4
    receiver.channels[3].pick(host.node("A"))
    receiver.load_animation(saved, links={3: 0}, import_names=True)
    ch = receiver.channels[3]
    assert ch.keys() == mod.channels[0].keys()
    assert ch.name == mod.channels[0].name
    for f in (0, 10, 15, 20):
        np.testing.assert_array_equal(other.evaluate(frame=f), base.evaluate(frame=f))

    host.undo()
    assert len(ch.keys()) == 0, "the load is one undo step"


def test_loading_links_incoming_channels_by_name(triangle_scene, host, tmp_path):
    base, mod = triangle_scene
    mod.channels[1].name = "Up"
    mod.channels[1].key(10, percent=80)
    saved = mod.save_animation(tmp_path / "anim.bc")
    mod.load_animation(saved, links={0: "Up"})
    assert mod.channels[0].keys().values.tolist() == [0.0, 80.0]


@pytest.mark.parametrize(
    "text, message",
    [
        ("not animation data\n", '"Blendcraft" says: File Does not appear to be either Blendcraft or Corvanta'),
        ("Blendcraft Data\n1.1\n", '"Blendcraft" says: File Does not appear to be either Blendcraft or Corvanta'),
    ],
)
def test_a_file_the_module_refuses_raises_its_message(triangle_scene, tmp_path, text, message):
    (tmp_path / "bad.bc").write_text(text)
    with pytest.raises(bc.Error) as e:
        triangle_scene[1].load_animation(tmp_path / "bad.bc")
    assert (str(e.value), e.value.caption) == (message, "Blendcraft")


@pytest.mark.parametrize("key_type, controller", [("linear", "Linear Float"), ("tcb", "TCB Float"),
                                                  ("bezier", "Bezier Float")])
def test_a_channel_file_keys_percent_with_the_key_type_asked(triangle_scene, tmp_path, key_type, controller):
    records = "".join("  parameter_vertex( %d, 0, 0, %s )\n" % r for r in ((0, "0"), (5, "0.5"), (9, "1")))
    (tmp_path / "c.rec").write_text("DEFINITION\nskipped\nskipped\n" + records)
    ch = triangle_scene[1].channels[0]
    triangle_scene[1].load_animation(tmp_path / "c.rec", links={0: 0}, key_type=key_type)
    assert ch.controller() == controller
    assert ch.keys().values.tolist() == [0.0, 50.0, 100.0]


def test_an_unknown_key_type_is_refused_before_the_file_is_read(triangle_scene, tmp_path):
    with pytest.raises(ValueError, match='key type "step"'):
        triangle_scene[1].load_animation(tmp_path / "none.rec", links={0: 0}, key_type="step")
