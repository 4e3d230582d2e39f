#!/usr/bin/env bash
# The page's throughput against the native tools: reach files of 20,000 and
# 100,000 reaches (and a small model input) go through the page in headless
# Chromium, opened from the disk, and through the native tools that make the
# same downloads (reachtab-check --report, reachtab's table file,
# reachtab-lines --to-csv, reachtab-splice --reaches); each size reports the
# milliseconds of both, the best of a few runs, and the page's steps.
#
#   bench/web_throughput.sh [BUILD_DIR [WEB_BUILD_DIR]]
#
# BUILD_DIR (default "build") is a native Release build with make_reaches;
# WEB_BUILD_DIR (default "build-web") a build with -DREACHTAB_WEB=ON. The
# script builds nothing. From the environment: RUNS=3, WEB_SIZES="20000
# 100000", SCRATCH=WEB_BUILD_DIR/throughput.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
web=${2:-build-web}
case $build in /*) ;; *) build=$PWD/$build ;; esac
case $web in /*) ;; *) web=$PWD/$web ;; esac
runs=${RUNS:-3}
sizes=${WEB_SIZES:-"20000 100000"}
scratch=${SCRATCH:-$web/throughput}

die() { echo "web_throughput: $*" >&2; exit 1; }
page=$web/web/index.html
[ -f "$page" ] || die "no $page: build the page first (emcmake cmake -DREACHTAB_WEB=ON)"
for tool in reachtab reachtab-check reachtab-lines reachtab-splice bench/make_reaches; do
    [ -x "$build/$tool" ] || die "no $build/$tool: build the native tree first"
done
[ -d "$root/web/node_modules/playwright-core" ] || (cd "$root/web" && npm install --no-audit --no-fund >/dev/null)

mkdir -p "$scratch"
cp "$root/web/test/model.inp" "$scratch/model.inp"
now_ms() { date +%s%3N; }

# The native tools' time for the page's downloads, the best of RUNS.
native_ms() {
    local best=
    for _ in $(seq "$runs"); do
        local t0 t1
        t0=$(now_ms)
        (
            cd "$scratch"
            "$build/reachtab-check" --report report.html reaches.txt model.inp >check.txt 2>/dev/null || true
            printf '%s\n' reaches.txt tables.txt | "$build/reachtab" >/dev/null
            "$build/reachtab-lines" --to-csv -o reaches.csv reaches.txt 2>/dev/null
            "$build/reachtab-splice" model.inp --reaches reaches.txt -o spliced-model.inp 2>/dev/null
        )
        t1=$(now_ms)
        local t=$((t1 - t0))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}

echo "The page against the native tools (best of $runs; page: Run to done, every download made)"
printf '%-10s %10s %10s %8s  %s\n' reaches "page ms" "native ms" ratio "page load ms, steps ms"
for n in $sizes; do
    "$build/bench/make_reaches" "$n" "$scratch/reaches.txt"
    native=$(native_ms)
    result=$(node "$root/web/test/throughput.js" --page "$page" --reaches "$scratch/reaches.txt" \
        --model "$scratch/model.inp" --runs "$runs")
    page_ms=$(node -e 'console.log(JSON.parse(process.argv[1]).run_ms)' "$result")
    detail=$(node -e 'const r = JSON.parse(process.argv[1]); console.log(r.load_ms + ", " + JSON.stringify(r.steps))' "$result")
    printf '%-10s %10s %10s %8s  %s\n' "$n" "$page_ms" "$native" \
        "$(awk -v a="$page_ms" -v b="$native" 'BEGIN { printf "%.1fx", a / (b > 0 ? b : 1) }')" "$detail"
done
rm -rf "$scratch"
