# reachtab.check against reachtab-check's own output, and the pandas and
# matplotlib helpers.
import re
import subprocess

import numpy as np
import pytest

import reachtab
from conftest import EXAMPLE_LINE, EXAMPLES, REACHTAB_CHECK, reach_line, run_reachtab

MISTAKES = "\n".join([
    "  RCH  LENGTH    ELUP    ELDN      W1      W2    BKFH     SFP     NCH     NFP",
    EXAMPLE_LINE,
    "    2     2.3   790.0\t771.5    35.0    60.0     4.5    0.02     1.2     1.5",
    "    3    0.851470.5625 1441.0    12.0    18.0     2.0    0.10    0.85     1.0",
    reach_line(4, "1.5", "768.0", "768.0", "20.0", "40.0", "3.0", "0.05", "1.0", "1.0"),
    reach_line(4, "1.5", "768.0", "760.0", "20.0", "40.0", "3.0", "0.05", "1.0", "0"),
    "",
    "",
])

SUMMARY = re.compile(r"^(?P<file>.*): (?P<reaches>\d+) reach(es)? read, (?P<tabulated>\d+) would be tabulated"
                     r"( \(reachtab stops at line (?P<stop>\d+)\))?: (no findings|(?P<errors>\d+) errors?, "
                     r"(?P<warnings>\d+) warnings?)$")


def run_check(*files):
    return subprocess.run([str(REACHTAB_CHECK), *map(str, files)], capture_output=True, text=True)


def test_findings_and_summary_are_reachtab_checks(tmp_path):
    reach_file = tmp_path / "mistakes.txt"
    reach_file.write_text(MISTAKES)
    findings, summary = reachtab.check(reach_file)
    done = run_check(reach_file)
    assert done.returncode == 1
    assert [str(f) for f in findings] == done.stdout.splitlines()
    m = SUMMARY.match(done.stderr.splitlines()[0])
    assert m, done.stderr
    assert summary.reach_file == str(reach_file)
    assert (summary.reaches, summary.tabulated, summary.stop_line, summary.errors, summary.warnings) == (
        int(m["reaches"]), int(m["tabulated"]), int(m["stop"]), int(m["errors"]), int(m["warnings"]))
    assert sum(summary.counts.values()) == len(findings)
    for kind, n in summary.counts.items():
        assert re.search(rf"^  {kind} +{n} ", done.stderr, re.M), kind
    first = findings[0]
    assert (first.line, first.column, first.severity, first.kind, first.RCH) == (1, 3, "error", "bad-character", None)
    assert {f.RCH for f in findings if f.line == 6} == {4}
    assert summary.table_file is None and summary.table_exact is None


def test_max_per_kind_keeps_fewer_but_counts_all(tmp_path):
    reach_file = tmp_path / "blanks.txt"
    reach_file.write_text(EXAMPLE_LINE + "\n\n\n\n")
    every, summary = reachtab.check(reach_file)
    some, same = reachtab.check(reach_file, max_per_kind=1)
    assert len(every) == 3 and len(some) == 1 and summary == same


def test_a_table_file_is_compared_with_what_reachtab_writes(tmp_path, example_reaches):
    tables = tmp_path / "tables.txt"
    done, written = run_reachtab(example_reaches, tables)
    findings, summary = reachtab.check(example_reaches, tables)
    assert findings == [] and summary.table_exact and summary.table_blocks == 4 and summary.model_input is False
    tables.write_bytes(written.replace(b"  246.4", b"  246.5", 1))
    findings, summary = reachtab.check(example_reaches, tables)
    assert not summary.table_exact
    assert [str(f) for f in findings] == run_check(example_reaches, tables).stdout.splitlines()
    assert findings[0].file == str(tables) and findings[0].kind == "table-differs"
    with pytest.raises(FileNotFoundError) as caught:
        reachtab.check(example_reaches, tmp_path / "none.txt")
    assert caught.value.filename == str(tmp_path / "none.txt")
    with pytest.raises(FileNotFoundError):
        reachtab.check(tmp_path / "none.txt")


@pytest.mark.parametrize("line_end", [b"\n", b"\r\n"])
@pytest.mark.parametrize("changes, kinds", [
    ([], set()),
    ([(b"  246.4", b"  246.5")], {"section-differs"}),
    ([(b"  FTABLE       4", b"  FTABLE       9"), (b"END FTABLE   4", b"END FTABLE   9")], {"section-missing-block"}),
    ([(b"END FTABLE   4", b"END FTABLE   9")], {"section-damaged"}),
])
def test_a_model_input_is_read_as_the_command_line_reads_it(tmp_path, example_reaches, line_end, changes, kinds):
    text = (EXAMPLES / "model.inp").read_bytes()
    for change in changes:
        text = text.replace(*change, 1)
    model = tmp_path / "model.inp"
    model.write_bytes(text.replace(b"\n", line_end))
    findings, summary = reachtab.check(example_reaches, model)
    done = run_check(example_reaches, model)
    assert [str(f) for f in findings] == done.stdout.splitlines()
    assert {f.kind for f in findings} == kinds
    assert summary.model_input and summary.table_exact == (not kinds) == (") up to date for " in done.stderr)


def test_to_frame_has_a_row_per_reach_and_depth(example_reaches):
    pytest.importorskip("pandas")
    r = reachtab.read_reaches(example_reaches)
    t = reachtab.tables(r)
    frame = reachtab.to_frame(t, r)
    assert list(frame.columns) == ["RCH", "ROW", *reachtab.TABLE_FIELDS]
    assert len(frame) == 4 * 19
    assert frame["RCH"].tolist() == [rch for rch in r["RCH"] for _ in range(19)]
    third = frame[frame["RCH"] == 3]
    assert third["ROW"].tolist() == list(range(19))
    for f in reachtab.TABLE_FIELDS:
        assert third[f].to_numpy().tobytes() == t[2][f].tobytes()
        assert frame[f].dtype == np.float32
    assert list(reachtab.to_frame(t[1]).columns)[:2] == ["REACH", "ROW"]


def test_plot_follows_the_reports_rules(tmp_path):
    # A log scale for the example's discharge only: the second reach's
    # volume and the third's area span more than three decades too, but
    # hold negative values, which the report draws on a linear scale. The
    # points drawn red are those the report draws as unsound.
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    reach_file = tmp_path / "curves.txt"
    reach_file.write_text("\n".join([
        EXAMPLE_LINE,
        reach_line(2, "1.5", "820.0", "790.0", "-39.0", "40.0", "3.0", "0.05", "1.0", "1.0"),
        reach_line(3, "1.5", "820.0", "790.0", "20.0", "40.0", "3.0", "-0.05", "1.0", "1.0"),
    ]) + "\n")
    report = tmp_path / "report.html"
    subprocess.run([str(REACHTAB_CHECK), "-q", f"--report={report}", "--reach=1,2,3", str(reach_file)],
                   capture_output=True, check=False)
    charts = report.read_text().split('<svg class="rating"')[1:]
    assert len(charts) == 3
    t = reachtab.tables(reachtab.read_reaches(reach_file))
    for i, chart in enumerate(charts):
        titles = re.findall(r'class="title"[^>]*>([^<]*)<', chart)
        axes = reachtab.plot(t[i])
        assert [a.get_title() for a in axes] == [title.split(" (")[0] for title in titles]
        assert [a.get_yscale() for a in axes] == ["log" if "log scale" in title else "linear" for title in titles]
        red = sum(len(line.get_xdata()) for a in axes for line in a.get_lines() if line.get_color() == "#c62828")
        assert red == chart.count('class="unsound"'), i
        plt.close("all")


def test_plot_draws_the_three_curves():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    r = {"RCH": 1, "LENGTH": 1.5, "ELUP": 820, "ELDN": 790, "W1": 20, "W2": 40, "BKFH": 3, "SFP": 0.05,
         "NCH": 1, "NFP": 1}
    axes = reachtab.plot(reachtab.table(**r))
    assert [a.get_title() for a in axes] == ["Discharge", "Volume", "Surface area"]
    # Discharge spans more than three decades: a log scale; area does not.
    assert axes[0].get_yscale() == "log" and axes[2].get_yscale() == "linear"
    disch = axes[0].get_lines()[0]
    assert np.array_equal(disch.get_xdata(), reachtab.table(**r)["DEPTH"].astype(np.float64))
    # A flat bed: no discharge at all, marked as not growing.
    flat = reachtab.table(**(r | {"ELDN": 820}))
    axes = reachtab.plot(flat)
    assert len(axes[0].get_lines()) >= 2
    import matplotlib.pyplot as plt

    plt.close("all")


def test_files_that_cannot_be_read_raise_and_the_interpreter_goes_on(tmp_path, example_reaches):
    # /proc/self/mem opens and then fails its first read, as a failing disk does.
    failing = "/proc/self/mem"
    cases = [
        (lambda: reachtab.check(tmp_path), IsADirectoryError, str(tmp_path)),
        (lambda: reachtab.check(failing), OSError, failing),
        (lambda: reachtab.check(example_reaches, tmp_path), IsADirectoryError, str(tmp_path)),
        (lambda: reachtab.check(example_reaches, failing), OSError, failing),
        (lambda: reachtab.read_reaches(tmp_path), IsADirectoryError, str(tmp_path)),
        (lambda: reachtab.read_reaches(failing), OSError, failing),
    ]
    for call, exception, name in cases:
        with pytest.raises(exception) as caught:
            call()
        assert caught.value.filename == name
    findings, summary = reachtab.check(example_reaches)
    assert (summary.reaches, summary.errors) == (4, 0)


def test_a_model_input_without_a_section_is_refused_as_the_command_line_refuses_it(tmp_path, example_reaches):
    model = tmp_path / "model.inp"
    model.write_text("RUN\nGLOBAL\nEND GLOBAL\nEND RUN\n")
    with pytest.raises(ValueError, match="without an FTABLES section") as caught:
        reachtab.check(example_reaches, model)
    done = run_check(example_reaches, model)
    assert done.returncode == 2
    assert done.stderr == f"reachtab-check: {caught.value}\n"
