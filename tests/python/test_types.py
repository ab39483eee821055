"""The package's types, checked by mypy (Debian's python3-mypy) against its
hand-written stub: the documented examples and the tests' own use of the
package type-check cleanly, and wrong calls are reported."""
import os
import subprocess
import sys

from conftest import docs_examples

TESTS = os.path.dirname(os.path.abspath(__file__))


def mypy(tmp_path, *paths):
    env = dict(os.environ, MYPYPATH=os.environ["PYTHONPATH"])
    run = subprocess.run([sys.executable, "-m", "mypy", "--check-untyped-defs", "--no-error-summary",
                          "--cache-dir", str(tmp_path / "cache"), *map(str, paths)],
                         capture_output=True, text=True, env=env, cwd=tmp_path)
    return run.returncode, run.stdout + run.stderr


def test_the_examples_and_the_tests_type_check(tmp_path):
    examples = []
    for i, example in enumerate(docs_examples()):
        examples.append(tmp_path / f"example_{i}.py")
        examples[-1].write_text(example)
    status, out = mypy(tmp_path, *examples, TESTS)
    assert status == 0, out


# Each wrong use and the words mypy reports it with.
WRONG = [
    ("text for a number", 'ch.percent = "fifty"', 'Incompatible types in assignment (expression has type "str", variable has type "float")'),
    ("unknown value", 'ch.keys("speed")', 'Argument 1 to "keys" of "Channel" has incompatible type'),
    ("unknown kind", 'ch.set_keys("percent", [1], [2], kind="step")', 'Argument "kind" to "set_keys"'),
    ("name by number", "mod.channels[0].name = 3", 'Incompatible types in assignment (expression has type "int"'),
    ("frames by keyword", "base.evaluate(out=3)", 'Argument "out" to "evaluate" of "Node"'),
    ("no such method", "base.morph()", '"Node" has no attribute "morph"'),
    ("keys are no list", 'ch.keys()[0]["time"]', 'Value of type "Keys" is not indexable'),
    ("a node for a target", 'ch.pick("Big")', 'Argument 1 to "pick" of "Channel" has incompatible type "str"'),
]


def test_each_wrong_call_is_reported(tmp_path):
    # One file per wrong use, all checked in one run; each must be reported on its line.
    files = []
    for i, (_, line, _) in enumerate(WRONG):
        files.append(tmp_path / f"wrong_{i}.py")
        files[-1].write_text(
            "import numpy as np\nimport blendcraft as bc\n"
            "with bc.Host() as host:\n"
            "    base = host.add_mesh('Base', np.zeros((3, 3), np.float32), [[0, 1, 2]])\n"
            "    mod = base.add_modifier()\n"
            "    ch = mod.channels[0]\n"
            f"    {line}\n")
    status, out = mypy(tmp_path, *files)
    assert status == 1
    for i, (what, _, report) in enumerate(WRONG):
        assert f"wrong_{i}.py:7: error: {report}" in out, (what, out)
    assert len([line for line in out.splitlines() if ": error: " in line]) == len(WRONG), out
