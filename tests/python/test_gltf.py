"""glTF through the package: a morph exported in either mode and imported into a
new scene as keyed channels evaluates as the original did."""
import numpy as np
import pytest

import blendcraft as bc


@pytest.fixture
def keyed_ball(host):
    ball = host.create_primitive("sphere", "Ball", radius=10, segments=10)
    big = host.create_primitive("sphere", "Big", radius=20, segments=10)
    flat = host.create_primitive("sphere", "Flat", radius=5, segments=10)
    mod = ball.add_modifier()
    mod.channels[0].pick(big)
    mod.channels[0].key(10, percent=100)
    mod.channels[1].pick(flat)
    mod.channels[1].key(20, percent=60, kind="linear")
    host.animation_range = (0, 20)
    return ball


@pytest.mark.parametrize("mode", ["channels", "baked"])
def test_an_exported_morph_imports_to_the_same_positions(keyed_ball, host, tmp_path, mode):
    before = [keyed_ball.evaluate(frame=f) for f in range(21)]
    path = keyed_ball.export_gltf(tmp_path / f"ball-{mode}.glb", frames=(0, 20), mode=mode)
    host.new_scene()
    ball = host.import_gltf(path, channels=True)
    assert ball.name == "Ball" and len(ball.modifiers) == 1
    for f in range(21):
        np.testing.assert_allclose(ball.evaluate(frame=f), before[f], atol=1e-4)


def test_gltf_errors(keyed_ball, host, tmp_path):
    with pytest.raises(ValueError, match='"mode" must be "channels" or "baked", not "loose"'):
        keyed_ball.export_gltf(tmp_path / "x.glb", mode="loose")
    with pytest.raises(FileNotFoundError):
        host.import_gltf(tmp_path / "none.glb")
    path = keyed_ball.export_gltf(tmp_path / "ball.glb")
    with pytest.raises(ValueError, match='a node named "Ball" is already in the scene'):
        host.import_gltf(path, name="Ball")
    (tmp_path / "bad.glb").write_bytes(b"glTF\x02\x00\x00\x00")
    with pytest.raises(bc.Error):
        host.import_gltf(tmp_path / "bad.glb")
