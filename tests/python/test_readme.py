# The README's Python session runs as written, from a folder laid out like
# the checkout, and the package's stubs name what the package offers.
import ast
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

import reachtab
from conftest import EXAMPLES, REACHTAB_CHECK, ROOT, run_reachtab


def readme_session():
    text = (ROOT / "README.md").read_text()
    section = text[text.index("## From Python\n"):]
    section = section[:section.index("\n## ", 1)]
    lines = section.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("    import "))
    code = []
    for line in lines[start:]:
        if line and not line.startswith("    "):
            break
        code.append(line[4:])
    return "\n".join(code).strip() + "\n"


def test_the_readme_session_runs_as_written(tmp_path):
    pytest.importorskip("pandas")
    pytest.importorskip("matplotlib")
    (tmp_path / "examples").mkdir()
    for name in ("reaches.txt", "model.inp"):
        shutil.copy(EXAMPLES / name, tmp_path / "examples" / name)
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, "-W", "error::reachtab.ReachValueWarning", "-c", readme_session()],
                          cwd=tmp_path, env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    # The session ends with a reach file and a model input that the
    # command line's check finds up to date for each other.
    checked = subprocess.run([str(REACHTAB_CHECK), "reaches-rough.txt", "model-rough.inp"], cwd=tmp_path,
                             capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    assert "model-rough.inp: FTABLES section (lines 7-112) up to date for reaches-rough.txt" in checked.stderr
    assert (tmp_path / "examples" / "model.inp").read_bytes() == (EXAMPLES / "model.inp").read_bytes()
    assert "reach 2 at bank-full:" in done.stdout
    assert (tmp_path / "reach-2.png").stat().st_size > 0
    # The table file: reachtab's blocks for the reaches left alone, others
    # for the two made rougher.
    _, original = run_reachtab(EXAMPLES / "reaches.txt", tmp_path / "by-reachtab.txt")
    blocks = lambda data: [data[i:i + len(data) // 4] for i in range(0, len(data), len(data) // 4)]
    new, old = blocks((tmp_path / "tables-rough.txt").read_bytes()), blocks(original)
    assert [a == b for a, b in zip(new, old)] == [True, False, False, True]


def test_the_stubs_name_everything_the_package_offers():
    stub = ast.parse((pathlib.Path(reachtab.__file__).with_suffix(".pyi")).read_text())
    named = {n.name for n in stub.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    named |= {t.id for n in stub.body if isinstance(n, ast.AnnAssign) for t in [n.target]}
    assert set(reachtab.__all__) <= named, set(reachtab.__all__) - named
    for name in reachtab.__all__:
        if callable(getattr(reachtab, name)):
            assert getattr(reachtab, name).__doc__, name
    # table()'s keywords are the reach fields.
    table = next(n for n in stub.body if isinstance(n, ast.FunctionDef) and n.name == "table")
    assert tuple(a.arg for a in table.args.kwonlyargs) == reachtab.REACH_FIELDS


def test_the_readme_lays_out_the_reach_fields_as_the_core_describes_them():
    text = (ROOT / "README.md").read_text()
    rows = re.findall(r"^\| (\d+)-(\d+) \| `(\w+)` \|([^|]+)\|([^|]*)\|$", text, re.M)
    in_words = {"mi": "miles", "ft": "feet", "ft/ft": "ft/ft", "": ""}
    assert [(int(a), int(b), name, meaning.strip(), unit.strip()) for a, b, name, meaning, unit in rows] == [
        (first, last, name, meaning, in_words[unit]) for name, first, last, unit, meaning in reachtab._core.reach_fields]
