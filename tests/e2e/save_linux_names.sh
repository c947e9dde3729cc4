#!/usr/bin/env bash
# Any Linux name is written; a name over the kernel's limits (a component
# over 255 bytes, a path of 4096 bytes or more) is refused after the SEL has
# been read, with a message that names the limit, and no file is written: a
# clean load ends with the file-not-created result (exit code 4), a load that
# skipped records with its own result (exit code 8).
source "$(dirname "$0")/save_lib.bash" "$@"

clean=$(machine clean "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF")
said_limit() {  # STRING_NUMBER LIMIT WHAT: the message with its limit
  local line
  line=$(str "$1" | sed "s/%d/$2/")
  grep -qF -- "$line" "$work/out" || { fail "$3: no '$line' in the output"; show; }
}

# Names the DOS rule refused, and names it never knew.
name255=$(printf 'n%.0s' {1..251}).txt
for name in verylongname.txt log.text ninechars.txt short a.b "with blanks.txt" \
  "$(printf 'caf\xc3\xa9.txt')" "back\\slash" 'c:\sel.txt' "$name255"; do
  run_save "$clean" "" /save "$name"
  expect_status 0 "$name"
  expect_said 146 "$name"
  [ -f "$run/$name" ] || fail "$name was not written"
done
mkdir -p "$run/abs"
run_save "$clean" "" /save "$run/abs/sel-2026-12-22.txt"
expect_status 0 "absolute name"
[ -f "$run/abs/sel-2026-12-22.txt" ] || fail "the absolute name was not written"
if [ -d /var/tmp ] && [ -w /var/tmp ]; then
  target=/var/tmp/kestrix-e2e-$$-sel-2026-12-22.txt
  run_save "$clean" "" /save "$target"
  expect_status 0 "$target"
  [ -f "$target" ] || fail "$target was not written"
  rm -f "$target"
fi

# A component of 256 bytes, in the name or in a directory.
name256=$(printf 'n%.0s' {1..252}).txt
for name in "$name256" "$name256/sel.txt"; do
  run_save "$clean" "" /save "$name"
  expect_status 4 "256-byte component"
  expect_said 171 "256-byte component"
  said_limit 706 255 "256-byte component"
  expect_not_said 146 "256-byte component"
done
[ -z "$(ls -A "$run" | grep '^nnnnnnnnnn.*nnnn.txt$' | grep -v "^$name255$")" ] || fail "a 256-byte name was written"
run_save "$demo" "" /save "$name256"
expect_status 8 "demo log, 256-byte name"  # the skipped records are reported
said_limit 706 255 "demo log, 256-byte name"

# A path of 4095 bytes is written; one of 4096, and one too long for the
# command line's buffer, are refused.
dir100=$(printf 'd%.0s' {1..100})
long=$(printf "$dir100/%.0s" {1..40})  # 4040 bytes
(cd "$run" && mkdir -p "$long")
run_save "$clean" "" /save "${long}$(printf 'x%.0s' {1..55})"
expect_status 0 "path of 4095 bytes"
(cd "$run" && [ -f "${long}$(printf 'x%.0s' {1..55})" ]) || fail "the path of 4095 bytes was not written"
for name in "${long}$(printf 'y%.0s' {1..56})" "${long}${long}y"; do
  run_save "$clean" "" /save "$name"
  expect_status 4 "path of ${#name} bytes"
  said_limit 707 4095 "path of ${#name} bytes"
  expect_not_said 146 "path of ${#name} bytes"
  (cd "$run" && [ -e "$name" ]) && fail "the path of ${#name} bytes was written"
done
finish
