#!/usr/bin/env bash
# /clear fails with exit code 1 when the BMC refuses, is missing or is stuck,
# and never prints the completion message then.
source "$(dirname "$0")/clear_lib.bash" "$@"
source "$(dirname "$0")/save_strings.bash" "$source_dir"
done_line=$(cleared_line)
refused_line=$(str 80)
for machine in clear_refused none stuck; do
  start=$(date +%s)
  run_clear "$machines/$machine.machine"
  elapsed=$(( $(date +%s) - start ))
  expect_status 1 "$machine"
  expect_no_stderr "$machine"
  if [ -n "$done_line" ] && grep -qF -- "$done_line" "$work/out"; then
    echo "FAIL: $machine: completion message printed for a failed clear"
    failures=$((failures + 1))
  fi
  if [ -z "$refused_line" ] || ! grep -qxF -- "$refused_line" "$work/out"; then
    echo "FAIL: $machine: no line '$refused_line'"; cat "$work/out"
    failures=$((failures + 1))
  fi
  # The simulated clock ends every time-out at once.
  if [ "$elapsed" -gt 5 ]; then
    echo "FAIL: $machine: took ${elapsed}s"
    failures=$((failures + 1))
  fi
done
finish
