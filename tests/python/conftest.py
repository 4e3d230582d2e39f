# Shared pieces of the module's tests: the built programs, a run of reachtab
# through its dialog, and reach lines laid out as the reader expects.
#
# The tests import whichever reachtab the interpreter finds: the build
# tree's (ctest puts build/python on PYTHONPATH) or an installed one.
# REACHTAB_TEST_PACKAGE=installed makes the run refuse a package that is not
# installed (one from the checkout or a build tree), so that a wheel's tests
# cannot pass on the build tree's module by accident.
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("REACHTAB_BUILD", ROOT / "build"))
INSTALLED = os.environ.get("REACHTAB_TEST_PACKAGE", "") == "installed"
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


FULL_DISK = """
import resource, signal, sys
import reachtab
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
function, target, reach_file, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
r = reachtab.read_reaches(reach_file)
resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
try:
    getattr(reachtab, function)(target, r)
except OSError as e:
    print(e.errno, e.filename)
"""


def write_on_a_full_disk(function, target, reach_file, limit):
    """Calls reachtab.FUNCTION(target, reaches of reach_file) in a new
    interpreter whose files may grow to `limit` bytes, so that a write fails
    half way as on a full disk; the errno and file name of the OSError it
    raised, as text."""
    done = subprocess.run([sys.executable, "-c", FULL_DISK, function, os.fspath(target), os.fspath(reach_file),
                           str(limit)], capture_output=True, text=True, check=True)
    return done.stdout.split()


def pytest_configure(config):
    if not INSTALLED:
        return
    import importlib.metadata

    import reachtab

    where = pathlib.Path(reachtab.__file__).resolve().parent
    try:
        dist = importlib.metadata.distribution("reachtab")
        core = [f for f in dist.files or () if f.parent.name == "reachtab" and f.name.startswith("_core.")]
        installed_here = any(pathlib.Path(dist.locate_file(f)).resolve().parent == where for f in core)
    except importlib.metadata.PackageNotFoundError:
        installed_here = False
    if not installed_here:
        raise pytest.UsageError(f"REACHTAB_TEST_PACKAGE=installed, but reachtab was imported from {where}, "
                                "not from an installed distribution")
