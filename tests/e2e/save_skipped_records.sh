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

# When the file is not written the skipped records decide the exit code.
printf 'old' >"$run/sel.txt"
run_save "$mixed" n /save sel.txt
expect_status 8 "text, refused overwrite"
finish
