#!/usr/bin/env bash
# A machine file that cannot be read or parsed ends the run with exit code 8
# and one message on standard error naming the file (and the line).
source "$(dirname "$0")/clear_lib.bash" "$@"
check() {  # MACHINE EXPECTED_STDERR_TEXT
  run_clear "$1"
  expect_status 8 "$(basename "$1")"
  if ! grep -qF -- "$2" "$work/err" || [ "$(wc -l <"$work/err")" -ne 1 ]; then
    echo "FAIL: $(basename "$1"): expected one line with '$2' on stderr, got:"; cat "$work/err"
    failures=$((failures + 1))
  fi
}
check "$machines/bad_directive.machine" "$machines/bad_directive.machine:4: unknown directive 'interfaces'"
check "$machines/bad_record.machine" "$machines/bad_record.machine:2: a sel record needs exactly 16 bytes"
check "$work/missing.machine" "cannot read machine file $work/missing.machine"
finish
