"""Hydraulic function tables of stream reaches, as reachtab computes and writes them."""

import os
from typing import Any, Mapping, NamedTuple, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, bytes, os.PathLike]
# A structured array of reach_dtype, a dict of arrays or a pandas DataFrame
# with the columns RCH ... NFP (any letter case).
_Reaches = Union[np.ndarray, Mapping[str, Any], Any]

__version__: str
REACH_FIELDS: tuple[str, ...]
TABLE_FIELDS: tuple[str, ...]
ROWS: int
BLOCK_LINES: int
reach_dtype: np.dtype
table_dtype: np.dtype

class ReachLineError(ValueError):
    """A reach line that does not convert, where reachtab stops with its error report."""

    path: str
    line: int
    column: int
    field: str

class Finding(NamedTuple):
    file: str
    line: int
    column: int
    severity: str
    kind: str
    RCH: Optional[int]
    message: str

class ReachValueWarning(UserWarning):
    """Values of reaches given as columns that no reach line can hold as they are."""

    findings: list[Finding]

class CheckSummary(NamedTuple):
    reach_file: str
    table_file: Optional[str]
    lines: int
    reaches: int
    tabulated: int
    stop_line: Optional[int]
    errors: int
    warnings: int
    counts: dict[str, int]
    table_blocks: Optional[int]
    table_exact: Optional[bool]
    model_input: Optional[bool]

class CheckResult(NamedTuple):
    findings: list[Finding]
    summary: CheckSummary

def read_reaches(path: _Path) -> np.ndarray:
    """The reaches of a reach file: RCH, LENGTH ... NFP and LINE, one element per reach."""

def tables(reaches: _Reaches) -> np.ndarray:
    """The 19-row tables of many reaches: shape (reaches, 19), fields DEPTH ... FLO_THRU."""

def table(reach: Optional[Union[np.void, Mapping[str, Any]]] = None, *, RCH: int = ..., LENGTH: float = ...,
          ELUP: float = ..., ELDN: float = ..., W1: float = ..., W2: float = ..., BKFH: float = ...,
          SFP: float = ..., NCH: float = ..., NFP: float = ...) -> np.ndarray:
    """One reach's table, shape (19,)."""

def block(rch: int, table: npt.ArrayLike) -> list[str]:
    """A reach's block as reachtab writes it: its 26 lines, without line ends."""

def write_tables(path: _Path, reaches: _Reaches, tables: Optional[np.ndarray] = None) -> None:
    """Writes the table file reachtab writes for these reaches, byte for byte, as a new file renamed into place."""

def check(path: _Path, table_path: Optional[_Path] = None, max_per_kind: Optional[int] = None) -> CheckResult:
    """reachtab-check's findings and summary for a reach file, and its table file or model input when given."""

def to_frame(tables: np.ndarray, reaches: Optional[_Reaches] = None) -> Any:
    """A long pandas DataFrame: one row per reach and depth (RCH or REACH, ROW, DEPTH ... FLO_THRU)."""

def plot(table: np.ndarray, ax: Optional[Sequence[Any]] = None) -> list[Any]:
    """The three rating curves of one reach's table (discharge, volume, surface area against depth)."""

def write_reaches(path: _Path, reaches: _Reaches, *, full_width: bool = False) -> list[Finding]:
    """Writes a reach file of these reaches as reachtab-lines does; returns the warnings of inexact values."""

class AsWritten(NamedTuple):
    reaches: Any
    changed: list[Finding]

def as_written(reaches: _Reaches, *, full_width: bool = False) -> AsWritten:
    """The reaches with each real held to the value a reach line carries, and the cells that changed."""

class SpliceRefused(ValueError):
    """reachtab-splice's refusal: the model input is left as it was, byte for byte."""

    model_input: str
    findings: list[Finding]

class SpliceResult(NamedTuple):
    model_input: str
    replaced: list[int]
    added: list[int]
    unchanged: list[int]
    kept: list[int]
    section: tuple[int, int]
    written: bool
    backup: Optional[str]
    findings: list[Finding]
    summary: str
    diff: Optional[str]

def splice(model_input: _Path, reaches: Union[_Reaches, _Path], tables: Optional[np.ndarray] = None, *,
           out: Optional[_Path] = None, backup: Union[bool, str] = False, dry_run: bool = False,
           replace_only: bool = False, force: bool = False, diff: bool = False) -> SpliceResult:
    """Puts reachtab's blocks of these reaches (or of a reach file) into the model input's FTABLES section.

    Raises SpliceRefused with the findings where the splice is refused, and
    ValueError, changing nothing, where a file stands where another kind
    belongs (a reach file given as the model input, the two swapped, ...)."""
