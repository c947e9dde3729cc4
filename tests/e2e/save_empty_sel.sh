#!/usr/bin/env bash
# An empty SEL is a healthy server's answer: "The SEL is empty.", exit code
# 2, and nothing written in any form, not even to standard output.
source "$(dirname "$0")/save_lib.bash" "$@"

empty=$(machine empty "sel-version 51")
for form in "" /hex /json; do
  for target in sel.txt -; do
    what="empty SEL, /save $form $target"
    run_save "$empty" "" /save $form "$target"
    expect_status 2 "$what"
    [ -e "$run/sel.txt" ] && { fail "$what: a file was written"; rm -f "$run/sel.txt"; }
    [ -s "$work/out" ] && [ "$target" = - ] && { fail "$what: standard output is not empty"; show; }
    # The messages: on standard output, or on standard error with "-".
    messages=$work/out
    [ "$target" = - ] && messages=$work/err
    grep -qxF "$(str 95)" "$messages" || { fail "$what: no '$(str 95)'"; show; }
    ! grep -qF "$(str 77)" "$messages" || { fail "$what: says the SEL could not be read"; show; }
    ! grep -qF "$(str 145)" "$messages" || { fail "$what: announces a save"; show; }
  done
done

# An existing file stays as it was, and nobody is asked about it.
printf 'an earlier log' >"$run/sel.txt"
run_save "$empty" y /save sel.txt
expect_status 2 "empty SEL over an existing file"
expect_not_said 71 "empty SEL over an existing file"
[ "$(cat "$run/sel.txt")" = "an earlier log" ] || fail "empty SEL: the existing file changed"
finish
