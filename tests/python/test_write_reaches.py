# reachtab.write_reaches: reach lines as reachtab-lines writes them, which
# read_reaches reads back bit for bit; a value without a short enough text
# is a warning, a reach that has no line at all is refused with nothing
# written, and a failed write leaves the old file.
import errno
import os
import re
import stat
import subprocess

import numpy as np
import pytest

import reachtab
from conftest import EXAMPLES, MAKE_REACHES, REACHTAB_LINES, write_on_a_full_disk

REALS = reachtab.REACH_FIELDS[1:]


def same_bits(a, b):
    """The reach fields of two arrays of reaches, bit for bit."""
    return len(a) == len(b) and all((a[f].view(np.int32) == b[f].view(np.int32)).all() for f in reachtab.REACH_FIELDS)


@pytest.mark.parametrize("source", ["example", "generated"])
def test_read_write_read_gives_the_same_bits_and_the_tools_lines(source, tmp_path):
    reach_file = EXAMPLES / "reaches.txt"
    if source == "generated":
        reach_file = tmp_path / "generated.txt"
        subprocess.run([str(MAKE_REACHES), "9999", str(reach_file)], check=True)
    r = reachtab.read_reaches(reach_file)
    assert reachtab.write_reaches(tmp_path / "written.txt", r) == []
    back = reachtab.read_reaches(tmp_path / "written.txt")
    assert same_bits(back, r)
    assert list(back["LINE"]) == list(range(1, len(r) + 1))
    # reachtab-lines writes the same bytes for the same values.
    subprocess.run([str(REACHTAB_LINES), "--to-csv", "-q", str(reach_file), "-o", str(tmp_path / "r.csv")], check=True)
    subprocess.run([str(REACHTAB_LINES), "-q", str(tmp_path / "r.csv"), "-o", str(tmp_path / "by-tool.txt")],
                   check=True, capture_output=True)
    assert (tmp_path / "written.txt").read_bytes() == (tmp_path / "by-tool.txt").read_bytes()


def test_any_float32_reads_back_as_itself_or_as_the_value_its_warning_names(tmp_path):
    rng = np.random.default_rng(20)
    n = 3000
    bits = rng.integers(0, 2**32, size=(len(REALS), n), dtype=np.uint64).astype(np.uint32)
    values = bits.view(np.float32)
    values[np.isnan(values)] = np.float32(1.5)  # no reach line holds a NaN
    values[:, :4] = [0.0, -0.0, np.inf, -np.inf]
    reaches = {"RCH": np.arange(1, n + 1) % 9000 + 1} | dict(zip(REALS, values))
    warnings = reachtab.write_reaches(tmp_path / "random.txt", reaches)
    back = reachtab.read_reaches(tmp_path / "random.txt")
    assert len(back) == n
    warned = {(w.line, REALS[(w.column - 6) // 8]) for w in warnings}
    assert all(w.kind == "inexact" and w.severity == "warning" for w in warnings)
    for k, f in enumerate(REALS):
        exact = back[f].view(np.uint32) == values[k].view(np.uint32)
        for i in range(n):
            assert exact[i] != ((i + 1, f) in warned), (f, i, values[k][i], back[f][i])
    assert warnings, "random bit patterns include values with more digits than a field holds"
    assert str(warnings[0]).startswith(f"{tmp_path / 'random.txt'}:{warnings[0].line}:")


def test_full_width_writes_values_that_need_every_column(tmp_path):
    r = {f: [1.0] for f in REALS} | {"RCH": [1], "ELUP": [np.float32(12345.67)]}
    narrow = reachtab.write_reaches(tmp_path / "narrow.txt", r)
    assert [(w.line, w.column, w.RCH) for w in narrow] == [(1, 14, 1)]
    assert "ELUP: 12345.67" in narrow[0].message
    assert reachtab.write_reaches(tmp_path / "wide.txt", r, full_width=True) == []
    assert reachtab.read_reaches(tmp_path / "wide.txt")["ELUP"][0] == np.float32(12345.67)
    assert (tmp_path / "wide.txt").read_text()[13:21] == "12345.67"


REFUSED = [
    # (description, changes to reach 1, words of the message)
    ("an RCH wider than its columns", {"RCH": 12345}, "RCH 12345 of reach 1 takes more than the 4 characters"),
    ("a NaN", {"W2": np.nan}, "W2 of reach 1 (RCH 2) is nan"),
]


@pytest.mark.parametrize("what,change,words", REFUSED, ids=[c[0] for c in REFUSED])
def test_a_reach_without_a_line_is_refused_and_nothing_written(what, change, words, tmp_path):
    r = reachtab.read_reaches(EXAMPLES / "reaches.txt")
    for f, v in change.items():
        r[f][1] = v
    (tmp_path / "reaches.txt").write_text("the old reach file\n")
    with pytest.raises(ValueError, match=re.escape(words)):
        reachtab.write_reaches(tmp_path / "reaches.txt", r)
    assert (tmp_path / "reaches.txt").read_text() == "the old reach file\n"
    assert [p.name for p in tmp_path.iterdir()] == ["reaches.txt"]


def test_files_that_cannot_be_written_raise_os_errors_and_leave_the_old_file(tmp_path):
    r = reachtab.read_reaches(EXAMPLES / "reaches.txt")
    with pytest.raises(FileNotFoundError) as caught:
        reachtab.write_reaches(tmp_path / "no-folder" / "reaches.txt", r)
    assert caught.value.filename == str(tmp_path / "no-folder" / "reaches.txt")
    with pytest.raises(FileNotFoundError):
        reachtab.write_reaches("", r)
    # A file-size limit fails the write half way, as a full disk does.
    subprocess.run([str(MAKE_REACHES), "2000", str(tmp_path / "many.txt")], check=True)
    old = tmp_path / "reaches.txt"
    old.write_text("the old reach file\n")
    assert write_on_a_full_disk("write_reaches", old, tmp_path / "many.txt", 50000) == [str(errno.EFBIG), str(old)]
    assert old.read_text() == "the old reach file\n"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["many.txt", "reaches.txt"]


def test_the_file_gets_the_mode_of_a_file_the_user_creates(tmp_path):
    r = reachtab.read_reaches(EXAMPLES / "reaches.txt")
    before = os.umask(0o027)
    try:
        reachtab.write_reaches(tmp_path / "reaches.txt", r)
        assert os.umask(0o027) == 0o027  # left as it was
    finally:
        os.umask(before)
    assert stat.S_IMODE((tmp_path / "reaches.txt").stat().st_mode) == 0o640
