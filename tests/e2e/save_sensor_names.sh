#!/usr/bin/env bash
# Sensor names from the SDR in /save: named lines from the demo machine, the
# same file from the cache, and for a BMC without a usable SDR the file that
# /nosdr gives with one line on standard error saying why (beside the demo's
# line about its skipped records); an unusable cache costs nothing but the
# read.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"
demo=$SOURCE/resources/machines/demo.machine
grep -v '^sdr' "$demo" >plain.machine

run KESTRIX_SIMULATE="$demo" -- /nosdr /save nosdr.txt
expect_rc 0 "/nosdr"
! grep -qF "Sensor names" <<<"$ERR" || fail "/nosdr: a line about sensor names"
! grep -qF "CPU1 Temp" nosdr.txt || fail "/nosdr: a sensor name in the file"

run KESTRIX_SIMULATE="$demo" -- /save first.txt
expect_rc 0 "first read"
! grep -qF "Sensor names" <<<"$ERR" || fail "first read: a line about sensor names"
grep -qF "Temperature #0x30 CPU1 Temp" first.txt || fail "first read: no sensor name"
grep -qF "reading 92 degrees C, threshold 85 degrees C" first.txt || fail "first read: no converted reading"
[ "$(ls "$XDG_CACHE_HOME/kestrix" | wc -l)" -eq 1 ] || fail "no cache file under XDG_CACHE_HOME/kestrix"
cache=$(ls "$XDG_CACHE_HOME"/kestrix/*)

run KESTRIX_SIMULATE="$demo" -- /save cached.txt
cmp -s first.txt cached.txt || fail "the cached run saved another file"

# A damaged cache is read around and replaced.
printf 'KXSDRC1\nbroken' >"$cache"
run KESTRIX_SIMULATE="$demo" -- /save damaged.txt
cmp -s first.txt damaged.txt || fail "a damaged cache changed the file"
[ "$(head -c 8 "$cache")" = "KXSDRC1" ] && [ "$(stat -c %s "$cache")" -gt 100 ] || fail "the damaged cache was not replaced"

# A cache directory that cannot be made (a file in its place).
: >blocked
run KESTRIX_SIMULATE="$demo" XDG_CACHE_HOME="$WORK/blocked" -- /save blocked.txt
expect_rc 0 "unwritable cache"
! grep -qF "Sensor names" <<<"$ERR" || fail "unwritable cache: a line about sensor names"
cmp -s first.txt blocked.txt || fail "an unwritable cache changed the file"

# No SDR, a refused one, bad answers: the /nosdr file and one line saying why.
# machine text|part of the line
cases=(
  "|the BMC's sensor data repository is empty"
  "fault cc 20 C1|the BMC answered command 20h with completion code C1h"
  "fault cc 23 C0|the BMC answered command 23h with completion code C0h"
  "fault short 22|the BMC answered command 22h with 1 data bytes"
)
for c in "${cases[@]}"; do
  IFS='|' read -r extra said <<<"$c"
  { cat "$demo"; echo "$extra"; } >case.machine
  [ -n "$extra" ] || cp plain.machine case.machine
  rm -rf "$XDG_CACHE_HOME" out.txt
  run KESTRIX_SIMULATE=case.machine -- /save out.txt
  expect_rc 0 "$said"
  [ "$(grep -c "Sensor names" <<<"$ERR")" -eq 1 ] || fail "$said: not one line about sensor names"
  grep -qF -- "Sensor names are not available: $said" <<<"$ERR" || fail "$said: no such line"
  cmp -s nosdr.txt out.txt || fail "$said: another file than /nosdr gives"
done
finish
