"""The package's tour end to end: meshes from files, a modifier with picked
targets, values, keys and switches, evaluation, animation data, undo, scene
files and jobs."""
import json

import numpy as np

import blendcraft as bc
from conftest import grid, key_pairs, write_obj


def test_the_tour_runs_end_to_end(host, tmp_path):
    face_points, faces = grid(5)
    smile_points = face_points.copy()
    smile_points[:, 2] += np.linspace(0, 1, len(smile_points), dtype=np.float32)
    write_obj(tmp_path / "face.obj", face_points, faces)
    write_obj(tmp_path / "smile.obj", smile_points, faces)

    base = host.import_mesh(tmp_path / "face.obj", "Face")
    smile = host.import_mesh(tmp_path / "smile.obj", "Smile")
    mod = base.add_modifier()
    assert base.modifiers == [mod]
    ch = mod.channels[0]
    assert (len(mod.channels), ch.index) == (3, 0)
    assert mod.channels[-1].index == 2 and mod.channels[:2] == [ch, mod.channels[1]]
    ch.pick(smile)
    assert ch.targets == [smile]
    ch.name = "Smile"
    assert ch.name == "Smile"
    ch.percent = 75
    assert ch.percent == 75
    np.testing.assert_allclose(base.evaluate(), face_points + 0.75 * (smile_points - face_points), atol=1e-6)

    ch.key(10, percent=100)
    assert key_pairs(ch.keys()) == [(0, 0.0), (10, 100.0)]
    np.testing.assert_array_equal(base.evaluate(frame=10), smile_points)
    assert host.frame == 0

    mod.override_limits = True
    mod.channels_in_use = 10
    assert (mod.override_limits, mod.channels_in_use, mod.relative) == (True, 10, True)

    assert open(base.export_gltf(tmp_path / "face.glb", frames=(0, 100)), "rb").read(4) == b"glTF"
    data = mod.save_animation(tmp_path / "anim.bc", channels=[0])
    assert open(data).readline().strip() == "Blendcraft Data"

    host.undo(3)
    assert ch.controller() is None, "undo takes back the two switches, then the keys"
    host.redo()
    assert ch.controller() == "Bezier Float"

    host.save_scene(tmp_path / "s.bcs")
    host.open_scene(tmp_path / "s.bcs")
    base = host.node("Face")
    np.testing.assert_array_equal(base.evaluate(frame=10), smile_points)

    job = [{"do": "export-mesh", "node": "Face", "file": "frame10.obj", "frame": 10}]
    assert host.run_job(job, folder=tmp_path) == [str(tmp_path / "frame10.obj")]
    (tmp_path / "job.json").write_text(json.dumps({"steps": job}))
    assert host.run_job(tmp_path / "job.json") == [str(tmp_path / "frame10.obj")]


def test_a_job_that_fails_raises_its_one_line(host, tmp_path):
    job = [{"do": "set-time", "frame": 3}, {"do": "pick-node", "node": "Nowhere"}]
    try:
        host.run_job(job)
    except bc.Error as e:
        assert str(e) == 'job: step 2 (pick-node): no node "Nowhere" in the scene'
    else:
        raise AssertionError("the job did not fail")
    assert host.frame == 3, "the steps before the failure stay done"
