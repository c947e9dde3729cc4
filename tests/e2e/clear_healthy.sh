#!/usr/bin/env bash
# /clear succeeds on healthy BMCs: KCS, SSIF, and an erase that needs polling.
source "$(dirname "$0")/clear_lib.bash" "$@"
done_line=$(cleared_line)
for machine in "$source_dir/resources/machines/demo.machine" "$machines/ssif.machine" \
               "$machines/erase_polls.machine"; do
  run_clear "$machine"
  expect_status 0 "$(basename "$machine")"
  expect_no_stderr "$(basename "$machine")"
  if [ -z "$done_line" ] || ! grep -qF -- "$done_line" "$work/out"; then
    echo "FAIL: $(basename "$machine"): no completion message"; cat "$work/out"
    failures=$((failures + 1))
  fi
done
finish
