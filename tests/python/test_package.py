# The package as it is shipped: its version is the project's, its stubs
# name everything it exports, and an installed one says the same version in
# its metadata.
import ast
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


def test_stubs_and_marker_beside_the_package():
    here = pathlib.Path(reachtab.__file__).parent
    assert (here / "py.typed").is_file()
    stubbed = set()
    for node in ast.parse((here / "__init__.pyi").read_text()).body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            stubbed.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            stubbed.add(node.target.id)
        elif isinstance(node, ast.Assign):
            stubbed.update(t.id for t in node.targets if isinstance(t, ast.Name))
    assert set(reachtab.__all__) | {"__version__"} <= stubbed
