#!/usr/bin/env bash
# A log with records the text form skips: the text file holds the decodable
# ones, the hex file every record; a successful save ends with exit code 0.
source "$(dirname "$0")/save_lib.bash" "$@"

mixed=$(machine mixed "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 02 00 05 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 03 00 02 00 CA 9A 3B 20 00 05 05 31 6F 02 FF FF
sel 04 00 E5 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D")

run_save "$mixed" "" /save sel.txt
expect_status 0 "text"
expect_said 146 "text"
[ "$(wc -l <"$run/sel.txt")" -eq 9 ] || fail "text: $(wc -l <"$run/sel.txt") lines, expected 7 + 2"
grep -q "^$(str 98 | sed 's/%d/2/')"$'\r\r$' "$run/sel.txt" || fail "text: entry count"
expect_reads_back "$mixed" sel.txt

run_save "$mixed" "" /save /hex sel.hex
expect_status 0 "hex"
[ "$(wc -l <"$run/sel.hex")" -eq 10 ] || fail "hex: $(wc -l <"$run/sel.hex") lines, expected 6 + 4"
expect_reads_back "$mixed" sel.hex hex

# The line on standard error after a text save: how many, of which kind. The
# hex and JSON forms keep every record and say nothing.
ok="sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF"
type05="sel 02 00 05 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF"
type06="sel 03 00 06 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF"
rev05="sel 04 00 02 00 CA 9A 3B 20 00 05 05 31 6F 02 FF FF"
rev01="sel 05 00 02 00 CA 9A 3B 20 00 01 05 31 6F 02 FF FF"
ok2="sel 06 00 02 00 CA 9A 3B 20 00 03 05 31 6F 02 FF FF"
# An SDR of a sensor none of them names: nothing to say about sensor names.
sdr="sdr 01 00 51 02 1E 20 00 01 0A 01 63 40 08 6F FF 7F FF 7F FF 7F C0 00 00 02 81 00 00 00 00 00 00 C3 50 53 55"
while IFS='|' read -r records line; do
  m=$(machine skips "$(for r in $records; do echo "${!r}"; done; echo "$sdr")")
  rm -f "$run/sel.txt"
  run_save "$m" "" /save sel.txt
  expect_status 0 "$records"
  [ "$(cat "$work/err")" = "$line" ] || { fail "$records: standard error is not '$line'"; show; }
  # To standard output the messages and the skip line share standard error.
  run_save "$m" "" /save -
  [ "$(grep -v "^$" "$work/err" | tail -n 1)" = "${line:-$(str 146)}" ] || { fail "$records, -: skip line not last"; show; }
  for form in /hex /json; do
    run_save "$m" "" /save $form -
    ! grep -qF "not in the text file" "$work/err" || { fail "$records $form: a skip line"; show; }
  done
done <<'CASES'
ok type05 type06|2 records of unknown type are not in the text file; /hex and /json keep them
ok type05|1 record of unknown type is not in the text file; /hex and /json keep it
ok rev05 rev01 ok2|2 system event records of unknown event message revision are not in the text file; /hex and /json keep them
rev05 ok|1 system event record of unknown event message revision is not in the text file; /hex and /json keep it
type05 rev05 ok type06|3 records are not in the text file (2 of unknown type, 1 of unknown event message revision); /hex and /json keep them
ok|
CASES

# When the file is not written the skipped records decide the exit code.
printf 'old' >"$run/sel.txt"
run_save_tty "$mixed" n /save sel.txt
expect_status 8 "text, refused overwrite"
finish
