"""Runs the add-on's pytest suite inside this Blender with the add-on enabled
from the build tree; Blender exits with the suite's status. Arguments after
"--" go to pytest (-k NAME, -x)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import addon_path  # noqa: E402,F401  (enables the add-on)
import pytest  # noqa: E402

extra = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
sys.exit(int(pytest.main(["-q", "-p", "no:cacheprovider", os.path.dirname(__file__)] + extra)))
