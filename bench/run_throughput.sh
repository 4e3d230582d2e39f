#!/usr/bin/env bash
# End-to-end throughput of reachtab: reach files of 10,000, 100,000 and
# 1,000,000 reaches go through the program's dialog, and each size reports
# its wall time, reaches per second, output bytes per second (table file and
# console together) and peak resident memory, the best of a few runs, beside
# the I/O floor: the best of as many runs of dd writing the same number of
# bytes, 256 KiB at a time, to a new file in the same folder, and how many
# times that floor the program takes. Then the split of the largest size's
# time per reach into its stages, timed by bench/stage_run over every reach
# of that size's file (its line's conversion, its table's rows, its block
# and echo); what they leave of the end-to-end time is the rest (reading and
# writing the files, the kernel, the loop); and the rows alone reach by
# reach, in SSE2 lanes and in AVX2 lanes. For the end-to-end figures of one
# kind of lanes, give a build configured with -DREACHTAB_LANES=sse2 (or
# avx2, scalar). Without stage_run, the
# micro-benchmarks named BM_Stage_<stage> in bench/reachtab_bench give the
# split instead, over a few reaches taken in turn (which understates it).
#
# Each part of the script after the end-to-end table is a section of its
# own, run when its program is built and its size is not 0; a new one goes
# at the end in the same manner.
#
#   bench/run_throughput.sh [BUILD_DIR]
#
# BUILD_DIR (or the environment variable of that name; default "build") is a
# configured and built tree: it needs reachtab, bench/make_reaches and
# preferably bench/bench_run. The script builds nothing. Further settings,
# from the environment:
#   RUNS=3                        runs per size; the fastest counts
#   SIZES="10000 100000 1000000"  reach counts
#   SCRATCH=BUILD_DIR/throughput  where the files go (a 1,000,000-reach table
#                                 file takes about 1.3 GB; each is deleted
#                                 once measured)
#   TIMER=auto                    bench_run, gnu-time or python; auto takes
#                                 the first of these that is there
#   KEEP_REACHES=0                1 keeps the generated reach files
#   STAGES=...                    benchmark filter of the stages when there
#                                 is no stage_run (default: the BM_Stage_
#                                 benchmarks: a reach line read, its table's
#                                 rows, its block and echo laid out); empty
#                                 skips the split
#   STAGE_REPETITIONS=3           repetitions of each stage benchmark (2 or
#                                 more); the median counts
#   SPLICE_SIZE=9999              reach tables of the reachtab-splice run; 0
#                                 skips it
#   SPLICE_FILLER_MB=200          other sections put in front of its model
#                                 input for the memory figure
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-build}}
case $build in /*) ;; *) build=$PWD/$build ;; esac
runs=${RUNS:-3}
sizes=${SIZES:-"10000 100000 1000000"}
scratch=${SCRATCH:-$build/throughput}
timer=${TIMER:-auto}
stages=${STAGES-'^BM_Stage_'}
stage_repetitions=${STAGE_REPETITIONS:-3}

# Targets shown next to the figures.
target_rate=500000         # reaches per second on the largest size
target_rate_size=1000000
target_rss_kib=$((10 * 1024))  # peak resident set, every size

die() { echo "run_throughput: $*" >&2; exit 1; }

reachtab=$build/reachtab
make_reaches=$build/bench/make_reaches
bench_run=$build/bench/bench_run
stage_run=$build/bench/stage_run
[ -x "$reachtab" ] || die "no $reachtab: build the tree first"
[ -x "$make_reaches" ] || die "no $make_reaches: build its target first"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive whole number"
# A single repetition has no median to report.
[[ $stage_repetitions =~ ^[1-9][0-9]*$ && $stage_repetitions -ge 2 ]] || die "STAGE_REPETITIONS must be 2 or more"

if [ "$timer" = auto ]; then
    if [ -x "$bench_run" ]; then timer=bench_run
    elif [ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1; then timer=gnu-time
    elif command -v python3 >/dev/null; then timer=python
    else die "nothing to measure with: build bench_run, or provide GNU time or python3"
    fi
fi
case $timer in
    bench_run) [ -x "$bench_run" ] || die "no $bench_run" ;;
    gnu-time) [ -x /usr/bin/time ] || die "no /usr/bin/time" ;;
    python) command -v python3 >/dev/null || die "no python3" ;;
    *) die "TIMER must be auto, bench_run, gnu-time or python" ;;
esac

mkdir -p "$scratch"
cd "$scratch"
# Plain names in the dialog: the program is run from the scratch folder.
reaches=reaches.txt
tables=tables.txt
answers=answers.txt
console=console.txt
printf '%s\n%s\n' "$reaches" "$tables" >"$answers"
trap 'rm -f "$scratch/$tables" "$scratch/$console" "$scratch/$answers" "$scratch/timing.txt" "$scratch/stages.csv" "$scratch/table.csv" "$scratch/lines.txt" "$scratch/floor.out"
      [ "${KEEP_REACHES:-0}" = 1 ] || rm -f "$scratch/$reaches"' EXIT

# measure PROGRAM: one run of the program with the answers on its input and
# the console in $console. Sets wall (seconds), rss_kib and status.
measure() {
    local program=$1
    rm -f "$tables" "$console"
    case $timer in
        bench_run)
            "$bench_run" "$answers" "$console" "$program" 2>timing.txt || die "bench_run failed: $(cat timing.txt)"
            read -r wall rss_kib status <timing.txt
            ;;
        gnu-time)
            # %e has hundredths only; the wall time comes from the clock around it.
            local t0 t1
            t0=$(date +%s%N)
            /usr/bin/time -o timing.txt -f '%M %x' "$program" <"$answers" >"$console" || true
            t1=$(date +%s%N)
            read -r rss_kib status < <(tail -n 1 timing.txt)
            wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')
            ;;
        python)
            python3 - "$answers" "$console" "$program" >timing.txt <<'PY'
import os, sys, time
stdin_path, stdout_path, command = sys.argv[1], sys.argv[2], sys.argv[3:]
fd_in = os.open(stdin_path, os.O_RDONLY)
fd_out = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
start = time.monotonic()
pid = os.fork()
if pid == 0:
    os.dup2(fd_in, 0)
    os.dup2(fd_out, 1)
    try:
        os.execv(command[0], command)
    finally:
        os._exit(127)
_, wait_status, usage = os.wait4(pid, 0)
wall = time.monotonic() - start
print("%.6f %d %d" % (wall, usage.ru_maxrss, os.waitstatus_to_exitcode(wait_status)))
PY
            read -r wall rss_kib status <timing.txt
            ;;
    esac
}

# io_floor BYTES: the best wall time of $runs runs of dd writing BYTES bytes
# of zeros, 256 KiB at a time, to a new file beside the table file: what the
# kernel and the disk take for the output alone. Sets floor_wall.
io_floor() {
    local bytes=$1 blocks t0 t1 w
    blocks=$(( (bytes + 262143) / 262144 ))
    floor_wall=
    for ((run = 1; run <= runs; run++)); do
        rm -f floor.out
        t0=$(date +%s%N)
        dd if=/dev/zero of=floor.out bs=256k count="$blocks" 2>/dev/null || die "dd failed"
        t1=$(date +%s%N)
        w=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')
        if [ -z "$floor_wall" ] || awk -v a="$w" -v b="$floor_wall" 'BEGIN { exit !(a < b) }'; then floor_wall=$w; fi
    done
    rm -f floor.out
}

# The peak resident set of a child counts what it held between the fork and
# the exec, a copy of the timer itself: a program that does nothing shows
# that floor. A figure at the floor is an upper bound only (python's floor is
# close to the target; bench_run's is libc's).
measure "$(command -v true)"
floor_kib=$rss_kib

echo "reachtab end-to-end throughput: best of $runs, timer $timer (RSS floor $(awk -v k="$floor_kib" 'BEGIN { printf "%.2f", k / 1024 }') MiB), files in $scratch"
echo "targets: >= $target_rate reaches/s on $target_rate_size reaches; peak RSS < $((target_rss_kib / 1024)) MiB at every size"
echo
printf '%9s %9s %12s %14s %10s %10s %9s %8s  %s\n' reaches seconds reaches/s "output MB/s" "output MB" "RSS MiB" "dd floor" "x floor" targets
failed=0
for n in $sizes; do
    [[ $n =~ ^[1-9][0-9]*$ ]] || die "bad size '$n'"
    # About 1.36 kB of table and 80 bytes of console per reach, and the reach file.
    need_kib=$(( n * 1520 / 1024 + 1024 ))
    free_kib=$(df -Pk . | awk 'NR == 2 { print $4 }')
    [ "$free_kib" -gt "$need_kib" ] || die "$n reaches need about $((need_kib / 1024)) MiB in $scratch, $((free_kib / 1024)) MiB free"

    "$make_reaches" "$n" "$reaches"

    best_wall=
    peak_kib=0
    for ((run = 1; run <= runs; run++)); do
        measure "$reachtab"
        [ "$status" = 0 ] || die "reachtab exited with status $status on $n reaches"
        if [ "$run" = 1 ]; then
            # Every reach has its 26-line block, and its echo on the console.
            lines=$(wc -l <"$tables")
            [ "$lines" -eq $((26 * n)) ] || die "$n reaches gave $lines table lines, not $((26 * n))"
            out_bytes=$(( $(stat -c %s "$tables") + $(stat -c %s "$console") ))
        fi
        if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
            best_wall=$wall
        fi
        if [ "$rss_kib" -gt "$peak_kib" ]; then peak_kib=$rss_kib; fi
        rm -f "$tables" "$console"
    done

    io_floor "$out_bytes"

    verdicts=$(awk -v n="$n" -v s="$best_wall" -v kib="$peak_kib" -v rate="$target_rate" \
        -v rate_n="$target_rate_size" -v rss="$target_rss_kib" -v floor="$floor_kib" 'BEGIN {
            v = (kib < rss) ? "RSS ok" : "RSS MISSED"
            if (kib <= floor + 512) v = v " (at the timer floor)"
            if (n == rate_n) v = v ((n / s >= rate) ? ", rate ok" : ", rate MISSED")
            print v }')
    case $verdicts in *MISSED*) failed=1 ;; esac
    awk -v n="$n" -v s="$best_wall" -v b="$out_bytes" -v kib="$peak_kib" -v v="$verdicts" -v f="$floor_wall" 'BEGIN {
        printf "%9d %9.3f %12.0f %14.1f %10.1f %10.2f %9.3f %8.1f  %s\n", n, s, n / s, b / s / 1e6, b / 1e6, kib / 1024, f, s / f, v }'
    if [ "${KEEP_REACHES:-0}" = 1 ]; then cp "$reaches" "reaches-$n.txt"; fi
done

# The stage split of the last size, in microseconds per reach, against the
# end-to-end time: stage_run over every reach of its file when it is built,
# else the median of a few repetitions of each stage micro-benchmark.
# print_stages reads "name microseconds" lines.
print_stages() {
    awk -v n="$n" -v s="$best_wall" '
        { names[++k] = $1; t[k] = $2; sum += $2 }
        END {
            total = s / n * 1e6
            printf "%-32s %12s %8s\n", "stage", "us/reach", "share"
            for (i = 1; i <= k; i++) printf "%-32s %12.3f %7.1f%%\n", names[i], t[i], 100 * t[i] / total
            printf "%-32s %12.3f %7.1f%%\n", "rest (files, kernel, loop)", total - sum, 100 * (total - sum) / total
            printf "%-32s %12.3f %7.1f%%\n", "end to end", total, 100
        }'
}
micro=$build/bench/reachtab_bench
if [ -x "$stage_run" ]; then
    echo
    echo "stages of one reach (fastest of $runs runs of $stage_run over the $n distinct reaches), against $n reaches end to end:"
    for ((run = 1; run <= runs; run++)); do
        "$stage_run" "$reaches" || die "$stage_run failed"
    done | awk '$1 != "reaches" { if (!($1 in best) || $2 < best[$1]) best[$1] = $2; if (!($1 in at)) order[++k] = $1; at[$1] = 1 }
        END { for (i = 1; i <= k; i++) printf "%s %.4f\n", order[i], best[order[i]] / 1000 }' | print_stages
elif [ -n "$stages" ] && [ -x "$micro" ]; then
    echo
    echo "stages of one reach (median of $stage_repetitions repetitions of $micro --benchmark_filter='$stages'), against $n reaches end to end:"
    "$micro" --benchmark_filter="$stages" --benchmark_repetitions="$stage_repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null >stages.csv || die "$micro failed"
    awk -F, '
        function us(t, unit) { return unit == "ns" ? t / 1000 : unit == "us" ? t : unit == "ms" ? t * 1000 : t * 1e6 }
        $1 ~ /_median"$/ { name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); print name, us($4, $5) }' stages.csv | print_stages
    rm -f stages.csv
fi

# The rows of the same reaches each way the program can compute them:
# reach by reach, and in SSE2's and AVX2's lanes (the end-to-end figures
# above are the build's own choice: AVX2 where the processor has it, unless
# the build was configured with -DREACHTAB_LANES=sse2, avx2 or scalar).
if [ -x "$stage_run" ]; then
    echo
    echo "table rows of one reach by the lanes taken (fastest of $runs runs of $stage_run over the $n reaches):"
    printf "%-32s %12s\n" lanes us/reach
    for lanes in scalar sse2 avx2; do
        for ((run = 1; run <= runs; run++)); do
            "$stage_run" "$reaches" "$lanes" 2>/dev/null || break
        done | awk -v lanes="$lanes" '$1 == "table_rows" { if (best == "" || $2 < best) best = $2 }
            END { if (best == "") printf "%-32s %12s\n", lanes, "(not here)"; else printf "%-32s %12.3f\n", lanes, best / 1000 }'
    done
fi

echo
if [ "$failed" = 0 ]; then echo "all targets met"; else echo "some targets missed"; fi

# ---------------------------------------------------------------------------
# reachtab-check on a file of CHECK_SIZE reaches (default 1,000,000): the
# reach file alone, then with the table file reachtab writes for it; wall
# time, reaches per second and peak resident memory of one run each. The
# generated reaches count up to 99999, so most are findings (numbers the
# block header cannot show, or repeated); --quiet keeps the output to the
# summary.
# wall_and_rss COMMAND...: "seconds KiB status" of one run. GNU time
# first: python's child inherits python's resident set until the exec.
wall_and_rss() {
    if [ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1; then
        local t0 t1 status=0
        t0=$(date +%s%N)
        /usr/bin/time -o timing.txt -f '%M' "$@" >/dev/null 2>&1 || status=$?
        t1=$(date +%s%N)
        echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $(tail -n 1 timing.txt) $status"
    else
        python3 - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.monotonic() - start
print("%.3f %d %d" % (wall, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, status))
PY
    fi
}
check_size=${CHECK_SIZE:-1000000}
reachtab_check=$build/reachtab-check
if [ "$check_size" != 0 ] && [ -x "$reachtab_check" ]; then
    echo
    echo "reachtab-check on $check_size reaches (one run each)"
    printf '%-28s %9s %12s %10s\n' check seconds reaches/s "RSS MiB"
    "$make_reaches" "$check_size" "$reaches"
    "$reachtab" <"$answers" >/dev/null
    for what in "reach file" "reach and table file"; do
        if [ "$what" = "reach file" ]; then set -- "$reachtab_check" -q "$reaches"
        else set -- "$reachtab_check" -q "$reaches" "$tables"; fi
        read -r s kib status < <(wall_and_rss "$@")
        # 1: findings, as expected of the generated numbers; 2 would be a failure.
        [ "$status" -le 1 ] || die "reachtab-check exited with status $status"
        awk -v w="$what" -v n="$check_size" -v s="$s" -v kib="$kib" \
            'BEGIN { printf "%-28s %9.3f %12.0f %10.2f\n", w, s, n / s, kib / 1024 }'
    done
    rm -f "$tables" "$reaches"
fi

# ---------------------------------------------------------------------------
# reachtab-lines on a CSV table of LINES_SIZE rows (default 1,000,000) as a
# GIS tool exports it: quoted header names, CRLF, lengths in km, elevations
# in m, values of a few decimals, so that most converted cells need the
# nearest value of seven characters. Wall time, rows per second and peak
# resident memory of one run with --quiet, writing the reach file with -o.
lines_size=${LINES_SIZE:-1000000}
reachtab_lines=$build/reachtab-lines
target_lines_seconds=2
if [ "$lines_size" != 0 ] && [ -x "$reachtab_lines" ]; then
    echo
    echo "reachtab-lines on a table of $lines_size rows (one run; target: under $target_lines_seconds s, memory flat)"
    printf '%-28s %9s %12s %10s\n' table seconds rows/s "RSS MiB"
    awk -v n="$lines_size" 'BEGIN {
        srand(7)
        printf "\"RCH\",\"LENGTH_KM\",\"ELUP_M\",\"ELDN_M\",\"W1\",\"W2\",\"BKFH\",\"SFP\",\"NCH\",\"NFP\"\r\n"
        for (i = 1; i <= n; i++)
            printf "%d,%.3f,%.2f,%.2f,%.1f,%.1f,%.2f,%.3f,%.2f,%.2f\r\n", i % 9999 + 1, 0.1 + rand() * 20,
                250 + rand() * 10, 240 + rand() * 10, 5 + rand() * 50, 60 + rand() * 100, 1 + rand() * 5,
                0.01 + rand() * 0.2, 0.5 + rand(), 0.5 + rand()
    }' >table.csv
    read -r s kib status < <(wall_and_rss "$reachtab_lines" -q --map LENGTH=LENGTH_KM:km --map ELUP=ELUP_M:m \
        --map ELDN=ELDN_M:m -o lines.txt table.csv)
    # 1: written with warnings (the inexact cells, the repeated numbers).
    [ "$status" -le 1 ] || die "reachtab-lines exited with status $status"
    [ "$(wc -l <lines.txt)" -eq "$lines_size" ] || die "reachtab-lines wrote $(wc -l <lines.txt) lines, not $lines_size"
    awk -v n="$lines_size" -v s="$s" -v kib="$kib" -v t="$target_lines_seconds" 'BEGIN {
        printf "%-28s %9.3f %12.0f %10.2f  %s\n", "km and m, CRLF, quoted", s, n / s, kib / 1024, (s < t) ? "ok" : "MISSED" }'
    rm -f table.csv lines.txt
fi

# ---------------------------------------------------------------------------
# reachtab-splice on a model input whose FTABLES section holds SPLICE_SIZE
# reach tables (default 9,999, the most an I4 block number can name) and one
# lake table, 10,000 tables in all, every reach table out of date: the
# blocks from a table file, then computed from the reach file; then the
# same with SPLICE_FILLER_MB (default 200) of other sections in front, to
# show that memory does not grow with the model input. Target: under 1 s
# for 10,000 tables.
splice_size=${SPLICE_SIZE:-9999}
splice_filler_mb=${SPLICE_FILLER_MB:-200}
reachtab_splice=$build/reachtab-splice
if [ "$splice_size" != 0 ] && [ -x "$reachtab_splice" ] && [ -x "$bench_run" ]; then
    echo
    echo "reachtab-splice: $splice_size reach tables replaced in a section of $((splice_size + 1)) tables (one run each)"
    # The old tables: the same reaches drawn with another seed.
    "$make_reaches" "$splice_size" "$reaches" 7
    "$reachtab" <"$answers" >/dev/null
    model=model.inp
    {
        printf 'GLOBAL\n  throughput run\nEND GLOBAL\n\nFTABLES\n'
        cat "$tables"
        printf '  FTABLE  10000\n ROWS COLS ***\n    1    4\n  0.0 0.0 0.0 0.0\n  END FTABLE10000\n\nEND FTABLES\n\nEND RUN\n'
    } >"$model.old"
    "$make_reaches" "$splice_size" "$reaches"
    "$reachtab" <"$answers" >/dev/null
    filler=filler.txt
    awk -v mb="$splice_filler_mb" 'BEGIN { line = sprintf("%-79s", "*** other sections of the model input"); n = mb * 1024 * 1024 / 80; for (i = 0; i < n; i++) print line }' >"$filler"
    printf '%-40s %9s %10s %10s  %s\n' run seconds "model MB" "RSS MiB" target
    splice_failed=0
    for what in "from the table file" "from the reach file" "from the table file, filler in front"; do
        case $what in
            *filler*) cat "$filler" "$model.old" >"$model" ;;
            *) cp "$model.old" "$model" ;;
        esac
        size_mb=$(awk -v b="$(stat -c %s "$model")" 'BEGIN { printf "%.1f", b / 1e6 }')
        case $what in
            *"reach file"*) set -- "$reachtab_splice" "$model" --reaches "$reaches" ;;
            *) set -- "$reachtab_splice" "$model" "$tables" ;;
        esac
        "$bench_run" /dev/null /dev/null "$@" 2>timing.txt || die "bench_run failed: $(cat timing.txt)"
        read -r s kib status < <(tail -n 1 timing.txt)
        [ "$status" = 0 ] || die "reachtab-splice exited with status $status: $(head -n 3 timing.txt)"
        verdict=$(awk -v s="$s" 'BEGIN { print (s < 1.0) ? "< 1 s ok" : "< 1 s MISSED" }')
        case $what in *filler*) verdict="(not timed against the target)" ;; esac
        case $verdict in *MISSED*) splice_failed=1 ;; esac
        awk -v w="$what" -v s="$s" -v m="$size_mb" -v kib="$kib" -v v="$verdict" \
            'BEGIN { printf "%-40s %9.3f %10s %10.2f  %s\n", w, s, m, kib / 1024, v }'
    done
    rm -f "$model" "$model.old" "$filler" "$tables" "$reaches" timing.txt
    if [ "$splice_failed" = 0 ]; then echo "splice target met"; else echo "splice target missed"; fi
fi

# ---------------------------------------------------------------------------
# The Python module on a file of PYTHON_SIZE reaches (default 1,000,000):
# read_reaches on the file, tables() on the array it gives, and
# write_tables, the best of RUNS each, against the targets of a second for
# the first two. Runs when the module is built (build/python/reachtab),
# with the interpreter it was built for.
python_size=${PYTHON_SIZE:-1000000}
python_exe=$(sed -n 's/^Python_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$python_size" != 0 ] && [ -n "$python_exe" ] && ls "$build"/python/reachtab/_core*.so >/dev/null 2>&1; then
    echo
    echo "Python module on $python_size reaches ($python_exe, best of $runs)"
    "$make_reaches" "$python_size" "$reaches"
    PYTHONPATH=$build/python "$python_exe" - "$reaches" "$tables" "$runs" <<'PY'
import sys, time
import reachtab
path, out, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
def best(f):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter(); value = f(); times.append(time.perf_counter() - t0)
    return min(times), value
t_read, reaches = best(lambda: reachtab.read_reaches(path))
t_tables, _ = best(lambda: reachtab.tables(reaches))
t_write, _ = best(lambda: reachtab.write_tables(out, reaches))
n = len(reaches)
print("%-28s %9s %12s  %s" % ("call", "seconds", "reaches/s", "target"))
for name, t, target in (("read_reaches", t_read, 1.0), ("tables", t_tables, 1.0), ("write_tables", t_write, None)):
    verdict = "" if target is None else ("<= %.0f s: %s" % (target, "ok" if t <= target else "MISSED"))
    print("%-28s %9.3f %12.0f  %s" % (name, t, n / t, verdict))
PY
    rm -f "$tables" "$reaches"
fi
if [ -f "${WEB_BUILD:-$root/build-web}/web/index.html" ]; then echo; "$root/bench/web_throughput.sh" "$build" "${WEB_BUILD:-$root/build-web}"; fi

# ---------------------------------------------------------------------------
# Against the same program with every transfer through libf2c, when the
# build has it (-DREACHTAB_F2C_BENCH=ON): the two alternately on
# COMPARE_SIZE reaches (default 100,000; 0 skips it), the fastest of RUNS
# each, and their ratio against its target.
compare_size=${COMPARE_SIZE:-100000}
if [ "$compare_size" != 0 ] && [ -x "$build/bench/reachtab_f2c" ]; then
    echo
    RUNS=$runs SCRATCH=$scratch/compare_f2c "$root/bench/compare_f2c.sh" "$build" "$compare_size"
fi
