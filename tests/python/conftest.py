# Shared pieces of the module's tests: the built programs, a run of reachtab
# through its dialog, and reach lines laid out as the reader expects.
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("REACHTAB_BUILD", ROOT / "build"))
REACHTAB = pathlib.Path(os.environ.get("REACHTAB_BIN", BUILD / "reachtab"))
REACHTAB_CHECK = pathlib.Path(os.environ.get("REACHTAB_CHECK_BIN", BUILD / "reachtab-check"))
REACHTAB_SPLICE = pathlib.Path(os.environ.get("REACHTAB_SPLICE_BIN", BUILD / "reachtab-splice"))
REACHTAB_LINES = pathlib.Path(os.environ.get("REACHTAB_LINES_BIN", BUILD / "reachtab-lines"))
MAKE_REACHES = pathlib.Path(os.environ.get("REACHTAB_MAKE_REACHES", BUILD / "bench" / "make_reaches"))
EXAMPLES = ROOT / "examples"


def run_reachtab(reach_file, table_file):
    """The table file reachtab writes for the reach file, as bytes (the two
    answers of its dialog on its input, absolute paths). An older table file
    of that name goes first: a run that writes nothing leaves one as it was."""
    pathlib.Path(table_file).unlink(missing_ok=True)
    answers = f"{os.fspath(reach_file)}\n{os.fspath(table_file)}\n"
    done = subprocess.run([os.fspath(REACHTAB)], input=answers.encode(), capture_output=True, check=False)
    return done, pathlib.Path(table_file).read_bytes() if pathlib.Path(table_file).exists() else None


def reach_line(rch, *reals):
    """A reach line: I5 then nine F8 fields, each value given as text."""
    assert len(reals) == 9
    return f"{rch:>5}" + "".join(f"{v:>8}" for v in reals)


EXAMPLE_LINE = reach_line(1, "1.5", "820.0", "790.0", "20.0", "40.0", "3.0", "0.05", "1.0", "1.0")


@pytest.fixture
def example_reaches():
    return EXAMPLES / "reaches.txt"
