#!/usr/bin/env bash
# Runs every target of a fuzzing build for SECONDS each, JOBS at a time
# (default: all side by side), on its seeds, its regression inputs and a
# working corpus kept in BUILD/fuzz-corpus (so a later run goes on from it).
# Prints the executions of each target; exits 1 when one found something:
# the input is then in BUILD/fuzz-artifacts, the log in BUILD/fuzz-logs.
#
#   bash fuzz/run.sh BUILD SECONDS [JOBS]
# BUILD is configured with -DKESTRIX_FUZZ=ON and clang (see fuzz/README.md).
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD SECONDS [JOBS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=()
for f in "$build"/*_fuzz; do
  [ -x "$f" ] && targets+=("$(basename "$f" _fuzz)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build (configure it with -DKESTRIX_FUZZ=ON and clang)" >&2
  exit 1
fi
jobs=${3:-${#targets[@]}}
"$build/fuzz_seeds" "$source_dir" "$build" "$build/fuzz-seeds" >/dev/null || exit 1
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"

run_one() {
  local t=$1
  local inputs=("$build/fuzz-corpus/$t" "$build/fuzz-seeds/$t")
  [ -d "$source_dir/fuzz/regressions/$t" ] && inputs+=("$source_dir/fuzz/regressions/$t")
  mkdir -p "$build/fuzz-corpus/$t"
  "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$t-" "${inputs[@]}" >"$build/fuzz-logs/$t.log" 2>&1
  echo $? >"$build/fuzz-logs/$t.rc"
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-14s %12s %8s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
  log=$build/fuzz-logs/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  result=ok
  if [ "$(cat "$build/fuzz-logs/$t.rc")" != 0 ]; then
    result="FOUND SOMETHING (see $log)"
    status=1
  fi
  printf '%-14s %12s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$result"
done
if [ "$status" -ne 0 ]; then
  for t in "${targets[@]}"; do
    [ "$(cat "$build/fuzz-logs/$t.rc")" = 0 ] && continue
    echo "--- $t"
    grep -E "ERROR|SUMMARY|fuzz check failed|Test unit written" "$build/fuzz-logs/$t.log" | head -n 10
  done
fi
exit $status
