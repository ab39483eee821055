"""Channel values read as the morph uses them at the host's time, the stored
value beside them, and the host's rule for writing a keyed value."""
import numpy as np
import pytest

from conftest import TRIANGLE, TRIANGLE_FACES, key_pairs, moved


@pytest.fixture
def channel(triangle_scene):
    """Channel 0 of the triangle scene: its target moves vertex 0 by +2 in x."""
    base, mod = triangle_scene
    return base, mod, mod.channels[0]


# (value, frames, keyed values, override, frame, in effect, stored)
CASES = [
    # Bezier keys 90, 100, 0 overshoot above 100 between the first two.
    ("overshoot limited to max", "percent", [0, 17, 30], [90, 100, 0], False, 8, 100.0, 105.88032),
    ("below min", "percent", [0, 10], [-50, -50], False, 5, 0.0, -50.0),
    ("override keeps the overshoot", "percent", [0, 17, 30], [90, 100, 0], True, 8, 105.88032, 105.88032),
    ("inside the limits", "percent", [0, 10], [0, 60], False, 10, 60.0, 60.0),
    ("progression beyond the one target", "progression", [0, 10], [250, 250], False, 4, 100.0, 250.0),
    ("progression below 0", "progression", [0, 10], [-30, -30], False, 4, 0.0, -30.0),
    ("smoothing as stored", "smoothing", [0, 10], [0.25, 3.0], False, 10, 3.0, 3.0),
]


@pytest.mark.parametrize("value, frames, values, override, frame, effect, stored", [c[1:] for c in CASES],
                         ids=[c[0] for c in CASES])
def test_values_read_what_the_morph_uses(channel, host, value, frames, values, override, frame, effect, stored):
    base, mod, ch = channel
    mod.override_limits = override
    ch.set_keys(value, frames, values, kind="bezier")
    host.frame = frame
    assert getattr(ch, value) == pytest.approx(effect, abs=1e-4)
    assert ch.stored(value) == pytest.approx(stored, abs=1e-4)
    assert ch.stored(value, frame=frame) == ch.stored(value)
    if value == "percent":
        # The mesh moves by the value in effect, not the stored one.
        assert base.evaluate()[0] == pytest.approx([1 + 2 * effect / 100, 0, 0], abs=1e-5)


def test_percent_follows_limits_changed_after_the_keys(channel):
    base, mod, ch = channel
    ch.set_keys("percent", [0], [90])
    ch.max = 50
    assert (ch.percent, ch.stored()) == (50, 90)
    np.testing.assert_allclose(base.evaluate()[0], [2, 0, 0])


# Writing a keyed value with animate off moves every key by the change at the
# current frame (the host's rule for an animated value); with animate on it
# keys the current frame only.
@pytest.mark.parametrize("animate, keys_after", [
    (False, [(0, -20.0), (10, 80.0), (20, 30.0)]),
    (True, [(0, 0.0), (10, 80.0), (20, 50.0)]),
])
def test_writing_a_keyed_value_follows_the_animate_mode(channel, host, animate, keys_after):
    _, _, ch = channel
    ch.set_keys("percent", [0, 10, 20], [0, 100, 50], kind="linear")
    host.frame = 10
    host.animate = animate
    ch.percent = 80
    assert key_pairs(ch.keys()) == keys_after
