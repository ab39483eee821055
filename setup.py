"""Builds the blendcraft wheel with the project's CMake.

The extension is built by CMake, not by setuptools: build_ext configures and
builds the project (or, with BLENDCRAFT_BUILD_DIR, takes a build folder already
built and builds nothing), installs it into a staging prefix and copies the
extension, the module blendc.dlm and the host library into the package folder,
where the extension's run path ($ORIGIN) and the module's search find them. The
version is the project's own, read from CMakeLists.txt.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Distribution, Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
# setuptools' own scratch goes here, away from CMake's build/ folder.
SCRATCH = "build-wheel"


def project_version():
    text = open(os.path.join(ROOT, "CMakeLists.txt")).read()
    return re.search(r"project\(Blendcraft VERSION ([0-9.]+)", text).group(1)


def run(*command):
    subprocess.run(command, check=True)


class CMakeBuild(build_ext):
    def run(self):
        build = os.environ.get("BLENDCRAFT_BUILD_DIR")
        if not build:
            build = os.path.join(os.path.abspath(self.build_temp), "cmake")
            run("cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBLENDCRAFT_BUILD_TESTS=OFF",
                "-DBLENDCRAFT_BUILD_BENCH=OFF", f"-DPython_EXECUTABLE={sys.executable}")
            run("cmake", "--build", build, "-j", str(os.cpu_count() or 1))
        with tempfile.TemporaryDirectory() as staging:
            run("cmake", "--install", build, "--prefix", staging)
            package = os.path.join(self.build_lib, "blendcraft")
            os.makedirs(package, exist_ok=True)
            installed = os.path.join(staging, "lib", "python3", "dist-packages", "blendcraft")
            extension = glob.glob(os.path.join(installed, "_blendcraft*.so"))
            module = glob.glob(os.path.join(staging, "lib", "blendcraft", "modules", "blendc.dlm"))
            host = glob.glob(os.path.join(staging, "lib", "**", "libbchost.so"), recursive=True)
            if not (extension and module and host):
                raise RuntimeError(f"the install in {build} lacks the extension, blendc.dlm or libbchost.so")
            for f in extension + module + host:
                shutil.copy2(f, package)


class BinaryDistribution(Distribution):
    def has_ext_modules(self):
        return True


os.makedirs(os.path.join(ROOT, SCRATCH), exist_ok=True)
setup(
    version=project_version(),
    packages=["blendcraft"],
    package_dir={"blendcraft": "python/blendcraft"},
    package_data={"blendcraft": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("blendcraft._blendcraft", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    distclass=BinaryDistribution,
    options={"build": {"build_base": SCRATCH}, "egg_info": {"egg_base": SCRATCH}},
    zip_safe=False,
)
