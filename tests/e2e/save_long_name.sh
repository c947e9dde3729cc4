#!/usr/bin/env bash
# /save with a name longer than its 256-unit display form: the checks look at
# the file that is written, so an existing one is still asked about.
source "$(dirname "$0")/save_lib.bash" "$@"

clean=$(machine clean "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF")
dir=$(printf 'd%.0s' {1..124})/$(printf 'e%.0s' {1..123})/abcdefghij
mkdir -p "$run/$dir"
echo precious >"$run/$dir/a.txt"
run_save_tty "$clean" n /save "$dir/a.txt"
expect_status 0 "long name, answer n"
expect_said 71 "long name, answer n"
[ "$(cat "$run/$dir/a.txt")" = precious ] || fail "long name: overwritten without the question"
run_save "$clean" "" /save "$dir/new.txt"
expect_status 0 "long name, new file"
[ -s "$run/$dir/new.txt" ] || fail "long name: new file not written"
finish
