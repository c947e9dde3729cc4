#!/usr/bin/env bash
# The SEL changes while it is read. Records that arrive mid-walk lie beyond
# the entries the SEL information announced, so the file is the one the quiet
# SEL gives; a SEL cleared mid-walk ends the read with the read error, no file
# is written and an earlier one stays as it was.
source "$(dirname "$0")/save_lib.bash" "$@"

# The demo log without its two records the text form skips: every entry
# read makes a line, so the walk stops at the announced count in both forms.
quiet=$(awk '$1 != "sel" || ($4 == "02" && ($11 == "03" || $11 == "04")) || $4 >= "C0"' "$demo")
count=$(grep -c '^sel ' <<<"$quiet")
quiet_machine=$(machine quiet "$quiet")

for form in "" /hex; do
  run_save "$quiet_machine" "" /save $form quiet.txt
  expect_status 0 "quiet SEL $form"
  for fault in "add-during-read 1 5" "add-during-read 200 40" "add-during-read $((count - 1)) 1"; do
    m=$(machine added "$quiet
fault $fault")
    run_save "$m" "" /save $form added.txt
    expect_status 0 "$fault $form"
    cmp -s "$run/quiet.txt" "$run/added.txt" || fail "$fault $form: the file differs from the quiet SEL's"
    rm -f "$run/added.txt"
  done
  for after in 1 200 $((count - 1)); do
    m=$(machine cleared "$quiet
fault clear-during-read $after")
    printf 'an earlier log' >"$run/kept.txt"
    run_save "$m" "y" /save $form kept.txt
    what="cleared after $after entries $form"
    expect_status 3 "$what"
    expect_said 77 "$what"
    expect_not_said 145 "$what"
    [ "$(cat "$run/kept.txt")" = "an earlier log" ] || fail "$what: the earlier file changed"
    [ "$(ls "$run")" = "$(printf 'kept.txt\nquiet.txt')" ] || fail "$what: files left: $(ls "$run")"
  done
  rm -f "$run/quiet.txt" "$run/kept.txt"
done
finish
