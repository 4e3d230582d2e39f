#!/bin/sh
# Runs every fuzz target of a fuzz build for a while, one after the other.
#
#   tests/fuzz/run_fuzzers.sh <fuzz-build-dir> <seconds-per-target>
#
# Each target starts from a scratch copy of its seed corpus plus its past
# findings; the inputs it discovers stay in that scratch folder and never
# reach the repository. An input that makes a target fail is saved under a
# folder named at the end, and the script then exits with status 1.
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 <fuzz-build-dir> <seconds-per-target>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/reachtab-fuzz.XXXXXX")
artifacts="$scratch/artifacts"
failed=""

for target in reach_line_fuzz plain_line_fuzz answer_fuzz render_fuzz csv_fuzz; do
    binary="$build/tests/fuzz/$target"
    if [ ! -x "$binary" ]; then
        echo "$binary is missing: build with -DREACHTAB_FUZZ=ON first" >&2
        exit 2
    fi
    corpus="$scratch/corpus/$target"
    mkdir -p "$corpus" "$artifacts/$target"
    cp "$here/corpus/$target/"* "$corpus/"
    echo "== $target, $seconds s"
    # The regressions folder is read as a second corpus; new inputs go to the
    # first folder only.
    if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target/" "$corpus" "$here/regressions/$target" \
        >"$scratch/$target.log" 2>&1; then
        grep 'cov:' "$scratch/$target.log" | tail -n 1
        grep '^stat::number_of_executed_units' "$scratch/$target.log" || true
    else
        tail -n 40 "$scratch/$target.log"
        failed="$failed $target"
    fi
done

# Only the saved failing inputs and the logs outlive the run.
rm -rf "$scratch/corpus"
if [ -n "$failed" ]; then
    echo "faults found by:$failed; inputs and logs in $scratch" >&2
    exit 1
fi
rm -rf "$scratch"
echo "no faults found"
