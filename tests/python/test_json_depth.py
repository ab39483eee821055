"""Jobs given as Python values nest no deeper than the job files may: deeper
lists and dicts raise ValueError naming the depth, and the host goes on working."""
import pytest

from conftest import TRIANGLE, TRIANGLE_FACES


def nested(levels, kind):
    value: object = 1
    for _ in range(levels):
        value = [value] if kind == "lists" else {"a": value}
    return value


@pytest.mark.parametrize("kind", ["lists", "dicts"])
@pytest.mark.parametrize("levels, message", [
    (300, "arrays and objects nest deeper than 256 levels"),
    # Deeper than Python's own JSON writer goes.
    (100000, "a job must be JSON"),
])
def test_deep_job_values_are_refused(host, kind, levels, message):
    base = host.add_mesh("Base", TRIANGLE, TRIANGLE_FACES)
    job = {"steps": [{"do": "dump-state", "file": nested(levels, kind)}]}
    with pytest.raises(ValueError, match=message):
        host.run_job(job)
    assert base.evaluate().shape == (3, 3), "the host goes on working"
