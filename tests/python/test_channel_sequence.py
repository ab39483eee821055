"""A modifier's channels as a Python sequence of the channels in use and a
mapping by name, counted from 0, read without touching the host."""
import pytest

import blendcraft as bc
from conftest import TRIANGLE, TRIANGLE_FACES, moved


@pytest.mark.parametrize("in_use", [0, 1, 3, 12, 100])
def test_the_sequence_is_the_channels_in_use(triangle_scene, in_use):
    mod = triangle_scene[1]
    mod.channels_in_use = in_use
    channels = mod.channels
    assert len(channels) == in_use
    assert [c.index for c in channels] == list(range(in_use))
    assert [c.index for c in channels[1:3]] == list(range(in_use))[1:3]
    if in_use:
        assert channels[-1].index == in_use - 1
        assert channels[0] in channels
    with pytest.raises(IndexError, match=f"^channel {in_use} is not in use"):
        channels[in_use]
    with pytest.raises(IndexError):
        channels[-in_use - 1]


def test_channels_are_found_by_name(triangle_scene, host):
    mod = triangle_scene[1]
    channels = mod.channels
    # Picking names a channel after its first target.
    assert channels.names() == ["A", "B", None]
    assert channels["B"] == channels[1] and channels.get("A") == channels[0]
    channels[1].name = "JawOpen"
    assert channels["JawOpen"].index == 1
    assert ("JawOpen" in channels, "B" in channels, 5 in channels) == (True, False, False)
    assert channels.get("B") is None and channels.get("B", "none") == "none"
    with pytest.raises(KeyError, match="JawClose"):
        channels["JawClose"]
    mod.channels_in_use = 1
    assert "JawOpen" not in channels, "a channel out of use is not found by name"


def test_a_channel_without_a_name_answers_none(triangle_scene):
    ch = triangle_scene[1].channels[2]
    assert ch.name is None
    assert repr(ch) == '<blendcraft.Channel 2 (no name) of "Base">'


def test_reading_changes_nothing_at_the_host(host):
    base = host.add_mesh("Base", TRIANGLE, TRIANGLE_FACES)
    a = host.add_mesh("A", moved([3, 0, 0]), TRIANGLE_FACES)
    mod = base.add_modifier()
    mod.channels[0].pick(a)
    mod.channels[0].key(10, percent=40)
    # Another node selected: the modifier's panels are closed.
    host.run_job([{"do": "select", "node": "A"}])
    before = host.dump_state()
    for ch in mod.channels:
        (ch.name, ch.percent, ch.progression, ch.smoothing, ch.min, ch.max, ch.selected_only, ch.targets,
         ch.stored(), ch.keys(), ch.controller(), repr(ch))
    (mod.channels.names(), "A" in mod.channels, mod.channels_in_use, mod.relative, base.evaluate(), base.faces())
    assert host.dump_state() == before


def test_a_channel_of_a_replaced_scene_raises(triangle_scene, host):
    ch = triangle_scene[1].channels[0]
    host.new_scene()
    with pytest.raises(bc.Error, match='node "Base" is no longer in the scene'):
        ch.name
