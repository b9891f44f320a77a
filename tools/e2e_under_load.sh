#!/usr/bin/env bash
# Runs the end-to-end scenarios (the CTest label e2e) several times in a row
# and reports how many runs passed and how long each took. Unless --idle is
# given, every core is kept busy meanwhile (stress-ng --cpu N when it is
# installed, plain shell busy loops otherwise), so the suite is seen on a
# machine that has no time to spare for it.
#
#   tools/e2e_under_load.sh [--runs N] [--idle] BUILD_DIR
#
# BUILD_DIR is a configured and built tree (build/ after ./test.sh). The
# output of every run is kept under BUILD_DIR/e2e-under-load/. Exit status 0
# when every run passed.
set -euo pipefail

usage() {
    echo "usage: $0 [--runs N] [--idle] BUILD_DIR" >&2
    exit 2
}

runs=20
idle=0
build_dir=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --runs)
            [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage
            runs=$2
            shift 2
            ;;
        --idle)
            idle=1
            shift
            ;;
        -*) usage ;;
        *)
            [[ -z "$build_dir" ]] || usage
            build_dir=$1
            shift
            ;;
    esac
done
[[ -n "$build_dir" && -f "$build_dir/CTestTestfile.cmake" ]] || usage

cores=$(nproc)
logs="$build_dir/e2e-under-load"
mkdir -p "$logs"

load_pids=()
stop_load() {
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

if [[ $idle -eq 1 ]]; then
    load="none (--idle)"
elif command -v stress-ng >/dev/null; then
    stress-ng --cpu "$cores" --quiet &
    load_pids+=($!)
    load="stress-ng --cpu $cores"
else
    for _ in $(seq "$cores"); do
        bash -c 'while :; do :; done' &
        load_pids+=($!)
    done
    load="$cores shell busy loops"
fi

echo "e2e label, $runs runs, $cores cores, load: $load"
passed=0
for run in $(seq "$runs"); do
    log="$logs/run-$run.log"
    started=$(date +%s.%N)
    if ctest --test-dir "$build_dir" -L e2e -j"$cores" --output-on-failure >"$log" 2>&1; then
        verdict=passed
        passed=$((passed + 1))
    else
        failed=$(grep -E '^[[:space:]]+[0-9]+ - e2e_' "$log" | awk '{print $3}' | tr '\n' ' ' || true)
        verdict="FAILED: ${failed:-see $log}"
    fi
    ended=$(date +%s.%N)
    printf "run %2d: %6.1f s  %s\n" "$run" "$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" "$verdict"
done
echo "$passed of $runs runs passed (load: $load; logs in $logs)"
[[ $passed -eq $runs ]]
