#!/usr/bin/env bash
# /save into a directory that does not exist: the medium is writable, the file
# cannot be created (string 82 with the name, exit code 4), and the drive is
# not reported as write-protected.
source "$(dirname "$0")/save_lib.bash" "$@"

clean=$(machine clean "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF")
printf 'x' >"$run/plain.txt"
for name in nodir/sel.txt no/such/dir/sel.txt plain.txt/sel.txt "$run/nodir/sel.txt"; do
  run_save "$clean" "" /save "$name"
  expect_status 4 "$name"
  expect_said 145 "$name"
  grep -qF -- "$(str 82 | sed "s|%s|$name|")" "$work/out" || { fail "$name: no file-not-created message"; show; }
  expect_not_said 94 "$name"
done
[ -z "$(ls -A "$run" | grep -v '^plain.txt$')" ] || fail "something was created: $(ls -A "$run")"
finish
