"""The Python package thinsheet, built by the suite's CMake build.

    pip install --no-build-isolation .

CMake configures the suite in the build folder setuptools gives it (with the option SUITE_PYTHON,
without the tests), builds the compiled module _thinsheet and installs it beside the package's
Python files from python/thinsheet. Nothing is downloaded.
"""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def suite_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(\w+ VERSION ([0-9.]+)", f.read()).group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                     "-DSUITE_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", build, "--target", "_thinsheet", "-j", str(os.cpu_count() or 1)],
                       check=True)
        built = os.path.join(build, "python", "thinsheet", os.path.basename(self.get_ext_filename(ext.name)))
        target = os.path.abspath(self.get_ext_fullpath(ext.name))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(
    name="thinsheet",
    version=suite_version(),
    description="Electromagnetic induction in a thin conducting sheet over a layered earth: "
                "models from numpy arrays, fields and MT responses back as arrays",
    packages=["thinsheet"],
    package_dir={"": "python"},
    ext_modules=[CMakeExtension("thinsheet._thinsheet")],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build-pip"}},  # apart from a CMake build folder named build
    python_requires=">=3.9",
    install_requires=["numpy"],
    extras_require={"xarray": ["xarray"], "examples": ["matplotlib"]},
    zip_safe=False,
)
