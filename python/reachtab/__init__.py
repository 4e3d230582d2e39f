"""Hydraulic function tables of stream reaches, as reachtab computes and writes them.

The reader, the hydraulics, the block writer, the check, the reach-line
writer and the splice into a model input are the program's own, compiled
in: every value is the program's, bit for bit, and every file the one it
writes, byte for byte.

    import reachtab
    reaches = reachtab.read_reaches("reaches.txt")   # structured array, one row per reach
    reaches["NCH"][reaches["RCH"] == 3] = 0.9           # rougher channel for reach 3
    reaches = reachtab.as_written(reaches).reaches      # each value as its reach line carries it
    t = reachtab.tables(reaches)                        # shape (reaches, 19)
    reachtab.write_tables("tables.txt", reaches)        # the table file reachtab writes
    reachtab.write_reaches("reaches-2.txt", reaches)    # the reach file, each value exact
    reachtab.plot(t[2])                                  # rating curves (matplotlib)
    reachtab.splice("model.inp", reaches)               # the blocks into its FTABLES section

Reach fields: RCH (int32) and LENGTH, ELUP, ELDN, W1, W2, BKFH, SFP, NCH, NFP
(float32). Table fields: DEPTH, AREA, VOLUME, DISCH, FLO_THRU (float32).
"""

from __future__ import annotations

import numbers as _numbers
import os as _os
import warnings as _warnings
from collections.abc import Mapping as _Mapping
from typing import NamedTuple as _NamedTuple, Optional as _Optional

import numpy as _np

from . import _core
from ._core import ReachLineError, __version__

__all__ = [
    "REACH_FIELDS",
    "TABLE_FIELDS",
    "ROWS",
    "BLOCK_LINES",
    "reach_dtype",
    "table_dtype",
    "ReachLineError",
    "ReachValueWarning",
    "Finding",
    "CheckSummary",
    "CheckResult",
    "read_reaches",
    "tables",
    "table",
    "block",
    "write_tables",
    "check",
    "write_reaches",
    "AsWritten",
    "as_written",
    "SpliceRefused",
    "SpliceResult",
    "splice",
    "to_frame",
    "plot",
]

# The reach fields and table columns as the compiled core describes them:
# (name, first column, last column, unit, meaning) and (field, caption,
# title, unit).
REACH_FIELDS = tuple(f[0] for f in _core.reach_fields)
TABLE_FIELDS = tuple(c[0] for c in _core.table_columns)
ROWS = _core.NROWS
BLOCK_LINES = _core.BLOCK_LINES
reach_dtype = _core.reach_dtype
table_dtype = _core.table_dtype

_INT32 = _np.iinfo(_np.int32)


def read_reaches(path) -> _np.ndarray:
    """The reaches of a reach file, as reachtab reads them.

    Returns a structured array with one element per reach and the fields RCH
    (int32), LENGTH ... NFP (float32) and LINE (the reach's line number, from
    1). Blank lines are skipped; "\\n" and "\\r\\n" end lines; columns after 77
    are ignored. Reading stops where reachtab stops: at the end of the file,
    or before anything when the first reach has a number of 0 or less (an
    empty array).

    Raises ReachLineError (a ValueError) for a line that does not convert,
    where reachtab ends with its error report, and OSError (with the file's
    name) when the file cannot be opened or read.
    """
    return _core.read_reaches(_os.fspath(path))


def _lookup(reaches):
    """The reaches' columns by upper-case name, and a getter."""
    if isinstance(reaches, _np.ndarray):
        if reaches.dtype.names is None:
            raise TypeError("reaches must be a structured array with the fields RCH ... NFP, "
                            f"not an array of {reaches.dtype}")
        names = reaches.dtype.names
    elif hasattr(reaches, "columns") and hasattr(reaches, "__getitem__"):  # a pandas DataFrame
        names = list(reaches.columns)
    elif isinstance(reaches, _Mapping):
        names = list(reaches.keys())
    else:
        raise TypeError("reaches must be a structured array, a dict of arrays or a pandas DataFrame, "
                        f"not {type(reaches).__name__}")
    by_upper = {}
    for name in names:
        if not isinstance(name, str):
            continue
        key = name.upper()
        if key in by_upper:
            raise ValueError(f"reaches have two columns named {key}: {by_upper[key]!r} and {name!r}")
        by_upper[key] = name
    missing = [f for f in REACH_FIELDS if f not in by_upper]
    if missing:
        raise ValueError("reaches lack the column" + ("s " if len(missing) > 1 else " ") + ", ".join(missing)
                         + " (any letter case); they have " + (", ".join(map(str, names)) or "none"))
    return by_upper, lambda name: reaches[name]


def _values(column, field):
    """A column as a 1-d NumPy array of numbers."""
    if hasattr(column, "to_numpy"):  # a pandas Series
        column = column.to_numpy()
    a = _np.asarray(column)
    if a.ndim == 0:
        a = a.reshape(1)
    if a.ndim != 1:
        raise ValueError(f"{field} must be one value per reach, not an array of shape {a.shape}")
    if a.dtype.kind == "O":
        for i, v in enumerate(a):
            if isinstance(v, (str, bytes)) or not isinstance(v, _numbers.Real):
                raise TypeError(f"{field} holds {v!r} for reach {i}: the column must hold numbers")
        a = a.astype(_np.float64)
    if a.dtype.kind in "US":
        first = a[0] if a.size else ""
        raise TypeError(f"{field} holds text ({first!r} for reach 0): the column must hold numbers")
    if a.dtype.kind not in "biuf":
        raise TypeError(f"{field} holds values of type {a.dtype}: the column must hold real numbers")
    return a


def _reach_number(a):
    if a.dtype.kind == "f":
        whole = _np.isfinite(a) & (a == _np.floor(a))
        if not whole.all():
            i = int(_np.flatnonzero(~whole)[0])
            raise ValueError(f"RCH is {a[i]!r} for reach {i}: reach numbers are whole numbers")
    if a.size and (a.min() < _INT32.min or a.max() > _INT32.max):
        raise ValueError("RCH holds a number beyond the 32-bit range reach numbers have")
    return _np.ascontiguousarray(a, dtype=_np.int32)


def _columns(reaches):
    """RCH as int32 and the nine reals as float32, contiguous and of one length."""
    by_upper, get = _lookup(reaches)
    values = [_values(get(by_upper[f]), f) for f in REACH_FIELDS]
    n = max(len(a) for a in values)
    for f, a in zip(REACH_FIELDS, values):
        if len(a) not in (1, n):
            raise ValueError(f"{f} has {len(a)} values where other columns have {n}")
    values = [_np.broadcast_to(a, (n,)) for a in values]
    rch = _reach_number(values[0])
    reals = [_np.ascontiguousarray(a, dtype=_np.float32) for a in values[1:]]
    return rch, reals


def tables(reaches) -> _np.ndarray:
    """The 19-row tables of many reaches at once.

    `reaches`: the structured array of read_reaches, a dict of arrays or a
    pandas DataFrame with the ten columns RCH ... NFP in any letter case
    (other columns are ignored). Reals are taken as float32 (float64 values
    are rounded once), RCH as int32. NaN and infinite values are computed as
    the program computes them.

    Returns a structured array of shape (reaches, 19) with the fields DEPTH,
    AREA, VOLUME, DISCH and FLO_THRU (float32); row 0 is the empty channel
    (all zeros), rows 1 to 9 lie in the channel, 10 to 18 above bank-full
    height. The loop runs in C++ without the GIL.
    """
    rch, reals = _columns(reaches)
    return _core.tables(rch, reals)


def table(reach=None, **fields) -> _np.ndarray:
    """One reach's table, shape (19,): table(RCH=1, LENGTH=1.5, ..., NFP=1.0).

    The reach may also be given as one record of read_reaches' array or a
    mapping of the ten fields (any letter case).
    """
    if reach is not None:
        if fields:
            raise TypeError("give the reach as one record or as keyword fields, not both")
        if isinstance(reach, _np.void) and reach.dtype.names:
            fields = {name: reach[name] for name in reach.dtype.names}
        elif isinstance(reach, _Mapping) or hasattr(reach, "keys"):
            fields = {name: reach[name] for name in reach.keys()}
        else:
            raise TypeError(f"a reach is a record or a mapping of its fields, not {type(reach).__name__}")
    values = {name: _np.asarray(v).reshape(1) for name, v in fields.items()}
    return tables(values)[0]


def _rows(t, shape):
    """Table rows as a contiguous array of table_dtype."""
    a = _np.asarray(t)
    if a.dtype.names is None:
        raise TypeError(f"a table is a structured array with the fields {', '.join(TABLE_FIELDS)}")
    missing = [f for f in TABLE_FIELDS if f not in a.dtype.names]
    if missing:
        raise ValueError("the table lacks the field" + ("s " if len(missing) > 1 else " ") + ", ".join(missing))
    if a.shape != shape:
        raise ValueError(f"the table has the shape {a.shape}, not {shape}")
    out = _np.empty(shape, dtype=table_dtype)
    for f in TABLE_FIELDS:
        out[f] = _values(a[f].reshape(-1), f).astype(_np.float32).reshape(shape)
    return out


def block(rch, table) -> list:
    """A reach's block as reachtab writes it: a list of its 26 lines, without line ends.

    `table` is one reach's 19 rows (one row of tables(), or table()). Row 0
    is written as the block's fixed line of the empty channel whatever it
    holds; the last line is the empty line that ends every block.
    """
    return _core.block(int(_reach_number(_np.asarray(rch).reshape(1))[0]), _rows(table, (ROWS,)))


def write_tables(path, reaches, tables=None) -> None:
    """Writes the table file reachtab writes for these reaches, byte for byte.

    One block per reach, in order, each from the reach's table as the
    program computes it, or from `tables` (shape (reaches, 19), as tables()
    returns them, perhaps changed) when given. The file is written under a
    new name beside `path` and flushed to disk, then renamed into place: it
    holds whole blocks only, and a failure (a full disk, a folder that
    cannot be written) leaves any older file of that name as it was.

    Blocks computed from values that no reach line can hold as they are
    come with a ReachValueWarning: no reach file gives those blocks (see
    as_written).

    Raises OSError with the file's name when it cannot be written.
    """
    rch, reals = _columns(reaches)
    rows = None if tables is None else _rows(tables, (len(rch), ROWS))
    if rows is None:
        _warn_unheld(rch, reals)
    _core.write_tables(_os.fspath(path), rch, reals, rows)


class Finding(_NamedTuple):
    """One finding of reachtab-check; str() gives its line as the checker prints it."""

    file: str
    line: int
    column: int
    severity: str  # "error" or "warning"
    kind: str  # the name in brackets, such as "bad-character"
    RCH: _Optional[int]  # the reach of the line, None when it holds none
    message: str

    def __str__(self):
        # The tools' own line for it: FILE:LINE:COLUMN: severity: message [kind].
        return _core.finding_line(_os.fspath(self.file), self.line, self.column, self.severity, self.message, self.kind)


class CheckSummary(_NamedTuple):
    """What reachtab-check's summary says."""

    reach_file: str
    table_file: _Optional[str]
    lines: int  # lines read
    reaches: int  # lines that convert
    tabulated: int  # reaches reachtab writes a block for
    stop_line: _Optional[int]  # the line reachtab stops at, None when it reads to the end
    errors: int
    warnings: int
    counts: dict  # findings per kind
    table_blocks: _Optional[int]  # blocks compared with the table file, or the model input's section
    table_exact: _Optional[bool]  # those blocks are exactly what reachtab writes, none missing
    model_input: _Optional[bool]  # the second file is a model input, compared by its FTABLES section


class CheckResult(_NamedTuple):
    findings: list
    summary: CheckSummary


def check(path, table_path=None, max_per_kind=None) -> CheckResult:
    """reachtab-check's findings for a reach file, and for its table file or model input when given.

    The second file is taken as reachtab-check takes it: a model input (a
    file with an FTABLES section) has each reach's block compared with the
    section's block of its number, CR LF line ends and all; a model input
    without one holds no blocks to compare (ValueError, as reachtab-check
    refuses it); any other file is a table file, compared block by block.
    summary.table_exact tells whether they are up to date.

    Returns (findings, summary): the findings as a list of Finding records
    (file, line, column, severity, kind, RCH, message) in the order the
    checker prints them, and a CheckSummary. Every finding is kept unless
    `max_per_kind` limits the number kept per kind (the counts in the
    summary are always complete). Nothing is printed.

    Raises OSError with the file's name when a file cannot be opened or read.
    """
    keep = -1 if max_per_kind is None else int(max_per_kind)
    if keep < -1:
        raise ValueError("max_per_kind must be 0 or more")
    table_path = None if table_path is None else _os.fspath(table_path)
    found, summary = _core.check(_os.fspath(path), table_path, keep)
    return CheckResult([Finding(*f) for f in found], CheckSummary(**summary))


def to_frame(tables, reaches=None):
    """A long pandas DataFrame of tables, one row per reach and depth.

    Columns: RCH (when `reaches` is given, else the reach's position as
    REACH), ROW (0 to 18) and DEPTH ... FLO_THRU. Needs pandas.
    """
    import pandas as pd

    t = _np.asarray(tables)
    if t.ndim == 1:
        t = t.reshape(1, -1)
    t = _rows(t, (t.shape[0], ROWS))
    n = t.shape[0]
    data = {}
    if reaches is not None:
        rch, _ = _columns(reaches)
        if len(rch) != n:
            raise ValueError(f"{n} tables but {len(rch)} reaches")
        data["RCH"] = _np.repeat(rch, ROWS)
    else:
        data["REACH"] = _np.repeat(_np.arange(n), ROWS)
    data["ROW"] = _np.tile(_np.arange(ROWS, dtype=_np.int32), n)
    for f in TABLE_FIELDS:
        data[f] = t[f].reshape(-1)
    return pd.DataFrame(data)


def plot(table, ax=None):
    """The three rating curves of one reach's table, as reachtab-check's report draws them.

    Discharge, volume and surface area against depth, the bank-full depth
    dashed, and the report's rules for the rest: the points it calls unsound
    (a value or depth printed as inf, nan or stars, a value that does not
    grow with depth) in red, and a log scale where no value is negative and
    the positive ones span more than three decades.
    `ax`: three matplotlib Axes to draw into; by default a new figure with
    three panels. Returns the three Axes. Needs matplotlib.
    """
    import matplotlib.pyplot as plt

    t = _rows(table, (ROWS,))
    if ax is None:
        _, ax = plt.subplots(1, 3, figsize=(12, 3.6), layout="constrained")
    axes = list(_np.atleast_1d(ax))
    if len(axes) != 3:
        raise ValueError("plot draws three curves: give three Axes")
    depth = t["DEPTH"].astype(_np.float64)
    bankfull = depth[9]  # row 9 lies at the bank-full height
    # The report's own rules: each panel's column and colour, its scale and
    # its unsound points.
    for a, (column, colour, log, lo, hi, unsound) in zip(axes, _core.chart_panels(t)):
        field, _, title, unit = _core.table_columns[column]
        v = t[field].astype(_np.float64)
        finite = _np.isfinite(v) & _np.isfinite(depth)
        a.plot(depth[finite], v[finite], color=colour, marker="o", markersize=3, linewidth=1.5)
        bad = finite & unsound
        if bad.any():
            a.plot(depth[bad], v[bad], linestyle="none", marker="o", markersize=5, color="#c62828")
        if _np.isfinite(bankfull):
            a.axvline(bankfull, color="#777777", linestyle="--", linewidth=1)
        if log:
            a.set_yscale("log")
        a.set_ylim(lo, hi)
        a.set_title(title)
        a.set_xlabel("depth (ft)")
        a.set_ylabel(unit)
        a.grid(True, alpha=0.3)
    return axes


def write_reaches(path, reaches, *, full_width=False) -> list:
    """Writes a reach file of these reaches, as reachtab-lines writes one.

    One reach line per reach, in order: RCH right-justified in columns 1-5,
    each real in its eight columns as the shortest text that reachtab's
    reader reads back to the very same float32 value, with a blank in front
    of it (all eight columns with `full_width`). So read_reaches() of the
    file gives the reaches back bit for bit, -0.0 and infinities included,
    where reachtab reads them all (a first RCH of 0 or less ends its run
    before anything).

    A real that has no text that short is written as the nearest value that
    has one: returns a list of Finding records, one such warning each
    (kind "inexact", at the field's line and first column of the file).
    Raises ValueError, writing nothing, for an RCH that does not fit its
    columns (-999 to 9999, or -9999 to 99999 with `full_width`) or a NaN,
    which no reach line can hold. The file is written under a new name
    beside `path`, flushed to disk and renamed into place; a failure raises
    OSError with the file's name and leaves any older file as it was.
    reachtab.check(path) then gives reachtab-check's findings for it.
    """
    rch, reals = _columns(reaches)
    return [Finding(*f) for f in _core.write_reaches(_os.fspath(path), rch, reals, bool(full_width))]


class ReachValueWarning(UserWarning):
    """Values of reaches given as columns that no reach line can hold as they are.

    A value whose shortest exact text is wider than its field, even one
    taking all its columns (an RCH beyond -9999 to 99999, a real needing
    more than eight characters), or a nan: a table computed from it is one
    that no reach file gives, as reachtab, reachtab-check and
    reachtab-splice --reaches read the value a reach line carries instead.
    Attribute: findings, one Finding per value (kind "inexact" for a real,
    with the nearest value that fits, "not-a-number" for a nan,
    "rch-does-not-fit" for an RCH). as_written(reaches) gives the values a
    reach line carries.
    """

    def __init__(self, findings):
        self.findings = findings
        n = len(findings)
        super().__init__(f"{n} value{'s' if n > 1 else ''} of the reaches cannot be held by a reach line as "
                         f"{'they are' if n > 1 else 'it is'}, so no reach file gives these tables; the first: "
                         f"{findings[0]}; reachtab.as_written(reaches) gives the values a reach line carries")


def _warn_unheld(rch, reals):
    """A ReachValueWarning for the values no reach line can hold, if any: so
    the reaches of any reach file, as read_reaches gives them, never warn."""
    _, found = _core.as_written(rch, reals, True, False)
    if found:
        _warnings.warn(ReachValueWarning([Finding(*f) for f in found]), stacklevel=3)


class AsWritten(_NamedTuple):
    """The reaches as a reach line carries them, and the cells that changed."""

    reaches: object  # of the kind given: a structured array, a dict of arrays or a DataFrame
    changed: list  # inexact warnings (Finding records), one per cell that changed


def as_written(reaches, *, full_width=False) -> AsWritten:
    """The reaches with each real held to the value a reach line carries for it.

    write_reaches writes a real that has no text short enough for its eight
    columns as the nearest value that has one, and reachtab reads that
    value back; tables(), write_tables() and splice() compute from the
    value given. Computed from the values returned here, they give what
    reachtab gives for the reach file write_reaches writes of them, so a
    model input spliced from them is one reachtab-check finds up to date
    against that reach file.

    Returns AsWritten(reaches, changed): a copy of `reaches` of the same
    kind (structured array, dict of arrays or DataFrame) with its nine real
    columns so held, each keeping its name, and the cells that changed as
    Finding records (kind "inexact", file "<reaches>", the reach's position
    from 1 as the line, the field's first column). Values already held come
    back unchanged, bit for bit. `full_width` as for write_reaches. Raises
    ValueError for a NaN or an RCH wider than its columns, which no reach
    line can hold.
    """
    by_upper, get = _lookup(reaches)
    rch, reals = _columns(reaches)
    values, found = _core.as_written(rch, reals, bool(full_width), True)
    findings = [Finding(*f) for f in found]
    refused = [f for f in findings if f.severity == "error"]
    if refused:
        raise ValueError(f"{refused[0]}" + (f" (and {len(refused) - 1} more)" if len(refused) > 1 else ""))
    if isinstance(reaches, _np.ndarray) or hasattr(reaches, "copy") and hasattr(reaches, "columns"):
        out = reaches.copy()
    else:
        out = dict(reaches)
    for f, v in zip(REACH_FIELDS[1:], values):
        out[by_upper[f]] = v
    return AsWritten(out, findings)


class SpliceRefused(ValueError):
    """reachtab-splice's refusal: the model input is left as it was, byte for byte.

    Attributes: model_input, and findings (Finding records: reachtab-check's
    findings of what would go in, if any, then the refusal). str() of it is
    the lines reachtab-splice writes for it.
    """

    def __init__(self, model_input, findings, summary):
        self.model_input = model_input
        self.findings = findings
        super().__init__("\n".join([str(f) for f in findings] + [summary]))


class SpliceResult(_NamedTuple):
    """What a splice changed, or would change with dry_run."""

    model_input: str  # the file written (out when given), or that would be
    replaced: list  # block numbers replaced with new text
    added: list  # block numbers the section lacked, put in by number order
    unchanged: list  # block numbers whose block already held the new text
    kept: list  # block numbers of the section no new block has
    section: tuple  # the lines of FTABLES and END FTABLES in the model input
    written: bool  # a new file was renamed into place
    backup: _Optional[str]  # where the old model input is kept, with backup
    findings: list  # warnings (Finding records) of the change made
    summary: str  # reachtab-splice's summary, such as "model.inp: 3 blocks replaced (1-3)"
    diff: _Optional[str]  # the unified diff of the change, with diff=True


def splice(model_input, reaches, tables=None, *, out=None, backup=False, dry_run=False, replace_only=False,
           force=False, diff=False) -> SpliceResult:
    """Puts reachtab's blocks into the FTABLES section of a model input, as reachtab-splice does.

    A block replaces the section's block of the same number; a block the
    section lacks goes in by number order (or is refused with
    `replace_only`). Every other byte of the model input stays as it was;
    the new file is written beside it, flushed to disk and renamed into
    place, so the model input is always the old file or the new one.

    `reaches`: the reach columns as tables() takes them (one block per
    reach, from its own table or from `tables`, shape (reaches, 19)), or
    the path of a reach file, whose blocks are those reachtab writes for it
    (as reachtab-splice --reaches). Findings about reaches given as columns
    name the file "<reaches>" and the reach's position from 1.

    Before anything is written, what would go in is checked as
    reachtab-check checks it: the reach file's lines and tables, or the
    printed fields of the blocks of reaches given as columns. A line
    reachtab stops at, a shifted field or a table that prints inf, nan or a
    row of * raises SpliceRefused with those findings, unless `force`;
    other findings come back as warnings.

    `out`: write the new model input there and leave the model input alone.
    `backup`: keep the old model input as MODELINPUT.orig, or under the
    suffix given. `dry_run`: change nothing, say what would change. `diff`:
    the unified diff of the change, in the result's `diff`.

    Returns a SpliceResult (warnings, such as a replaced block of another
    shape, in its findings). Blocks computed from reach values that no reach
    line can hold as they are come with a ReachValueWarning (see
    as_written). Raises SpliceRefused (a ValueError) with the
    findings where reachtab-splice refuses; OSError with the file's name
    where a file cannot be read or written; ValueError for options that do
    not go together, and for a file that stands where another kind belongs
    (a reach file, table file or CSV table as the model input, a table file,
    CSV table or model input as the reach file), in the one line
    reachtab-splice gives, with the command probably meant. In each case
    nothing is changed. An interrupt that comes
    while the new file is written waits until it is whole or removed; then
    KeyboardInterrupt is raised and the model input is as it was.
    """
    if backup is True:
        suffix = ".orig"
    elif backup is False or backup is None:
        suffix = None
    elif isinstance(backup, (str, bytes)):
        suffix = backup
    else:
        raise TypeError(f"backup is True, False or a suffix, not {type(backup).__name__}")
    out = None if out is None else _os.fspath(out)
    model_input = _os.fspath(model_input)
    # The core puts its outcome in `done` before it returns: an interrupt
    # that comes once the new file has its name is too late to undo it, so
    # it goes, as the core lets it go, and the outcome stands.
    done = []
    try:
        if isinstance(reaches, (str, bytes, _os.PathLike)):
            if tables is not None:
                raise TypeError("tables go with reaches given as columns, not with a reach file")
            _core.splice_reach_file(model_input, _os.fspath(reaches), out, suffix, bool(dry_run), bool(replace_only),
                                    bool(force), bool(diff), done)
        else:
            rch, reals = _columns(reaches)
            rows = None if tables is None else _rows(tables, (len(rch), ROWS))
            if rows is None:
                _warn_unheld(rch, reals)
            _core.splice_reaches(model_input, rch, reals, rows, out, suffix, bool(dry_run), bool(replace_only),
                                 bool(force), bool(diff), done)
    except KeyboardInterrupt:
        if not done or not done[0]["written"]:
            raise
    while True:
        try:
            return _splice_outcome(model_input, done[0])
        except KeyboardInterrupt:
            if not done[0]["written"]:
                raise


def _splice_outcome(model_input, d):
    findings = [Finding(*f) for f in d["findings"]]
    status = d["status"]
    if status == "refused":
        raise SpliceRefused(_os.fsdecode(model_input), findings, d["summary"])
    if status == "trouble":
        if d["error"]:
            e = OSError(d["error"], _os.strerror(d["error"]), d["error_file"])
            if hasattr(e, "add_note"):
                e.add_note(d["trouble"] + "; " + d["summary"])
            raise e
        raise ValueError(d["trouble"] + "; " + d["summary"])
    if status == "interrupted":
        raise InterruptedError("interrupted; " + d["summary"])
    text = None if d["diff"] is None else d["diff"].decode("utf-8", "surrogateescape")
    return SpliceResult(d["name"], d["replaced"], d["added"], d["unchanged"], d["kept"], d["section"], d["written"],
                        d["backup"], findings, d["summary"], text)
