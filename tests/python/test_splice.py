# reachtab.splice: the blocks go into the model input's FTABLES section as
# reachtab-splice puts them, byte for byte, from reach columns or a reach
# file; every refusal and failure is an exception that leaves the model
# input as it was, byte for byte, with no file left beside it.
import errno
import os
import shutil
import signal
import subprocess
import sys
import textwrap
import time

import numpy as np
import pytest

import reachtab
from conftest import EXAMPLE_LINE, EXAMPLES, MAKE_REACHES, REACHTAB_SPLICE, reach_line, write_on_a_full_disk

LAKE_BLOCK = (
    "  FTABLE    900\n"
    " ROWS COLS ***\n"
    "    3    4\n"
    "     DEPTH      AREA    VOLUME     DISCH ***\n"
    "       0.0      40.0       0.0       0.0\n"
    "       2.0      42.0      82.0      10.0\n"
    "  END FTABLE900\n")
BEFORE_SECTION = (
    "RUN\n\nGLOBAL\n  test basin: reaches 1 to 4 and the lake\nEND GLOBAL\n\n"
    "FTABLES       *** reaches, then the lake\n*** reach 1: surveyed 1998\n")
BEFORE_3 = "*** reach 3\n"
BEFORE_LAKE = "*** the lake\n"
AFTER_SECTION = "\nEND FTABLES\n\nEXT SOURCES\nEND EXT SOURCES\n\nEND RUN"  # no line end at the end


def reaches():
    return reachtab.read_reaches(EXAMPLES / "reaches.txt")


def block(i, r=None, tables=None):
    """Reach i's block from FTABLE to END FTABLE, as reachtab writes it."""
    r = reaches() if r is None else r
    t = reachtab.tables(r) if tables is None else tables
    return "\n".join(reachtab.block(r["RCH"][i], t[i])[:-1]) + "\n"


def model_input():
    """Reach 1's block out of date, reach 3's up to date, 2 and 4 missing, the lake's of another shape."""
    old_1 = block(0).replace("246.4", "250.0")
    return BEFORE_SECTION + old_1 + "\n" + BEFORE_3 + block(2) + "\n" + BEFORE_LAKE + LAKE_BLOCK + AFTER_SECTION


def spliced():
    """What splicing reaches 1 to 4 must give: 1 replaced, 2 before reach 3's comment, 4 before the lake's."""
    return (BEFORE_SECTION + block(0) + "\n" + block(1) + "\n" + BEFORE_3 + block(2) + "\n" + block(3) + "\n"
            + BEFORE_LAKE + LAKE_BLOCK + AFTER_SECTION)


def crlf(text):
    return text.replace("\n", "\r\n")


def run_splice(*args, cwd):
    return subprocess.run([str(REACHTAB_SPLICE), *map(str, args)], cwd=cwd, capture_output=True, text=True)


def files(folder):
    return sorted(p.name for p in folder.iterdir())


WAYS = [
    # (description, line ends, the reaches as columns or as the reach file)
    ("LF, columns", "\n", "columns"),
    ("CR LF, columns", "\r\n", "columns"),
    ("LF, reach file", "\n", "file"),
    ("CR LF, reach file", "\r\n", "file"),
]


@pytest.mark.parametrize("what,eol,given", WAYS, ids=[w[0] for w in WAYS])
def test_replaces_and_adds_as_reachtab_splice_does(what, eol, given, tmp_path):
    ends = crlf if eol == "\r\n" else (lambda text: text)
    (tmp_path / "model.inp").write_bytes(ends(model_input()).encode())
    (tmp_path / "by-tool.inp").write_bytes(ends(model_input()).encode())
    shutil.copy(EXAMPLES / "reaches.txt", tmp_path / "reaches.txt")
    source = tmp_path / "reaches.txt" if given == "file" else reaches()

    result = reachtab.splice(tmp_path / "model.inp", source)
    assert (tmp_path / "model.inp").read_bytes() == ends(spliced()).encode()
    assert (result.replaced, result.added, result.unchanged, result.kept) == ([1], [2, 4], [3], [900])
    assert result.written and result.backup is None and result.diff is None
    assert result.model_input == str(tmp_path / "model.inp")
    # The same file, and the same summary, as the tool's.
    tool = run_splice("by-tool.inp", "--reaches", "reaches.txt", cwd=tmp_path)
    assert tool.returncode == 0, tool.stderr
    assert (tmp_path / "by-tool.inp").read_bytes() == (tmp_path / "model.inp").read_bytes()
    assert tool.stderr == result.summary.replace(str(tmp_path / "model.inp"), "by-tool.inp") + "\n"
    assert files(tmp_path) == ["by-tool.inp", "model.inp", "reaches.txt"]

    # Once more: nothing to change, and the file is not even touched.
    inode = (tmp_path / "model.inp").stat().st_ino
    again = reachtab.splice(tmp_path / "model.inp", source)
    assert (again.replaced, again.added, again.unchanged, again.written) == ([], [], [1, 2, 3, 4], False)
    assert again.summary.endswith("; nothing to change")
    assert (tmp_path / "model.inp").stat().st_ino == inode


def test_the_options_give_what_the_tools_options_give(tmp_path):
    shutil.copy(EXAMPLES / "reaches.txt", tmp_path / "reaches.txt")
    (tmp_path / "model.inp").write_text(model_input())
    (tmp_path / "tool.inp").write_text(model_input())

    # dry_run with diff: the tool's diff, nothing changed.
    result = reachtab.splice(tmp_path / "model.inp", reaches(), dry_run=True, diff=True)
    tool = run_splice("--dry-run", "--diff", "tool.inp", "--reaches", "reaches.txt", cwd=tmp_path)
    assert tool.returncode == 0, tool.stderr
    assert result.diff == tool.stdout.replace("tool.inp", str(tmp_path / "model.inp"))
    assert result.diff.count("\n+  FTABLE") == 2 and "-     0.250     3.939      0.95      2.79     250.0" in result.diff
    assert "would be replaced" in result.summary and not result.written
    assert (tmp_path / "model.inp").read_text() == model_input()

    # out: a new file, the model input left alone.
    result = reachtab.splice(tmp_path / "model.inp", reaches(), out=tmp_path / "new.inp")
    assert (tmp_path / "new.inp").read_text() == spliced()
    assert (tmp_path / "model.inp").read_text() == model_input()
    assert result.model_input == str(tmp_path / "new.inp")

    # backup, with the default suffix and with one of the caller's.
    for backup, name in ((True, "model.inp.orig"), (".before", "model.inp.before")):
        (tmp_path / "model.inp").write_text(model_input())
        result = reachtab.splice(tmp_path / "model.inp", reaches(), backup=backup)
        assert result.backup == str(tmp_path / name)
        assert (tmp_path / name).read_text() == model_input()
        assert (tmp_path / "model.inp").read_text() == spliced()
        assert result.summary.endswith("the old model input is kept as " + str(tmp_path / name))


def test_changed_tables_give_their_blocks_and_a_block_of_another_shape_a_warning(tmp_path):
    (tmp_path / "model.inp").write_text(model_input())
    r = reaches()
    t = reachtab.tables(r)
    t["DISCH"] *= np.float32(2)
    # Reach 3 renumbered 900: it replaces the lake, with a warning.
    r["RCH"][2] = 900
    result = reachtab.splice(tmp_path / "model.inp", r, t)
    assert (result.replaced, result.added, result.kept) == ([1, 900], [2, 4], [3])
    assert [(f.severity, f.kind, f.line) for f in result.findings] == [
        ("warning", "other-shape", model_input().splitlines().index("  FTABLE    900") + 1)]
    assert str(result.findings[0]).startswith(f"{tmp_path / 'model.inp'}:")
    text = (tmp_path / "model.inp").read_text()
    for i in (0, 1, 2, 3):
        assert block(i, r, t) in text
    # A model input with a second name: that name keeps the old file.
    (tmp_path / "model.inp").write_text(model_input())
    os.link(tmp_path / "model.inp", tmp_path / "other-name.inp")
    result = reachtab.splice(tmp_path / "model.inp", reaches())
    assert [f.kind for f in result.findings] == ["other-names"]
    assert (tmp_path / "other-name.inp").read_text() == model_input()


REFUSALS = [
    # (description, model input, reaches or None for the example's, options, kind of the first finding)
    ("no FTABLES section", "RUN\nEND RUN\n", None, {}, "no-section"),
    ("a block the section lacks, with replace_only", None, None, {"replace_only": True}, "would-add"),
    ("a reach number twice", None, {"RCH": [1, 2, 1]}, {}, "number-twice"),
    ("a reach number that prints as ****", None, {"RCH": [1, 12345, 3]}, {}, "number-prints-stars"),
    ("no reaches", None, {"RCH": []}, {}, "no-tables"),
    ("a block not closed", BEFORE_SECTION + "  FTABLE      1\n" + AFTER_SECTION, None, {}, "block-not-closed"),
]


@pytest.mark.parametrize("what,text,change,options,kind", REFUSALS, ids=[c[0] for c in REFUSALS])
def test_a_refusal_raises_and_leaves_the_model_input_byte_for_byte(what, text, change, options, kind, tmp_path):
    text = model_input() if text is None else text
    (tmp_path / "model.inp").write_text(text)
    r = reaches()
    columns = {f: r[f] for f in reachtab.REACH_FIELDS}
    if change is not None:
        n = len(change["RCH"])
        columns = {f: np.resize(v, n) for f, v in columns.items()} | {"RCH": np.array(change["RCH"], dtype=np.int32)}
    with pytest.raises(reachtab.SpliceRefused) as caught:
        reachtab.splice(tmp_path / "model.inp", columns, **options)
    e = caught.value
    assert isinstance(e, ValueError)
    assert [f.kind for f in e.findings][:1] == [kind]
    assert e.findings[0].severity == "error"
    assert str(e).splitlines() == [str(f) for f in e.findings] + [f"{tmp_path / 'model.inp'}: nothing changed"]
    assert (tmp_path / "model.inp").read_bytes() == text.encode()
    assert files(tmp_path) == ["model.inp"]


def test_a_reach_file_refused_as_the_tool_refuses_it(tmp_path):
    (tmp_path / "model.inp").write_text(model_input())
    (tmp_path / "reaches.txt").write_text(reach_line(1, *["1.0"] * 9) + "\n" + "    2   1.5.0\n")
    with pytest.raises(reachtab.SpliceRefused) as caught:
        reachtab.splice(tmp_path / "model.inp", tmp_path / "reaches.txt")
    tool = run_splice("model.inp", "--reaches", "reaches.txt", cwd=tmp_path)
    assert tool.returncode == 2
    assert str(caught.value).replace(str(tmp_path) + "/", "") + "\n" == tool.stderr
    # reachtab-check's findings of the reach file tell why, the refusal last.
    assert [f.kind for f in caught.value.findings][-2:] == ["bad-character", "reach-line"]
    assert (tmp_path / "model.inp").read_text() == model_input()


MISPLACED = [
    # (description, the model input, the reach file or None for columns)
    ("swapped", "reaches.txt", "model.inp"),
    ("a table file for the reach file", "model.inp", "tables.txt"),
    ("a CSV table for the reach file", "model.inp", "gis.csv"),
    ("a CSV table for the model input", "gis.csv", "reaches.txt"),
    ("the model input twice", "model.inp", "model.inp"),
    ("a reach file for the model input, columns given", "reaches.txt", None),
    ("a table file for the model input, columns given", "tables.txt", None),
]


@pytest.mark.parametrize("what,model,source", MISPLACED, ids=[c[0] for c in MISPLACED])
def test_a_file_out_of_place_is_named_as_the_tool_names_it(what, model, source, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "model.inp").write_text(model_input())
    shutil.copy(EXAMPLES / "reaches.txt", tmp_path / "reaches.txt")
    shutil.copy(EXAMPLES / "gis_reaches.csv", tmp_path / "gis.csv")
    reachtab.write_tables(tmp_path / "tables.txt", reaches())
    before = {name: (tmp_path / name).read_bytes() for name in files(tmp_path)}
    with pytest.raises(ValueError) as caught:
        reachtab.splice(model, reaches() if source is None else source)
    message = str(caught.value)
    assert message.endswith(f"; {model}: nothing changed")
    if source is None:
        assert message.startswith(f"{model} is a ")
        assert ", not a model input;" in message
    else:
        tool = run_splice(model, "--reaches", source, cwd=tmp_path)
        assert tool.returncode == 2
        assert tool.stderr == "reachtab-splice: " + message.replace("; " + model, "\n" + model) + "\n"
    assert {name: (tmp_path / name).read_bytes() for name in files(tmp_path)} == before


def test_unsound_tables_are_refused_with_the_checks_findings_unless_forced(tmp_path):
    (tmp_path / "model.inp").write_text(model_input())
    r = reaches()
    r["NCH"][3] = np.nan
    with pytest.raises(reachtab.SpliceRefused) as caught:
        reachtab.splice(tmp_path / "model.inp", r, out=tmp_path / "new.inp")
    kinds = [(f.kind, f.severity, f.line) for f in caught.value.findings]
    assert kinds == [("prints-nan", "warning", 4), ("unsound-blocks", "error", 4)]
    assert caught.value.findings[0].RCH == 4
    assert files(tmp_path) == ["model.inp"]

    forced = reachtab.splice(tmp_path / "model.inp", r, out=tmp_path / "new.inp", force=True)
    assert [f.kind for f in forced.findings] == ["prints-nan", "forced"]
    assert "nan" in (tmp_path / "new.inp").read_text()

    # From a reach file, the refusal is the command line's, line for line.
    shifted = reach_line(2, "1.5 0", "820.0", "790.0", "20.0", "40.0", "3.0", "0.05", "1.0", "1.0")
    (tmp_path / "reaches.txt").write_text(EXAMPLE_LINE + "\n" + shifted + "\n")
    with pytest.raises(reachtab.SpliceRefused) as caught:
        reachtab.splice(tmp_path / "model.inp", tmp_path / "reaches.txt")
    tool = run_splice("model.inp", "--reaches", "reaches.txt", cwd=tmp_path)
    assert tool.returncode == 2
    assert str(caught.value).replace(str(tmp_path) + "/", "") + "\n" == tool.stderr
    assert [f.kind for f in caught.value.findings] == ["shifted-field", "unsound-blocks"]
    assert (tmp_path / "model.inp").read_text() == model_input()


def test_files_that_cannot_be_read_or_written_raise_os_errors(tmp_path):
    r = reaches()
    with pytest.raises(FileNotFoundError) as caught:
        reachtab.splice(tmp_path / "none.inp", r)
    assert caught.value.filename == str(tmp_path / "none.inp")
    with pytest.raises(IsADirectoryError) as caught:
        reachtab.splice(tmp_path, r)
    assert caught.value.filename == str(tmp_path)
    (tmp_path / "model.inp").write_text(model_input())
    with pytest.raises(FileNotFoundError) as caught:
        reachtab.splice(tmp_path / "model.inp", tmp_path / "none.txt")
    assert caught.value.filename == str(tmp_path / "none.txt")
    with pytest.raises(FileNotFoundError) as caught:
        reachtab.splice(tmp_path / "model.inp", r, out=tmp_path / "no-folder" / "new.inp")
    # Options that do not go together, as the tool refuses them.
    with pytest.raises(ValueError, match="--backup keeps the old model input"):
        reachtab.splice(tmp_path / "model.inp", r, out=tmp_path / "new.inp", backup=True)
    with pytest.raises(ValueError, match="names no other file"):
        reachtab.splice(tmp_path / "model.inp", r, backup="/x")
    with pytest.raises(TypeError):
        reachtab.splice(tmp_path / "model.inp", tmp_path / "model.inp", tables=reachtab.tables(r))
    assert (tmp_path / "model.inp").read_text() == model_input()
    assert files(tmp_path) == ["model.inp"]


def test_a_write_that_fails_half_way_leaves_the_model_input(tmp_path):
    # A file-size limit fails the new file's write, as a full disk does.
    text = model_input()
    (tmp_path / "model.inp").write_text(text)
    assert write_on_a_full_disk("splice", tmp_path / "model.inp", EXAMPLES / "reaches.txt", len(text) + 100) == [
        str(errno.EFBIG), str(tmp_path / "model.inp")]
    assert (tmp_path / "model.inp").read_text() == text
    assert files(tmp_path) == ["model.inp"]


INTERRUPTED = textwrap.dedent("""
    import sys
    import reachtab
    r = reachtab.read_reaches(sys.argv[2])
    t = reachtab.tables(r)
    doubled = t.copy()
    doubled["DISCH"] *= 2
    print("ready", flush=True)
    while True:
        reachtab.splice(sys.argv[1], r, doubled, force=True)
        reachtab.splice(sys.argv[1], r, t, force=True)
""")


def test_an_interrupt_raises_keyboard_interrupt_and_leaves_the_old_file_or_the_new_one(tmp_path):
    subprocess.run([str(MAKE_REACHES), "9000", str(tmp_path / "reaches.txt")], check=True)
    r = reachtab.read_reaches(tmp_path / "reaches.txt")
    reachtab.write_tables(tmp_path / "tables.txt", r)
    model = tmp_path / "model.inp"
    model.write_bytes(b"RUN\nFTABLES\n" + (tmp_path / "tables.txt").read_bytes() + b"END FTABLES\nEND RUN\n")
    t = reachtab.tables(r)
    doubled = t.copy()
    doubled["DISCH"] *= 2
    variants = set()
    for tables in (t, doubled):
        # A generated reach's discharge outgrows its columns: put in all the same.
        reachtab.splice(model, r, tables, out=tmp_path / "variant.inp", force=True)
        variants.add((tmp_path / "variant.inp").read_bytes())
    (tmp_path / "variant.inp").unlink()
    for delay in (0.05, 0.2, 0.5):
        child = subprocess.Popen([sys.executable, "-c", INTERRUPTED, str(model), str(tmp_path / "reaches.txt")],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        child.stdout.readline()
        time.sleep(delay)
        # An interrupt that lands once a new file has its name is let go (the
        # call returns as done), and the loop goes on: interrupt it again.
        for _ in range(300):
            child.send_signal(signal.SIGINT)
            try:
                _, err = child.communicate(timeout=0.2)
                break
            except subprocess.TimeoutExpired:
                pass
        else:
            child.kill()
            _, err = child.communicate()
        # Python ends an uncaught KeyboardInterrupt by the signal itself.
        assert child.returncode == -signal.SIGINT and b"KeyboardInterrupt" in err, err
        assert model.read_bytes() in variants, f"interrupted after {delay} s"
        assert files(tmp_path) == ["model.inp", "reaches.txt", "tables.txt"]
