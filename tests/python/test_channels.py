"""Channel values through the panels: the percent limits and Override Limits,
keys with each controller type, a masked channel, absolute mode, and the
module's own refusals."""
import numpy as np
import pytest

import blendcraft as bc
from conftest import TRIANGLE, grid, key_pairs


# Percent Morph as the row spinner takes it: within Min and Max unless Override
# Limits is on; the evaluation limits the stored value the same way.
@pytest.mark.parametrize(
    "override, low, high, asked, stored, weight",
    [
        (False, 0, 100, 150, 100, 1.0),
        (False, 0, 80, 100, 80, 0.8),
        (False, 20, 100, -50, 20, 0.2),
        (True, 0, 100, 150, 150, 1.5),
        (True, 0, 100, -50, -50, -0.5),
    ],
)
def test_percent_keeps_to_the_limits_unless_overridden(triangle_scene, override, low, high, asked, stored, weight):
    base, mod = triangle_scene
    ch = mod.channels[0]
    ch.min, ch.max = low, high
    mod.override_limits = override
    ch.percent = asked
    assert ch.percent == pytest.approx(stored)
    assert base.evaluate()[0] == pytest.approx([1 + 2 * weight, 0, 0])


def test_turning_override_off_limits_the_evaluation_again(triangle_scene):
    base, mod = triangle_scene
    mod.override_limits = True
    mod.channels[0].percent = 150
    mod.override_limits = False
    assert (mod.channels[0].percent, mod.channels[0].stored()) == (100, 150), "the stored value stays"
    assert base.evaluate()[0] == pytest.approx([3, 0, 0])


@pytest.mark.parametrize(
    "kind, controller", [("bezier", "Bezier Float"), ("tcb", "TCB Float"), ("linear", "Linear Float")]
)
def test_keys_get_the_chosen_controller_type(triangle_scene, kind, controller):
    base, mod = triangle_scene
    ch = mod.channels[0]
    ch.key(10, percent=100, kind=kind)
    ch.key(20, percent=50)
    assert ch.controller() == controller
    assert key_pairs(ch.keys()) == [(0, 0.0), (10, 100.0), (20, 50.0)]
    assert base.evaluate(frame=10)[0] == pytest.approx([3, 0, 0])
    assert base.evaluate(frame=20)[0] == pytest.approx([2, 0, 0])


def test_bezier_keys_take_the_tangent_types(triangle_scene):
    ch = triangle_scene[1].channels[0]
    ch.key(10, percent=100, in_tangent="step", out_tangent="slow")
    keys = ch.keys()
    assert (keys.in_tangents[-1], keys.out_tangents[-1]) == ("step", "slow")


def test_progression_and_smoothing_keys(triangle_scene):
    ch = triangle_scene[1].channels[0]
    ch.key(30, progression=50, smoothing=0.5, kind="linear")
    assert key_pairs(ch.keys("progression")) == [(0, 100.0), (30, 50.0)]
    assert key_pairs(ch.keys("smoothing")) == [(0, 0.0), (30, 0.5)]
    assert ch.controller("percent") is None


def test_a_key_on_a_channel_without_targets_raises_the_module_message(triangle_scene):
    with pytest.raises(bc.Error, match='^"Set Key Error" says: Selected channel does not contain a target$') as e:
        triangle_scene[1].channels[2].key(10, percent=50)
    assert e.value.caption == "Set Key Error"


def test_a_masked_channel_moves_only_the_selected_vertices(host):
    points, faces = grid(4)
    base = host.add_mesh("Base", points, faces)
    lifted = host.add_mesh("Lifted", points + np.array([0, 0, 1], dtype=np.float32), faces)
    chosen = [0, 5, 10]
    # The channel's mask is its target's vertex selection.
    lifted.select_vertices(chosen)
    ch = base.add_modifier().channels[0]
    ch.pick(lifted)
    ch.selected_only = True
    ch.percent = 100
    assert ch.selected_only
    moved = np.flatnonzero(base.evaluate()[:, 2] != 0)
    assert moved.tolist() == chosen


def test_absolute_mode_divides_by_the_weight_sum(triangle_scene):
    base, mod = triangle_scene
    mod.channels[0].percent = 50
    mod.channels[1].percent = 100
    assert base.evaluate()[0] == pytest.approx([2, 2, 0])
    mod.relative = False
    assert not mod.relative
    assert base.evaluate()[0] == pytest.approx([1 + 2 / 3, 4 / 3, 0])
    np.testing.assert_array_equal(base.evaluate()[1:], TRIANGLE[1:])


def test_target_buttons_and_names(triangle_scene, host):
    base, mod = triangle_scene
    ch = mod.channels[0]
    ch.pick(host.node("B"))
    assert [t.name for t in ch.targets] == ["A", "B"]
    ch.progression = 150
    assert ch.progression == 150
    ch.delete_last_target()
    assert [t.name for t in ch.targets] == ["A"]
    ch.name = ""
    assert ch.name is None, "an empty name is no name; the rollup shows None"
    ch.name = "Jaw"
    ch.name = None
    assert ch.name is None
    ch.percent = 100
    ch.reset()
    assert (ch.targets, ch.percent, ch.name) == ([], 0, None)


def test_channels_beyond_those_in_use_are_out_of_reach(triangle_scene):
    mod = triangle_scene[1]
    later = mod.channels[2]
    mod.channels_in_use = 2
    with pytest.raises(IndexError, match="^channel 5 is not in use: channels 0 to 1 are"):
        mod.channels[5]
    # A channel taken while it was in use counts from 0 in its message too.
    for change in (lambda: setattr(later, "percent", 10), lambda: later.set_keys("percent", [1], [5]),
                   lambda: later.key(3, percent=5)):
        with pytest.raises(IndexError, match="^channel 2 is not in use: channels 0 to 1 are"):
            change()
    mod.channels_in_use = 10
    mod.channels[5].percent = 10
    assert mod.channels[5].percent == 10
