#!/usr/bin/env bash
# Where a run's time goes, phase by phase, from the system calls that start
# each phase (strace -ttt): the process until main's first file, the
# simulated machine, the configuration, the string file, and then what the
# command does: the usage text (/h), or the SEL read and decoded, and the
# file written (/save, /save /hex). Each command runs RUNS times (default 15)
# on the demo machine in a scratch directory; the table gives the medians in
# milliseconds and the system calls each phase makes (the calls counted from
# the one that starts it, the process's first in the first phase). strace slows every system call, so the phases with many calls
# look dearer than they are: compare the same phase before and after.
#
#   bash bench/startup_phases.sh KESTRIX_BINARY [SOURCE_DIR]
#
# The binary's directory holds its string file and sel.ini, as a build does.
set -u
binary=$(realpath "$1")
source_dir=${2:-$(cd "$(dirname "$0")/.." && pwd)}
runs=${RUNS:-15}
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$(dirname "$binary")/sel.ini" "$work/" 2>/dev/null
export KESTRIX_SIMULATE="$source_dir/resources/machines/demo.machine"
export HOME="$work"  # no user's own cache or settings

# phases LABEL MARKER... : the time from each marker (an ERE on the trace's
# lines, looked for after the one before) to the next; the first marker is
# the execve, the last phase ends with the process.
phases() {
  local trace=$1
  shift
  awk -v markers="$*" '
    BEGIN { n = split(markers, m, " ;; "); k = 1 }
    { t = $1 + 0 }
    k <= n && $0 ~ m[k] { at[k] = t; k++ }
    k > 1 { calls[k - 1]++ }
    { last = t }
    END { for (i = 1; i <= n; i++) { if (!(i in at)) at[i] = (i > 1 ? at[i - 1] : last) }
          at[n + 1] = last
          for (i = 1; i <= n; i++) printf "%.3f %d\n", (at[i + 1] - at[i]) * 1000, calls[i] + 0 }'  "$trace"
}

case_number=0
run_case() {
  local name=$1 labels=$2 markers=$3
  shift 3
  local i col all total=0
  case_number=$((case_number + 1))
  all="$work/case$case_number"
  : >"$all"
  for i in $(seq "$runs"); do
    rm -f "$work"/out.*
    (cd "$work" && strace -ttt -o "$work/trace" "$binary" "$@" >/dev/null 2>&1)
    phases "$work/trace" "$markers" | paste -sd' ' >>"$all"
  done
  IFS=';' read -r -a label <<<"$labels"
  local calls_total=0
  for col in "${!label[@]}"; do
    local median calls
    median=$(cut -d' ' -f$((2 * col + 1)) "$all" | sort -n |
      awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    calls=$(cut -d' ' -f$((2 * col + 2)) "$all" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    total=$(awk -v a="$total" -v b="$median" 'BEGIN { print a + b }')
    calls_total=$((calls_total + calls))
    printf '| %s | %s | %.2f | %d |\n' "$name" "${label[$col]}" "$median" "$calls"
  done
  printf '| %s | **whole run** | %.2f | %d |\n' "$name" "$total" "$calls_total"
}

start='execve'
sim='demo\.machine'
config='"sel\.ini"'
strings='\.str"'
out='write\(1,'
common_labels='process start-up (loader, libc, static objects);simulated machine (demo.machine);configuration (sel.ini);string file'
common_markers="$start ;; $sim ;; $config ;; $strings"

echo "| command | phase | median ms | system calls |"
echo "|---|---|---:|---:|"
run_case "/h" "$common_labels;usage text written and exit" "$common_markers ;; $out" /h
save_labels="$common_labels;title, SEL read and decoded;file written, synced, renamed;messages and exit"
save_markers="$common_markers ;; $out ;; Saving the SEL ;; renameat|rename\\("
run_case "/save" "$save_labels" "$save_markers" /save /y out.txt
run_case "/save /hex" "$save_labels" "$save_markers" /save /hex /y out.hex
