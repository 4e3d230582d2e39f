#!/usr/bin/env bash
# Peak resident memory of every reader of reach files, table files and model
# inputs over files with one very long line: it must not grow with the line.
# A reach line of any length is read (its head kept, the rest scanned); a
# model input or table file line past 65,536 characters is refused at its
# line. Each row prints the command, its exit status and its peak resident
# memory in KiB.
#
#   bench/run_long_lines.sh [BUILD_DIR]
#
# BUILD_DIR (or the environment variable of that name; default "build") is a
# built tree with reachtab, reachtab-check, reachtab-lines, reachtab-splice
# and, when built, the Python module. Settings from the environment:
#   MEGABYTES=256                 length of the long line
#   SCRATCH=BUILD_DIR/long-lines  where the files go (deleted at the end)
set -euo pipefail

BUILD_DIR=$(cd "${1:-${BUILD_DIR:-build}}" && pwd)
MEGABYTES=${MEGABYTES:-256}
SCRATCH=${SCRATCH:-$BUILD_DIR/long-lines}
PYTHON=${PYTHON:-/usr/bin/python3}
mkdir -p "$SCRATCH"
trap 'rm -rf "$SCRATCH"' EXIT
cd "$SCRATCH"

REACH='    1     1.5   820.0   790.0    20.0    40.0     3.0    0.05     1.0     1.0'
# A reach line followed by text past column 77 that goes on for MEGABYTES.
{ printf '%s' "$REACH"; head -c "$((MEGABYTES << 20))" /dev/zero | tr '\0' 'x'; printf '\n%s\n' "${REACH/    1/    2}"; } > reaches.txt
printf '%s\n' "$REACH" > short.txt
printf 'short.txt\ntables.txt\n' | "$BUILD_DIR/reachtab" > /dev/null
{ cat tables.txt; head -c "$((MEGABYTES << 20))" /dev/zero | tr '\0' ' '; printf 'x\n'; } > long-tables.txt
printf 'RUN\nFTABLES\nEND FTABLES\nEND RUN\n' > model.inp
{ printf 'RUN\n'; head -c "$((MEGABYTES << 20))" /dev/zero | tr '\0' '*'; printf '\nFTABLES\nEND FTABLES\nEND RUN\n'; } > long-model.inp

peak() {
    local label=$1
    shift
    local status=0
    /usr/bin/time -f '%M' -o peak.txt "$@" > /dev/null 2>&1 < "${STDIN:-/dev/null}" || status=$?
    printf '%-52s exit %3d  %8d KiB\n' "$label" "$status" "$(tail -1 peak.txt)"
}

echo "one line of $MEGABYTES MB:"
printf 'reaches.txt\nout.txt\n' > answers
STDIN=answers peak "reachtab reaches.txt" "$BUILD_DIR/reachtab"
peak "reachtab-check reaches.txt" "$BUILD_DIR/reachtab-check" reaches.txt
peak "reachtab-check short.txt long-tables.txt" "$BUILD_DIR/reachtab-check" short.txt long-tables.txt
peak "reachtab-lines --to-csv reaches.txt" "$BUILD_DIR/reachtab-lines" --to-csv reaches.txt
peak "reachtab-splice -n model.inp --reaches reaches.txt" "$BUILD_DIR/reachtab-splice" -n model.inp --reaches reaches.txt
peak "reachtab-splice -n model.inp long-tables.txt" "$BUILD_DIR/reachtab-splice" -n model.inp long-tables.txt
peak "reachtab-splice -n long-model.inp tables.txt" "$BUILD_DIR/reachtab-splice" -n long-model.inp tables.txt
if [ -d "$BUILD_DIR/python/reachtab" ]; then
    peak "python: read_reaches('reaches.txt')" env PYTHONPATH="$BUILD_DIR/python" "$PYTHON" -c \
        "import reachtab; reachtab.read_reaches('reaches.txt')"
    peak "python: import only (for comparison)" env PYTHONPATH="$BUILD_DIR/python" "$PYTHON" -c "import reachtab"
fi
