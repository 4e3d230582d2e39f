#!/bin/sh
# Runs every fuzz target of a fuzz build for a while, all at once.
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

targets="reach_line_fuzz plain_line_fuzz answer_fuzz render_fuzz csv_fuzz"
for target in $targets; do
    if [ ! -x "$build/tests/fuzz/$target" ]; then
        echo "$build/tests/fuzz/$target is missing: build with -DREACHTAB_FUZZ=ON first" >&2
        exit 2
    fi
done

# The targets run side by side, each for its own span of seconds; an
# interrupted script stops them all.
pids=""
trap 'kill $pids 2>/dev/null; exit 130' INT TERM
echo "== $targets: $seconds s each, side by side"
for target in $targets; do
    corpus="$scratch/corpus/$target"
    mkdir -p "$corpus" "$artifacts/$target"
    cp "$here/corpus/$target/"* "$corpus/"
    # The regressions folder is read as a second corpus; new inputs go to the
    # first folder only.
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target/" "$corpus" "$here/regressions/$target" \
        >"$scratch/$target.log" 2>&1 &
    pids="$pids $!"
done

# shellcheck disable=SC2086 # the process numbers, one argument each
set -- $pids
for target in $targets; do
    if wait "$1"; then
        echo "== $target: $(grep 'cov:' "$scratch/$target.log" | tail -n 1)"
        grep '^stat::number_of_executed_units' "$scratch/$target.log" || true
    else
        echo "== $target failed:"
        tail -n 40 "$scratch/$target.log"
        failed="$failed $target"
    fi
    shift
done
trap - INT TERM

# Only the saved failing inputs and the logs outlive the run.
rm -rf "$scratch/corpus"
if [ -n "$failed" ]; then
    echo "faults found by:$failed; inputs and logs in $scratch" >&2
    exit 1
fi
rm -rf "$scratch"
echo "no faults found"
