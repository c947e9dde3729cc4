#!/usr/bin/env bash
# /save to an existing file: the question is asked, one byte of standard input
# answers it; y replaces the file, anything else keeps it.
source "$(dirname "$0")/save_lib.bash" "$@"

clean=$(machine clean "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 02 00 02 00 CA 9A 3B 20 00 04 01 30 01 59 5A 50")
old="an earlier log"

for form in "" /hex; do
  for answer in y Y; do
    printf '%s' "$old" >"$run/sel.txt"
    run_save "$clean" "$answer" /save $form sel.txt
    expect_status 0 "answer $answer $form"
    expect_said 71 "answer $answer $form"
    expect_said 146 "answer $answer $form"
    grep -q "^$(str 97 | sed 's/%d/1/; s/%d/5/')"$'\r\r$' "$run/sel.txt" || fail "answer $answer $form: file not replaced"
  done
done
expect_reads_back "$clean" sel.txt hex

# Refusals keep the file; the result is the load's: 0 for a clean log, and the
# skipped-record result (exit code 8) for the demo log, which skips two records.
for input in n N x "" $'\n'; do
  printf '%s' "$old" >"$run/sel.txt"
  run_save "$clean" "$input" /save sel.txt
  expect_status 0 "answer '$input'"
  expect_said 71 "answer '$input'"
  expect_not_said 146 "answer '$input'"
  [ "$(cat "$run/sel.txt")" = "$old" ] || fail "answer '$input': the file changed"
done
run_save "$demo" n /save sel.txt
expect_status 8 "demo log, answer n"
[ "$(cat "$run/sel.txt")" = "$old" ] || fail "demo log, answer n: the file changed"
run_save "$demo" y /save sel.txt
expect_status 0 "demo log, answer y"
finish
