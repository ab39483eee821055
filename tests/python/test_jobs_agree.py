"""A script and the job of the same actions leave the same state: the same
parameter blocks, keys, targets, undo history and windows."""
from typing import Any

import blendcraft as bc


def build_by_script(host):
    ball = host.create_primitive("sphere", "Ball", radius=10, segments=8)
    big = host.create_primitive("sphere", "Big", radius=20, segments=8)
    mod = ball.add_modifier()
    ch = mod.channels[1]
    ch.pick(big)
    ch.name = "Grow"
    ch.max = 90
    ch.percent = 75
    ch.smoothing = 0.25
    mod.override_limits = True
    host.frame = 4


JOB: list[dict[str, Any]] = [
    {"do": "create-primitive", "type": "sphere", "node": "Ball", "params": {"radius": 10, "segments": 8}},
    {"do": "create-primitive", "type": "sphere", "node": "Big", "params": {"radius": 20, "segments": 8}},
    {"do": "add-modifier", "node": "Ball"},
    {"do": "set-channel", "node": "Ball", "channel": 2, "targets": ["Big"]},
    {"do": "set-channel", "node": "Ball", "channel": 2, "name": "Grow"},
    {"do": "set-channel", "node": "Ball", "channel": 2, "max": 90},
    {"do": "set-channel", "node": "Ball", "channel": 2, "percent": 75},
    {"do": "set-channel", "node": "Ball", "channel": 2, "smoothing": 0.25},
    {"do": "check", "window": "Parameters", "control": 1023, "checked": True},
    {"do": "set-time", "frame": 4},
]


def test_a_script_and_its_job_leave_the_same_state():
    with bc.Host() as host:
        build_by_script(host)
        by_script = host.dump_state()
    with bc.Host() as host:
        host.run_job(JOB)
        by_job = host.dump_state()
    for part in ("nodes", "selection", "undo", "windows", "time"):
        assert by_script[part] == by_job[part], part
