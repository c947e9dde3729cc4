#!/usr/bin/env bash
# Names that are not DOS 8.3 names are refused after the SEL has been read and
# no file is written: a clean load ends with the file-not-created result (exit
# code 4), a load that skipped records with its own result (exit code 8).
source "$(dirname "$0")/save_lib.bash" "$@"

clean=$(machine clean "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF")
for name in verylongname.txt log.text ninechars.txt; do
  run_save "$clean" "" /save "$name"
  expect_status 4 "$name"
  expect_said 171 "$name"
  expect_said 93 "$name"
  expect_not_said 146 "$name"
  [ -e "$run/$name" ] && fail "$name was written"
done
run_save "$demo" "" /save verylongname.txt
expect_status 8 "demo log, long name"  # the skipped records are reported
[ -e "$run/verylongname.txt" ] && fail "verylongname.txt was written"
for name in eightchr.txt a.b short; do
  run_save "$clean" "" /save "$name"
  expect_status 0 "$name"
  [ -f "$run/$name" ] || fail "$name was not written"
done
finish
