#!/usr/bin/env bash
# reachtab against the same program with every transfer through libf2c
# (bench/reachtab_f2c): both run the same dialog on a reach file of N
# generated reaches, alternately, RUNS times each, every run writing a new
# table file and its console into a file; the fastest run of each counts,
# and their ratio (libf2c build over reachtab) is set beside the target.
# Alternating runs see the same state of a shared machine, so the ratio
# holds where absolute times drift from hour to hour.
#
#   bench/compare_f2c.sh [BUILD_DIR] [N]
#
# BUILD_DIR (default "build") is a tree configured with
# -DREACHTAB_F2C_BENCH=ON and built: it needs reachtab, bench/reachtab_f2c,
# bench/make_reaches and bench/bench_run. N defaults to 100000. From the
# environment: RUNS=5 runs of each program; SCRATCH=BUILD_DIR/compare_f2c
# the folder of the files, deleted at the end.
set -euo pipefail

build=${1:-build}
case $build in /*) ;; *) build=$PWD/$build ;; esac
n=${2:-100000}
runs=${RUNS:-5}
scratch=${SCRATCH:-$build/compare_f2c}
target=30

die() { echo "compare_f2c: $*" >&2; exit 1; }

reachtab=$build/reachtab
reachtab_f2c=$build/bench/reachtab_f2c
make_reaches=$build/bench/make_reaches
bench_run=$build/bench/bench_run
[ -x "$reachtab" ] || die "no $reachtab: build the tree first"
[ -x "$reachtab_f2c" ] || die "no $reachtab_f2c: configure with -DREACHTAB_F2C_BENCH=ON and build it"
[ -x "$make_reaches" ] || die "no $make_reaches: build its target first"
[ -x "$bench_run" ] || die "no $bench_run: build its target first"
[[ $n =~ ^[1-9][0-9]*$ ]] || die "N must be a positive whole number"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive whole number"

mkdir -p "$scratch"
cd "$scratch"
# Plain names in the dialog: the programs run in the scratch folder. The
# console goes to a file of its own: libf2c may put a file in place of a
# device it is given.
reaches=reaches.txt
tables=tables.txt
answers=answers.txt
console=console.txt
printf '%s\n%s\n' "$reaches" "$tables" >"$answers"
trap 'rm -f "$scratch/$reaches" "$scratch/$tables" "$scratch/$answers" "$scratch/$console" "$scratch/timing.txt"
      rmdir "$scratch" 2>/dev/null || true' EXIT

"$make_reaches" "$n" "$reaches"

# measure NAME PROGRAM RUN: one run on a new table file; keeps the fastest
# wall time of each NAME in best_NAME.
declare -A best
measure() {
    local name=$1 program=$2 run=$3 wall rss_kib status lines
    rm -f "$tables" "$console"
    "$bench_run" "$answers" "$console" "$program" 2>timing.txt || die "bench_run failed: $(cat timing.txt)"
    read -r wall rss_kib status < <(tail -n 1 timing.txt)
    [ "$status" = 0 ] || die "$name exited with status $status"
    if [ "$run" = 1 ]; then
        # The same work from both: a 26-line block per reach, the dialog,
        # the caption and an echo line per reach.
        lines=$(wc -l <"$tables")
        [ "$lines" -eq $((26 * n)) ] || die "$name gave $lines table lines for $n reaches, not $((26 * n))"
        lines=$(wc -l <"$console")
        [ "$lines" -eq $((n + 4)) ] || die "$name gave $lines console lines for $n reaches, not $((n + 4))"
    fi
    printf '  %-14s run %d  %9.3f s  %8.2f MiB\n' "$name" "$run" "$wall" "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')"
    if [ -z "${best[$name]:-}" ] || awk -v a="$wall" -v b="${best[$name]}" 'BEGIN { exit !(a < b) }'; then
        best[$name]=$wall
    fi
}

echo "reachtab against the libf2c build on $n reaches: $runs runs each, alternating, in $scratch"
for ((run = 1; run <= runs; run++)); do
    measure reachtab "$reachtab" "$run"
    measure reachtab_f2c "$reachtab_f2c" "$run"
done
rm -f "$tables" "$console"

echo
awk -v n="$n" -v r="${best[reachtab]}" -v f="${best[reachtab_f2c]}" -v runs="$runs" -v t="$target" 'BEGIN {
    printf "%-14s %9s %12s\n", "fastest of " runs, "seconds", "reaches/s"
    printf "%-14s %9.3f %12.0f\n", "reachtab", r, n / r
    printf "%-14s %9.3f %12.0f\n", "reachtab_f2c", f, n / f
    printf "ratio (libf2c build / reachtab): %.1fx, target >= %dx: %s\n", f / r, t, (f / r >= t) ? "met" : "MISSED"
}'
