#!/usr/bin/env bash
# Two builds of reachtab on the same reach file: the table files, the
# console, the error stream and the exit status must be the same, byte for
# byte.
#
#   bench/compare_runs.sh REFERENCE_REACHTAB REACHTAB REACH_FILE [SCRATCH]
#
# SCRATCH (default: a new folder under /tmp, removed afterwards) holds the
# two runs' files. Prints "same" and exits 0, or says what differs and exits 1.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: compare_runs.sh REFERENCE_REACHTAB REACHTAB REACH_FILE [SCRATCH]" >&2; exit 2; }
reference=$1 program=$2 reaches=$(realpath "$3")
scratch=${4:-$(mktemp -d)}
[ $# -ge 4 ] || trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/a" "$scratch/b"
run() {  # run PROGRAM DIR
    rm -f "$2/tables.txt" "$2/console.txt" "$2/errors.txt" "$2/status.txt"
    (cd "$2" && { "$1" >console.txt 2>errors.txt <<<"$reaches"$'\n'tables.txt; echo $? >status.txt; }) 2>/dev/null || true
}
run "$reference" "$scratch/a"
run "$program" "$scratch/b"
differs=0
for f in tables.txt console.txt errors.txt status.txt; do
    [ -e "$scratch/a/$f" ] || [ -e "$scratch/b/$f" ] || continue
    if ! cmp -s "$scratch/a/$f" "$scratch/b/$f"; then
        echo "compare_runs: $f differs: $(cmp "$scratch/a/$f" "$scratch/b/$f" 2>&1 | head -1)"
        differs=1
    fi
done
[ "$differs" = 0 ] && echo "same: $(cat "$scratch/a/tables.txt" 2>/dev/null | wc -c) table bytes, $(wc -l <"$scratch/a/console.txt") console lines, status $(cat "$scratch/a/status.txt")"
exit "$differs"
