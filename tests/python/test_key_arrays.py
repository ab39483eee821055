"""Keys as data: a value's key table read as numpy arrays, many keys put and
removed at once as one undo step, and the kind a value is keyed with."""
import numpy as np
import pytest

from conftest import key_pairs

FRAMES = np.array([0, 10, 25, 40])
VALUES = np.array([0, 100, 30, 60], dtype=np.float32)


@pytest.mark.parametrize("kind, controller", [("bezier", "Bezier Float"), ("tcb", "TCB Float"),
                                              ("linear", "Linear Float")])
def test_set_keys_round_trips_through_keys(triangle_scene, kind, controller):
    base, mod = triangle_scene
    ch = mod.channels[0]
    ch.set_keys("percent", FRAMES[::-1], VALUES[::-1], kind=kind)
    keys = ch.keys("percent")
    assert (keys.value, keys.kind, ch.controller()) == ("percent", kind, controller)
    assert keys.frames.dtype == np.float64 and keys.values.dtype == np.float32
    np.testing.assert_array_equal(keys.frames, FRAMES)
    np.testing.assert_array_equal(keys.values, VALUES)
    assert len(keys.in_tangents) == (4 if kind == "bezier" else 0)
    assert (keys.tension is not None) == (kind == "tcb")
    # No rest key is added, and the morph passes through every key.
    for frame, value in zip(FRAMES, VALUES):
        assert base.evaluate(frame=int(frame))[0, 0] == pytest.approx(1 + 2 * min(value, 100) / 100, abs=1e-5)


def test_keys_of_a_value_without_any(triangle_scene):
    keys = triangle_scene[1].channels[0].keys("smoothing")
    assert (keys.kind, len(keys), keys.frames.shape) == (None, 0, (0,))


def test_keys_off_whole_frames_read_back_their_fraction(triangle_scene, host):
    ch = triangle_scene[1].channels[0]
    ch.set_keys("percent", [10.5, 26.00625], [1, 2])
    np.testing.assert_array_equal(ch.keys().frames, [10.5, 26.00625])
    host.fps = 25
    np.testing.assert_array_equal(ch.keys().frames, [10.5 * 25 / 30, 26.00625 * 25 / 30])


def test_set_keys_replaces_keys_at_their_frames_and_keeps_the_others(triangle_scene):
    ch = triangle_scene[1].channels[0]
    ch.set_keys("percent", [0, 10, 20], [0, 50, 100], in_tangent=["step", "fast", "slow"], out_tangent="linear")
    ch.set_keys("percent", [10, 30], [70, 10])
    keys = ch.keys()
    assert key_pairs(keys) == [(0, 0.0), (10, 70.0), (20, 100.0), (30, 10.0)]
    assert keys.in_tangents == ("step", "fast", "slow", "smooth"), "a replaced key keeps its tangents"
    assert keys.out_tangents == ("linear", "linear", "linear", "smooth")


# The kind a call without kind takes: the value's own keys' kind, else that of
# the channel's other keyed values, else Bezier; never what an earlier call chose.
@pytest.mark.parametrize("before, value, expected", [
    ([], "percent", "bezier"),
    ([("percent", "linear")], "percent", "linear"),
    ([("smoothing", "tcb")], "percent", "tcb"),
    ([("progression", "linear"), ("smoothing", "tcb")], "percent", "linear"),
])
def test_the_default_kind_is_the_channels_own(triangle_scene, before, value, expected):
    mod = triangle_scene[1]
    ch = mod.channels[0]
    # Another channel keyed with TCB just before must not decide.
    mod.channels[1].key(5, percent=10, kind="tcb")
    for other, kind in before:
        ch.set_keys(other, [0], [1], kind=kind)
    ch.set_keys(value, [3], [4])
    assert ch.keys(value).kind == expected
    # With its keys gone the value takes its kind from the others, else Bezier;
    # the Keys button chooses the same way.
    ch.delete_keys(value)
    ch.key(7, **{value: 5})
    from_others = [kind for other, kind in before if other != value]
    assert ch.keys(value).kind == (from_others[0] if from_others else "bezier")


def test_set_keys_is_one_undo_step(triangle_scene, host):
    ch = triangle_scene[1].channels[0]
    frames = np.arange(1000)
    ch.set_keys("percent", frames, np.sin(frames / 50) * 100)
    assert len(ch.keys()) == 1000
    host.undo()
    assert ch.controller() is None and len(ch.keys()) == 0
    host.redo()
    np.testing.assert_array_equal(ch.keys().frames, frames)


@pytest.mark.parametrize("gone, left", [([10], [0, 20]), ([0, 20], [10]), (np.array([20, 10.0]), [0])])
def test_delete_keys_at_frames(triangle_scene, host, gone, left):
    ch = triangle_scene[1].channels[0]
    ch.set_keys("percent", [0, 10, 20], [0, 50, 100], kind="linear")
    ch.delete_keys("percent", gone)
    np.testing.assert_array_equal(ch.keys().frames, left)
    host.undo()
    assert len(ch.keys()) == 3


def test_deleting_every_key_keeps_the_value_of_the_current_frame(triangle_scene, host):
    base, mod = triangle_scene
    ch = mod.channels[0]
    ch.set_keys("percent", [0, 20], [0, 100], kind="linear")
    host.frame = 5
    ch.delete_keys("percent")
    assert (ch.controller(), ch.percent) == (None, 25)
    assert base.evaluate(frame=60)[0, 0] == pytest.approx(1.5)
    host.undo()
    assert ch.controller() == "Linear Float"
