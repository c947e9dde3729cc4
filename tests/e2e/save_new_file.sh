#!/usr/bin/env bash
# /save and /save /hex to new files on the demo machine: the files hold the
# header and one line per entry, end every line in CR CR LF, and read back to
# the lines the load made.
source "$(dirname "$0")/save_lib.bash" "$@"

entries=$(grep -c '^sel ' "$demo")

run_save "$demo" "" /save sel.txt
expect_status 0 "text save"
# The two records the text form leaves out are named on standard error, after
# the saved line.
[ "$(cat "$work/err")" = "2 records are not in the text file (1 of unknown type, 1 of unknown event message revision); /hex and /json keep them" ] ||
  { fail "text save: standard error is not the skip line"; show; }
for n in 171 145 146; do expect_said $n "text save"; done
[ -f "$run/sel.txt" ] || fail "no sel.txt"
lines=$(wc -l <"$run/sel.txt")
# 5 header lines, the empty line, the titles, 408 decodable entries (two are skipped).
[ "$lines" -eq $((7 + entries - 2)) ] || fail "sel.txt has $lines lines"
[ "$(grep -c $'\r\r$' "$run/sel.txt")" -eq "$lines" ] || fail "sel.txt: not every line ends in CR CR LF"
grep -q "^$(str 98 | sed "s/%d/$((entries - 2))/")"$'\r\r$' "$run/sel.txt" || fail "sel.txt: entry count line"
[ "$(awk -F'\t' 'NR > 7 && NF != 5' "$run/sel.txt" | wc -l)" -eq 0 ] || fail "sel.txt: a data line without 5 fields"
[ "$(awk 'NR > 7 && length($0) != 253' "$run/sel.txt" | wc -l)" -eq 0 ] || fail "sel.txt: a data line not 251 bytes + CR CR"
expect_reads_back "$demo" sel.txt
# To standard output the messages share standard error: the skip line comes
# right after the saved line.
run_save "$demo" "" /save -
expect_status 0 "text save to -"
[ "$(grep -v '^$' "$work/err" | tail -n 2)" = "$(str 146)"$'\n'"2 records are not in the text file (1 of unknown type, 1 of unknown event message revision); /hex and /json keep them" ] ||
  { fail "text save to -: the skip line does not follow the saved line"; show; }
cmp -s "$work/out" "$run/sel.txt" || fail "text save to -: not the bytes of sel.txt"

run_save "$demo" "" -HEX -Save sel.hex
expect_status 0 "hex save"
expect_no_stderr "hex save"
expect_said 146 "hex save"
lines=$(wc -l <"$run/sel.hex")
[ "$lines" -eq $((6 + entries)) ] || fail "sel.hex has $lines lines, expected $((6 + entries))"
expect_reads_back "$demo" sel.hex hex

# A directory with full stops in its name holds the file as any other.
mkdir -p "$run/saved.logs.directory"
run_save "$demo" "" /save saved.logs.directory/sel.txt
expect_status 0 "save into a directory"
[ -f "$run/saved.logs.directory/sel.txt" ] || fail "no saved.logs.directory/sel.txt"
finish
