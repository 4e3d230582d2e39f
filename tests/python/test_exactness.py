# The module's tables and table files against the program's: the table file
# reachtab writes, byte for byte, and the rows' float32 bits against the
# golden tables the hydraulics are held to.
import re
import subprocess

import numpy as np
import pytest

import reachtab
from conftest import EXAMPLE_LINE, MAKE_REACHES, ROOT, reach_line, run_reachtab


def assert_same_table_file(reach_file, tmp_path):
    done, expected = run_reachtab(reach_file, tmp_path / "by-reachtab.txt")
    assert done.returncode == 0, done.stderr
    reaches = reachtab.read_reaches(reach_file)
    t = reachtab.tables(reaches)
    reachtab.write_tables(tmp_path / "from-tables.txt", reaches, t)
    reachtab.write_tables(tmp_path / "from-reaches.txt", reaches)
    assert (tmp_path / "from-tables.txt").read_bytes() == expected
    assert (tmp_path / "from-reaches.txt").read_bytes() == expected
    return reaches, t, expected


def test_example_file_gives_reachtabs_table_file(example_reaches, tmp_path):
    reaches, t, expected = assert_same_table_file(example_reaches, tmp_path)
    assert list(reaches["RCH"]) == [1, 2, 3, 4]
    assert list(reaches["LINE"]) == [1, 2, 3, 4]
    assert t.shape == (4, 19)
    assert (t[:, 0].tolist() == [(0.0,) * 5] * 4)
    # The blocks one by one, as lines.
    lines = expected.decode().split("\n")
    for i, rch in enumerate(reaches["RCH"]):
        assert reachtab.block(rch, t[i]) == lines[i * 26:(i + 1) * 26]


def test_hundred_thousand_generated_reaches(tmp_path):
    reach_file = tmp_path / "reaches.txt"
    subprocess.run([str(MAKE_REACHES), "100000", str(reach_file)], check=True)
    reaches, t, _ = assert_same_table_file(reach_file, tmp_path)
    assert len(reaches) == 100000
    # The reader's values are the nearest floats to the decimals of the
    # lines, as any correct conversion gives them.
    text = reach_file.read_text().splitlines()
    for k, field in enumerate(reachtab.REACH_FIELDS[1:]):
        col = np.array([line[5 + 8 * k:13 + 8 * k] for line in text], dtype=np.float64).astype(np.float32)
        assert np.array_equal(col.view(np.uint32), reaches[field].view(np.uint32)), field
    assert np.array_equal(reaches["RCH"], np.array([int(line[:5]) for line in text], dtype=np.int32))


def golden_reaches():
    """The reaches and rows of tests/hydraulics/golden_rows.hpp, as float32 bits."""
    text = (ROOT / "tests" / "hydraulics" / "golden_rows.hpp").read_text()
    words = {"INF": np.float32(np.inf), "-INF": np.float32(-np.inf),
             "NEG_NAN": np.array([0xFFC00000], dtype=np.uint32).view(np.float32)[0]}

    def value(token):
        token = token.strip()
        if token in words:
            return words[token]
        if token.startswith("-") and token[1:] in words:
            return -words[token[1:]]
        return np.float32(float.fromhex(token.rstrip("f")) if "0x" in token else token.rstrip("f"))

    cases = []
    for m in re.finditer(r"\{//[^\n]*\n\s*\{([^}]*)\},\s*\{\{(.*?)\}\}\}", text, re.S):
        fields = [t.strip() for t in m.group(1).split(",")]
        reach = {"RCH": int(fields[0])}
        reach.update({f: value(v) for f, v in zip(reachtab.REACH_FIELDS[1:], fields[1:])})
        rows = [[value(v) for v in row.split(",")] for row in re.findall(r"\{([^{}]*)\}", m.group(2))]
        cases.append((reach, np.array(rows, dtype=np.float32)))
    assert len(cases) >= 5
    return cases


def test_rows_bit_for_bit_against_golden_tables():
    cases = golden_reaches()
    reaches = {f: [reach[f] for reach, _ in cases] for f in reachtab.REACH_FIELDS}
    t = reachtab.tables(reaches)
    for i, (reach, rows) in enumerate(cases):
        got = np.stack([t[i][f] for f in reachtab.TABLE_FIELDS], axis=1)
        assert got.shape == (19, 5)
        assert not got[0].any()
        assert np.array_equal(got[1:].view(np.uint32), rows.view(np.uint32)), f"reach {reach['RCH']}"
        one = reachtab.table(**reach)
        assert one.tobytes() == t[i].tobytes()


# Reach files whose lines the reader must split as the program does.
LINE = EXAMPLE_LINE
OTHER = reach_line(2, "2.3", "790.0", "771.5", "35.0", "60.0", "4.5", "0.02", "1.2", "1.5")
SPLITS = {
    "LF": (f"{LINE}\n{OTHER}\n", [1, 2]),
    "CR LF": (f"{LINE}\r\n{OTHER}\r\n", [1, 2]),
    "last line without a line end": (f"{LINE}\n{OTHER}", [1, 2]),
    "last line ends in a lone CR": (f"{LINE}\n{OTHER}\r", [1, 2]),
    "blank lines skipped": (f"\n   \n{LINE}\n\n{' ' * 90}\n{OTHER}\n", [3, 6]),
    "blank last piece": (f"{LINE}\n{OTHER}\n      ", [1, 2]),
    "lone CR at the end": (f"{LINE}\n{OTHER}\n\r", [1, 2]),
    "text after column 77": (f"{LINE}   ignored words\r\n{OTHER}xyz\n", [1, 2]),
    "long line ending in CR": (f"{LINE}{' ' * 200}x\r\n{OTHER}\n", [1, 2]),
    "first reach 0 stops the run": (f"{reach_line(0, *['1'] * 9)}\n{LINE}\n", []),
    "later reach 0 is tabulated": (f"{LINE}\n{reach_line(0, *['1'] * 9)}\n{reach_line(-5, *['1'] * 9)}\n", [1, 2, 3]),
    "infinite and huge fields": (f"{reach_line(7, '9E99', '1E39', '-1E39', '1E30', '1E38', '3', '0.05', '1', '1')}\n", [1]),
    "empty file": ("", []),
}


@pytest.mark.parametrize("name", SPLITS)
def test_lines_split_and_stop_as_the_program_does(name, tmp_path):
    content, lines = SPLITS[name]
    reach_file = tmp_path / "reaches.txt"
    reach_file.write_bytes(content.encode())
    reaches, _, _ = assert_same_table_file(reach_file, tmp_path)
    assert list(reaches["LINE"]) == lines


def test_many_threads_read_and_compute_alike(example_reaches):
    from concurrent.futures import ThreadPoolExecutor

    first = reachtab.tables(reachtab.read_reaches(example_reaches)).tobytes()
    with ThreadPoolExecutor(8) as pool:
        results = list(pool.map(lambda _: reachtab.tables(reachtab.read_reaches(example_reaches)).tobytes(), range(32)))
    assert all(r == first for r in results)
    # Checks share nothing either: many at once give the same findings.
    bad = ROOT / "README.md"
    checked = reachtab.check(bad)
    with ThreadPoolExecutor(8) as pool:
        results = list(pool.map(lambda _: reachtab.check(bad), range(16)))
    assert all(r == checked for r in results)


def test_tables_of_many_reaches_are_those_of_each_alone():
    # More reaches than one thread takes: the pieces must join up in order.
    rng = np.random.default_rng(5)
    n = 70000
    reaches = {"RCH": np.arange(1, n + 1), "LENGTH": rng.uniform(0.1, 20, n), "ELUP": rng.uniform(100, 200, n),
               "ELDN": rng.uniform(10, 99, n), "W1": rng.uniform(1, 100, n), "W2": rng.uniform(100, 300, n),
               "BKFH": rng.uniform(0.5, 20, n), "SFP": rng.uniform(0.01, 0.5, n), "NCH": rng.uniform(0.5, 2, n),
               "NFP": rng.uniform(0.5, 2, n)}
    t = reachtab.tables(reaches)
    for i in (0, 16383, 16384, 34999, 35000, n - 1):
        alone = reachtab.table(**{f: reaches[f][i] for f in reachtab.REACH_FIELDS})
        assert alone.tobytes() == t[i].tobytes(), i


def test_random_reach_files_read_as_the_program_reads_them(tmp_path):
    # Reach lines with stray carriage returns, blanks, tabs, letters, commas
    # and cut ends: the module tabulates what the program tabulates and
    # stops with an error on the line the program stops at.
    import random

    rng = random.Random(20)
    base = [EXAMPLE_LINE, OTHER, reach_line(3, "0.85", "771.5", "768.0", "12.0", "18.0", "2.0", "0.1", "0.85", "1.0")]
    stops = 0
    for case in range(200):
        lines = []
        for _ in range(rng.randint(0, 6)):
            line = rng.choice(base + ["", "   "])
            if line and rng.random() < 0.3:
                i = rng.randrange(len(line) + 3)
                line = line[:i] + rng.choice(" \r\t,xE.") + line[i + 1:]
            if rng.random() < 0.2:
                line = line[:rng.randrange(len(line) + 1)]
            lines.append(line + rng.choice(["", "", "\r", "  ", " junk"]))
        content = "\n".join(lines) + rng.choice(["\n", "", "\r\n", "\n  "])
        reach_file = tmp_path / f"case{case}.txt"
        reach_file.write_bytes(content.encode())
        done, expected = run_reachtab(reach_file, tmp_path / "by-reachtab.txt")
        try:
            reaches = reachtab.read_reaches(reach_file)
        except reachtab.ReachLineError as e:
            assert done.returncode != 0, content
            stops += 1
            # What comes before the line reachtab stops at is tabulated.
            before = tmp_path / "before.txt"
            before.write_bytes(b"".join(line + b"\n" for line in content.encode().split(b"\n")[:e.line - 1]))
            reachtab.write_tables(tmp_path / "mine.txt", reachtab.read_reaches(before))
        else:
            assert done.returncode == 0, (content, done.stderr)
            reachtab.write_tables(tmp_path / "mine.txt", reaches)
        assert (tmp_path / "mine.txt").read_bytes() == expected, repr(content)
    assert 20 < stops < 180
