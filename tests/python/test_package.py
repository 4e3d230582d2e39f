# The package as it is shipped: its version is the project's, an installed
# one says the same in its metadata, and its stubs come with the marker that
# tells type checkers to read them.
import importlib.metadata
import pathlib
import subprocess

import reachtab
from conftest import INSTALLED, REACHTAB_CHECK


def test_version_is_the_tools_version():
    said = subprocess.run([str(REACHTAB_CHECK), "--version"], capture_output=True, text=True, check=True).stdout
    assert said.split() == ["reachtab-check", reachtab.__version__]
    if INSTALLED:
        assert importlib.metadata.version("reachtab") == reachtab.__version__


def test_stubs_and_their_marker_beside_the_package():
    here = pathlib.Path(reachtab.__file__).parent
    assert (here / "__init__.pyi").is_file() and (here / "py.typed").is_file()
