# reachtab.as_written holds reach values to what their reach line carries,
# so that a table, a table file or a splice made from them is what reachtab
# makes of the reach file written of them; write_tables and splice warn of
# every value no reach line can hold.
import subprocess
import warnings

import numpy as np
import pytest

import reachtab
from conftest import EXAMPLES, REACHTAB_CHECK

REALS = reachtab.REACH_FIELDS[1:]


def bits(a):
    return np.asarray(a, dtype=np.float32).view(np.uint32)


def mixed_reaches():
    """Example reaches with values of every kind a field may hold: exact,
    with more digits than seven or eight columns take, -0.0 and infinity."""
    r = reachtab.read_reaches(EXAMPLES / "reaches.txt")
    r["NCH"] *= np.float32(1.3)                # 1.5600001 in reach 2
    r["LENGTH"][0] = np.float32(0.0123456789)  # more digits than eight columns take
    r["W1"][1] = np.float32(1234.567)          # eight columns: exact only with full_width
    r["SFP"][2] = -0.0
    r["NFP"][3] = np.inf
    return r


@pytest.mark.parametrize("full_width", [False, True])
def test_held_values_are_those_the_reach_file_gives(tmp_path, full_width):
    r = mixed_reaches()
    held, changed = reachtab.as_written(r, full_width=full_width)
    warned = reachtab.write_reaches(tmp_path / "r.txt", r, full_width=full_width)
    back = reachtab.read_reaches(tmp_path / "r.txt")
    for f in REALS:
        assert (bits(held[f]) == bits(back[f])).all(), f
    # The cells that changed are those write_reaches warns of, in the same words.
    assert [(c.line, c.column, c.kind, c.RCH, c.message) for c in changed] == [
        (w.line, w.column, w.kind, w.RCH, w.message) for w in warned]
    assert {c.file for c in changed} == {"<reaches>"}
    assert (np.float32(1234.567) in held["W1"]) == full_width
    # Held values stay as they are, and the input is left alone.
    again, none = reachtab.as_written(held, full_width=full_width)
    assert none == [] and all((bits(again[f]) == bits(held[f])).all() for f in REALS)
    assert bits(r["NCH"][1]) == bits(np.float32(1.2) * np.float32(1.3))
    assert (held["LINE"] == r["LINE"]).all()
    assert (reachtab.tables(held).tobytes() == reachtab.tables(back).tobytes())


def test_held_reaches_keep_the_kind_and_names_given():
    pd = pytest.importorskip("pandas")
    r = mixed_reaches()
    columns = {f.lower(): r[f].astype(np.float64) for f in reachtab.REACH_FIELDS} | {"name": ["a", "b", "c", "d"]}
    held = reachtab.as_written(columns).reaches
    assert held.keys() == columns.keys() and held["name"] is columns["name"]
    assert held["nch"][1] == np.float32(1.56) and columns["nch"][1] != np.float32(1.56)
    frame = pd.DataFrame(columns, index=[10, 20, 30, 40])
    held_frame = reachtab.as_written(frame).reaches
    assert list(held_frame.columns) == list(frame.columns) and list(held_frame.index) == [10, 20, 30, 40]
    assert (bits(held_frame["nch"].to_numpy()) == bits(held["nch"])).all()
    assert frame["nch"].iloc[1] != np.float32(1.56)


@pytest.mark.parametrize("field, value, words", [
    ("NFP", np.nan, "NFP is nan, which a reach line cannot hold [not-a-number]"),
    ("RCH", 12345, "RCH 12345 takes more than the 4 characters its field has with a blank in front"),
])
def test_values_no_reach_line_holds_are_refused(field, value, words):
    r = reachtab.read_reaches(EXAMPLES / "reaches.txt")
    r[field][2] = value
    with pytest.raises(ValueError, match=words.replace("[", r"\[")) as caught:
        reachtab.as_written(r)
    assert str(caught.value).startswith("<reaches>:3:")


def test_writers_from_columns_warn_of_every_value_no_reach_line_holds(tmp_path):
    model = tmp_path / "model.inp"
    model.write_bytes((EXAMPLES / "model.inp").read_bytes())
    r = mixed_reaches()
    r["ELUP"][3] = np.nan
    calls = {
        "write_tables": lambda reaches, **kw: reachtab.write_tables(tmp_path / "t.txt", reaches, **kw),
        "splice": lambda reaches, **kw: reachtab.splice(model, reaches, dry_run=True, force=True, **kw),
    }
    for name, call in calls.items():
        with pytest.warns(reachtab.ReachValueWarning) as caught:
            call(r)
        assert len(caught) == 1, name
        found = caught[0].message.findings
        # Eight columns hold 1234.567; the rest no line holds.
        assert [(f.line, f.column, f.kind) for f in found] == [
            (1, 6, "inexact"), (2, 62, "inexact"), (4, 14, "not-a-number")], name
        assert "3 values of the reaches" in str(caught[0].message)
        # Reaches a reach file gives, and blocks from tables given, are not warned of.
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            call(reachtab.read_reaches(EXAMPLES / "reaches.txt"))
            call(r, tables=reachtab.tables(r))


@pytest.mark.parametrize("held", [False, True])
def test_a_splice_of_held_values_is_up_to_date_for_their_reach_file(tmp_path, held):
    # The calibration step: a rougher channel, its reach file, its blocks in
    # the model input. From values a reach line cannot hold, reach 2's block
    # is not the one its reach line gives.
    model = tmp_path / "model.inp"
    model.write_bytes((EXAMPLES / "model.inp").read_bytes().replace(b"\n", b"\r\n"))
    trial = reachtab.read_reaches(EXAMPLES / "reaches.txt")
    trial["NCH"] *= 1.3
    if held:
        trial = reachtab.as_written(trial).reaches
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", reachtab.ReachValueWarning)
        reachtab.write_reaches(tmp_path / "trial.rch", trial)
        reachtab.splice(model, trial)
    done = subprocess.run([str(REACHTAB_CHECK), str(tmp_path / "trial.rch"), str(model)], capture_output=True,
                          text=True)
    found = reachtab.check(tmp_path / "trial.rch", model)
    assert [str(f) for f in found.findings] == done.stdout.splitlines()
    if held:
        assert done.returncode == 0 and " up to date for " in done.stderr
        assert found.summary.table_exact
    else:
        assert done.returncode == 1 and "not up to date" in done.stderr
        assert [f.kind for f in found.findings] == ["section-differs"] and found.findings[0].RCH == 2
