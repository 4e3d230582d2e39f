"""The wheel of the Python package reachtab (see pyproject.toml).

The compiled core, reachtab._core, is the CMake target reachtab_python,
built in a CMake build folder of its own (build-wheel/cmake, or the folder
REACHTAB_CMAKE_BUILD_DIR names) for the interpreter that runs this build;
the package's Python files, stubs and py.typed come from python/reachtab.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version in CMakeLists.txt's project(), which every tool says."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(\s*reachtab\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)\b", text, re.MULTILINE)
    if not found:
        sys.exit("setup.py: no project(reachtab VERSION ...) in CMakeLists.txt")
    return found.group(1)


def parallel_jobs():
    """CMAKE_BUILD_PARALLEL_LEVEL if set, else the processors this process may run on."""
    given = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "")
    if given.isdigit() and int(given) > 0:
        return given
    return str(len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1)


class CMakeBuild(build_ext):
    """Builds the core with the project's CMake files instead of compiling sources itself."""

    def build_extension(self, ext):
        given = os.environ.get("REACHTAB_CMAKE_BUILD_DIR")
        build_dir = pathlib.Path(given or ROOT / "build-wheel" / "cmake").resolve()
        # A build folder that is already configured (the test suite's, say) is
        # built as it is, so its core is the one its tests ran against.
        if not (given and (build_dir / "CMakeCache.txt").is_file()):
            subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir),
                            "-DCMAKE_BUILD_TYPE=Release",
                            f"-DPython_EXECUTABLE={sys.executable}",
                            "-DREACHTAB_PYTHON=ON", "-DREACHTAB_PYTHON_REQUIRED=ON",
                            "-DBUILD_TESTING=OFF", "-DREACHTAB_BENCHMARKS=OFF"], check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "reachtab_python",
                        "-j", parallel_jobs()], check=True)
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        built = build_dir / "python" / "reachtab" / target.name
        if not built.is_file():
            # A build folder configured earlier for another interpreter names
            # its core with that interpreter's suffix.
            sys.exit(f"setup.py: {built} was not built; is {build_dir} configured for {sys.executable}?")
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        shutil.copymode(built, target)


setup(
    version=project_version(),
    packages=["reachtab"],
    package_dir={"reachtab": "python/reachtab"},
    package_data={"reachtab": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("reachtab._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own build folder beside the CMake one, away from build/.
    options={"build": {"build_base": "build-wheel"}},
    zip_safe=False,
)
