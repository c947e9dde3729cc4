#!/usr/bin/env bash
# An answer for another command than the request: the program prints the one
# diagnostic line "s CMD:xx != r CMD:yy " and the SEL command fails with its
# own code (string 77, exit code 3, no file).
source "$(dirname "$0")/save_lib.bash" "$@"

records="sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 02 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF"
for fault in "40 43" "43 4A"; do
  m=$(machine "mismatch_${fault/ /_}" "$records
fault wrong-cmd $fault")
  set -- $fault
  line="s CMD:$1 != r CMD:$2 "
  run_save "$m" "" /save sel.txt
  expect_status 3 "wrong-cmd $fault"
  expect_said 77 "wrong-cmd $fault"
  [ "$(grep -cxF -- "$line" "$work/out")" -eq 1 ] || { fail "wrong-cmd $fault: no single line '$line'"; show; }
  [ -e "$run/sel.txt" ] && { fail "wrong-cmd $fault: a file was written"; rm -f "$run/sel.txt"; }
done
finish
