#!/usr/bin/env bash
# A SEL that cannot be read, or whose records the text form all leaves out:
# string 77, exit code 3, no file. (An empty SEL: save_empty_sel.sh.)
source "$(dirname "$0")/save_lib.bash" "$@"

three="sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 02 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 03 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF"
entry_fails=$(machine entry_fails "$three
fault entry-mismatch 2 9")
info_fails=$(machine info_fails "$three
fault cc 40 C1")
only_skipped=$(machine only_skipped "sel 01 00 05 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF")

for m in "$entry_fails" "$info_fails" "$only_skipped"; do
  for form in "" /hex; do
    [ "$m" = "$only_skipped" ] && [ -n "$form" ] && continue  # the hex form shows every record
    run_save "$m" "" /save $form sel.txt
    what="$(basename "$m" .machine) $form"
    expect_status 3 "$what"
    expect_said 171 "$what"
    expect_said 77 "$what"
    expect_not_said 145 "$what"
    [ -e "$run/sel.txt" ] && { fail "$what: a file was written"; rm -f "$run/sel.txt"; }
  done
done
finish
