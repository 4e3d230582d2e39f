# What the module makes of bad reach files, reach tables of the wrong shape
# or type, NaN values, and files it cannot write: a clear exception or the
# program's values, never a crash, never a partial file.
import errno
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import reachtab
from conftest import EXAMPLE_LINE, MAKE_REACHES, REACHTAB_CHECK, reach_line, run_reachtab, write_on_a_full_disk

try:
    import pandas as pd
except ImportError:
    pd = None
needs_pandas = pytest.mark.skipif(pd is None, reason="pandas is not installed")

TAB_LINE = EXAMPLE_LINE[:14] + "\t" + EXAMPLE_LINE[15:]

BAD_LINES = [
    # (lines of the file, line, column, field)
    (["  RCH  LENGTH    ELUP    ELDN      W1      W2    BKFH     SFP     NCH     NFP"], 1, 3, "RCH"),
    ([EXAMPLE_LINE, TAB_LINE], 2, 15, "ELUP"),
    ([EXAMPLE_LINE, "", EXAMPLE_LINE[:31] + "x" + EXAMPLE_LINE[32:]], 3, 32, "W1"),
    ([EXAMPLE_LINE, "    1   1.5.0"], 2, 12, "LENGTH"),
    ([EXAMPLE_LINE, EXAMPLE_LINE[:-1] + "E"], 2, 77, "NFP"),
    ([EXAMPLE_LINE[:20] + "\r" + EXAMPLE_LINE[21:]], 1, 21, "ELUP"),
]


@pytest.mark.parametrize("lines,line,column,field", BAD_LINES)
def test_a_bad_line_raises_the_checkers_finding(lines, line, column, field, tmp_path):
    reach_file = tmp_path / "reaches.txt"
    reach_file.write_text("\n".join(lines) + "\n")
    with pytest.raises(reachtab.ReachLineError) as caught:
        reachtab.read_reaches(reach_file)
    e = caught.value
    assert isinstance(e, ValueError)
    assert (e.path, e.line, e.column, e.field) == (str(reach_file), line, column, field)
    assert str(e).startswith(f"{reach_file}:{line}:{column}: error: ")
    assert str(e).endswith("; reachtab stops at this line [bad-character]")
    # The same words as reachtab-check's line for it.
    checked = subprocess.run([str(REACHTAB_CHECK), str(reach_file)], capture_output=True, text=True)
    assert str(e) in checked.stdout.splitlines()
    # And reachtab does stop there, with its report.
    done, _ = run_reachtab(reach_file, tmp_path / "tables.txt")
    assert done.returncode != 0 and b"fmt: read unexpected character" in done.stderr


def test_files_that_cannot_be_read_raise_os_errors(tmp_path):
    with pytest.raises(FileNotFoundError) as caught:
        reachtab.read_reaches(tmp_path / "none.txt")
    assert caught.value.filename == str(tmp_path / "none.txt")
    with pytest.raises(IsADirectoryError) as caught:
        reachtab.read_reaches(tmp_path)
    assert caught.value.filename == str(tmp_path)


def example_columns():
    r = reachtab.read_reaches(os.path.join(os.path.dirname(__file__), "..", "..", "examples", "reaches.txt"))
    return r, {f: r[f].copy() for f in reachtab.REACH_FIELDS}


def test_every_form_of_reaches_gives_the_same_tables():
    r, columns = example_columns()
    expected = reachtab.tables(r).tobytes()
    forms = {
        "structured array": r,
        "dict of arrays": columns,
        "dict of lists": {f: v.tolist() for f, v in columns.items()},
        "lower-case dict with more columns": {f.lower(): v for f, v in columns.items()} | {"name": list("abcd")},
        "float64 and int64 columns": {f: v.astype(np.float64 if f != "RCH" else np.int64) for f, v in columns.items()},
        "RCH as whole floats": columns | {"RCH": columns["RCH"].astype(np.float64)},
        "object columns of numbers": {f: np.array(list(v), dtype=object) for f, v in columns.items()},
    }
    if pd is not None:
        forms["DataFrame"] = pd.DataFrame(columns)
        forms["mixed-case DataFrame with more columns"] = pd.DataFrame(
            {f.capitalize(): v for f, v in columns.items()} | {"name": list("abcd")})
        forms["DataFrame of object columns"] = pd.DataFrame(
            {f: pd.Series(list(v), dtype=object) for f, v in columns.items()})
    for name, form in forms.items():
        assert reachtab.tables(form).tobytes() == expected, name
    # One value for every reach.
    assert (reachtab.tables(columns | {"NCH": 1.25}).tobytes()
            == reachtab.tables(columns | {"NCH": np.full(4, 1.25)}).tobytes())


BAD_TABLES = [
    # (what, change to the example's columns as a DataFrame, exception, words in its message)
    ("a missing column", lambda d: d.drop(columns=["NFP"]), ValueError, "NFP"),
    ("two missing columns", lambda d: d.drop(columns=["W1", "SFP"]), ValueError, "W1, SFP"),
    ("text in a number column", lambda d: d.assign(NCH=["0.9", "1", "1", "1"]), TypeError, "NCH"),
    ("a word in a number column", lambda d: d.assign(W2=[40.0, "wide", 18.0, 110.0]), TypeError, "W2"),
    ("a complex column", lambda d: d.assign(ELUP=d["ELUP"] + 1j), TypeError, "ELUP"),
    ("dates", lambda d: d.assign(LENGTH=pd.to_datetime(["2024-01-01"] * 4)), TypeError, "LENGTH"),
    ("a fractional reach number", lambda d: d.assign(RCH=[1.0, 2.5, 3.0, 4.0]), ValueError, "RCH"),
    ("a NaN reach number", lambda d: d.assign(RCH=[1.0, np.nan, 3.0, 4.0]), ValueError, "RCH"),
    ("a reach number beyond 32 bits", lambda d: d.assign(RCH=[1, 2, 3, 2**40]), ValueError, "RCH"),
    ("the same column twice in two cases", lambda d: d.assign(nch=1.0), ValueError, "NCH"),
]


@needs_pandas
@pytest.mark.parametrize("what,change,exception,words", BAD_TABLES, ids=[b[0] for b in BAD_TABLES])
def test_bad_reach_tables_raise_clear_exceptions(what, change, exception, words):
    _, columns = example_columns()
    with pytest.raises(exception) as caught:
        reachtab.tables(change(pd.DataFrame(columns)))
    assert words in str(caught.value)


def test_arrays_of_the_wrong_shape_or_kind_are_refused():
    r, columns = example_columns()
    with pytest.raises(TypeError):
        reachtab.tables([1, 2, 3])
    with pytest.raises(TypeError):
        reachtab.tables(np.zeros(4))
    with pytest.raises(ValueError, match="LENGTH"):
        reachtab.tables(columns | {"LENGTH": np.zeros((4, 2))})
    with pytest.raises(ValueError, match="3 values"):
        reachtab.tables(columns | {"W1": columns["W1"][:3]})
    with pytest.raises(TypeError, match="SFP"):
        reachtab.tables(columns | {"SFP": np.array(["0.05"] * 4)})
    with pytest.raises(ValueError, match="shape"):
        reachtab.block(1, reachtab.tables(r))
    with pytest.raises(ValueError, match="shape"):
        reachtab.write_tables("never-written.txt", r, reachtab.tables(r)[:3])
    assert not os.path.exists("never-written.txt")


def test_nan_and_infinite_values_are_computed_not_refused():
    _, columns = example_columns()
    plain = reachtab.tables(columns)
    nan = reachtab.tables(columns | {"NCH": np.array([np.nan, 1.2, 0.85, 1.0], dtype=np.float32)})
    # A NaN channel roughness leaves depths, areas and volumes as they are;
    # every discharge it enters is NaN.
    for f in ("DEPTH", "AREA", "VOLUME"):
        assert nan[f].tobytes() == plain[f].tobytes()
    assert np.isnan(nan["DISCH"][0, 1:]).all()
    assert nan[1:].tobytes() == plain[1:].tobytes()
    lines = reachtab.block(1, nan[0])
    assert lines[6].split()[3] in ("nan", "-nan")
    # An infinite length, which the reader can also produce ("9E99"), as the
    # program computes it.
    inf = reachtab.tables(columns | {"LENGTH": np.array([np.inf, 2.3, 0.85, 4.1], dtype=np.float32)})
    assert np.isinf(inf["AREA"][0, 1:]).all()


def test_a_table_file_that_cannot_be_written_raises_and_leaves_nothing(tmp_path, example_reaches):
    r = reachtab.read_reaches(example_reaches)
    (tmp_path / "a-file").write_text("x")
    (tmp_path / "a-folder").mkdir()
    (tmp_path / "a-folder" / "inside").write_text("kept")
    cases = [
        (tmp_path / "no-such-folder" / "tables.txt", FileNotFoundError),
        (tmp_path / "a-file" / "tables.txt", NotADirectoryError),
        (tmp_path / "a-folder", IsADirectoryError),
    ]
    for path, exception in cases:
        with pytest.raises(exception) as caught:
            reachtab.write_tables(path, r)
        assert caught.value.filename == str(path)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["a-file", "a-folder"]
    assert [p.name for p in (tmp_path / "a-folder").iterdir()] == ["inside"]


def test_a_write_that_fails_half_way_leaves_the_old_file(tmp_path, example_reaches):
    # A file size limit fails the write after two blocks, as a full disk does.
    old = tmp_path / "tables.txt"
    old.write_text("the old tables\n")
    assert write_on_a_full_disk("write_tables", old, example_reaches, 3000) == [str(errno.EFBIG), str(old)]
    assert old.read_text() == "the old tables\n"
    assert [p.name for p in tmp_path.iterdir()] == ["tables.txt"]


KILLED = textwrap.dedent("""
    import sys
    import reachtab
    r = reachtab.read_reaches(sys.argv[1])
    print("reading done", flush=True)
    while True:
        reachtab.write_tables(sys.argv[2], r)
""")


def test_a_kill_leaves_the_old_file_or_the_new_one(tmp_path):
    reach_file = tmp_path / "reaches.txt"
    subprocess.run([str(MAKE_REACHES), "20000", str(reach_file)], check=True)
    expected = None
    old = b"the old tables\n"
    target = tmp_path / "tables.txt"
    for delay in (0.05, 0.1, 0.2, 0.4):
        target.write_bytes(old)
        child = subprocess.Popen([sys.executable, "-c", KILLED, str(reach_file), str(target)], stdout=subprocess.PIPE)
        child.stdout.readline()
        time.sleep(delay)
        child.send_signal(signal.SIGKILL)
        child.wait()
        got = target.read_bytes()
        if got != old:
            if expected is None:
                reachtab.write_tables(tmp_path / "whole.txt", reachtab.read_reaches(reach_file))
                expected = (tmp_path / "whole.txt").read_bytes()
            assert got == expected, f"killed after {delay} s: {len(got)} bytes"


def test_table_takes_a_record_or_fields_in_any_case(example_reaches):
    r = reachtab.read_reaches(example_reaches)
    t = reachtab.tables(r)
    assert reachtab.table(r[2]).tobytes() == t[2].tobytes()
    assert reachtab.table({f.lower(): r[2][f] for f in reachtab.REACH_FIELDS}).tobytes() == t[2].tobytes()
    fields = {f: float(r[2][f]) for f in reachtab.REACH_FIELDS}
    fields["RCH"] = 3
    assert reachtab.table(**fields).tobytes() == t[2].tobytes()
    with pytest.raises(TypeError):
        reachtab.table(r[2], RCH=3)
    with pytest.raises(ValueError, match="NFP"):
        reachtab.table(RCH=1, LENGTH=1.5)


def test_paths_of_every_form_and_the_interpreters_signals_left_alone(example_reaches, tmp_path):
    expected = reachtab.read_reaches(str(example_reaches)).tobytes()
    assert reachtab.read_reaches(example_reaches).tobytes() == expected
    assert reachtab.read_reaches(os.fsencode(example_reaches)).tobytes() == expected
    reachtab.write_tables(os.fsencode(tmp_path / "t.txt"), reachtab.read_reaches(example_reaches))
    assert reachtab.check(os.fsencode(example_reaches), tmp_path / "t.txt").summary.table_exact
    # The program's runtime would take over interrupts and termination; the
    # module never starts it, so Ctrl-C still raises KeyboardInterrupt.
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    assert signal.getsignal(signal.SIGTERM) == signal.SIG_DFL
    assert signal.getsignal(signal.SIGPIPE) == signal.SIG_IGN  # as Python sets it


@pytest.mark.parametrize("call", [reachtab.read_reaches, reachtab.check], ids=["read_reaches", "check"])
def test_an_endless_reach_file_answers_ctrl_c(call):
    # /dev/zero is one line that never ends: read in constant memory, and
    # an interrupt ends the call with KeyboardInterrupt, the interpreter going on.
    def interrupt_soon():
        time.sleep(0.3)
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=interrupt_soon, daemon=True).start()
    with pytest.raises(KeyboardInterrupt):
        call("/dev/zero")
    assert len(reachtab.read_reaches(os.path.join(os.path.dirname(__file__), "..", "..", "examples", "reaches.txt"))) > 0
